// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/tables.h"
#include "nets/member_index.h"
#include "platform/memory.h"

namespace pavo {

// The nets by name, in table order, as far as the table has been read.
struct NetNameIndex {
    int indexed = 0;
    std::unordered_map<std::string, std::vector<std::int16_t>> nets;
};

// Every signal found so far: names and member lists, nets numbered from 1.
struct NetTable {
    std::int16_t net_count = 0;
    std::vector<std::string> net_names = std::vector<std::string>(MAX_NETS + 1);
    std::vector<platform::TextBlock> net_members = std::vector<platform::TextBlock>(MAX_NETS + 1);
    NetNameIndex name_index;
};

// The power nets, numbered from 0, and the signal count of the summary.
struct PowerNets {
    std::int16_t power_net_count = 0;
    std::array<std::string, MAX_POWER_NETS> power_net_names{};
    std::array<platform::TextBlock, MAX_POWER_NETS> power_net_members{};
    // Look-up aids of the member lists above.
    std::array<MemberIndex, MAX_POWER_NETS> power_member_index{};
    std::int16_t signal_count = 0;
};

}  // namespace pavo
