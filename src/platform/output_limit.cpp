// SPDX-License-Identifier: MIT
#include "platform/output_limit.h"

namespace pavo::platform {

std::string over_limit_text(std::uint64_t limit) {
    const std::uint64_t mib = std::uint64_t{1024} * 1024;
    const std::string size = limit % mib == 0 && limit > 0 ? std::to_string(limit / mib) + " MiB"
                                                           : std::to_string(limit) + " bytes";
    return "it grew past " + size + ", the most one output may hold (see docs/exports.md)";
}

}  // namespace pavo::platform
