// SPDX-License-Identifier: MIT
#pragma once

#include "nets/net_store.h"
#include "platform/memory.h"
#include "record/console.h"
#include "record/design_record.h"

namespace pavo {

// What filing the nets works with: the signal and power net tables, their
// structured twins in the record, the console and the memory the lists take.
struct NetBook {
    NetTable& nets;
    PowerNets& power;
    DesignRecord& record;
    Console& console;
    platform::Allocator& allocator;
};

}  // namespace pavo
