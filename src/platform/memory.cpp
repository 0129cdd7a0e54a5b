// SPDX-License-Identifier: MIT
#include "platform/memory.h"

namespace pavo::platform {

bool Allocator::grant(std::size_t size) {
    (void)size;
    if (remaining_ == 0) return false;
    if (remaining_ > 0) --remaining_;
    return true;
}

}  // namespace pavo::platform
