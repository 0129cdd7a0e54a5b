// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pavo::testing {

// The index may cost a few passes over the page (its build, gathering on a
// page with few traces); beyond that it must never do more than twice the
// work of the plain scans (RunOutcome::lookup_work of both runs).
constexpr std::uint64_t INDEX_WORK_ALLOWANCE = 20000;

inline bool index_work_within(std::uint64_t indexed, std::uint64_t plain) {
    return indexed <= 2 * plain + INDEX_WORK_ALLOWANCE;
}

}  // namespace pavo::testing
