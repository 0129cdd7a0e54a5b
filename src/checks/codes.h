// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "design/finding.h"

// The stable codes of the checks. The letter gives the severity; the first
// digit the family: 1 wiring, 2 labels and nets, 3 part instances, 4 what
// the netlister itself reported. docs/checks.md describes each one.
namespace pavo::checks {

struct CheckCode {
    const char* code;
    design::Severity severity;
    const char* title;  // a few words, for listings
};

inline constexpr const char* DOTLESS_T = "W101";
inline constexpr const char* NEAR_MISS_LINE = "W102";
inline constexpr const char* NEAR_MISS_PIN = "W103";
inline constexpr const char* DANGLING_END = "W104";
inline constexpr const char* DOT_FEW_ENDS = "W105";
inline constexpr const char* DOT_NO_LINE = "W106";
inline constexpr const char* LABEL_OFF_WIRE = "W201";
inline constexpr const char* TWO_NAMES = "E202";
inline constexpr const char* PIN_NO_NET = "W203";
inline constexpr const char* SINGLE_MEMBER = "W204";
inline constexpr const char* NAME_ONLY_JOIN = "N205";
inline constexpr const char* PIN_JOINS_NETS = "E206";
inline constexpr const char* CASE_SPLIT = "W207";
inline constexpr const char* LONE_CONNECTOR = "W208";
inline constexpr const char* DUPLICATE_UNIT = "E301";
inline constexpr const char* TYPE_MISSING = "E302";
inline constexpr const char* UNIT_TOO_HIGH = "E303";
inline constexpr const char* SECTION_MISSING = "E304";
inline constexpr const char* CONNECTOR_ERROR = "E401";
inline constexpr const char* PAGE_NOT_READ = "E402";
inline constexpr const char* PAGE_FULL = "E403";
inline constexpr const char* PART_NOT_LOADED = "E404";
inline constexpr const char* NET_LEFT_OUT = "E405";
inline constexpr const char* MEMBERS_LOST = "E406";
inline constexpr const char* POWER_NAME_DROPPED = "E407";
inline constexpr const char* GROUND_MERGE_LOST = "E408";
inline constexpr const char* RUN_ENDED = "E409";

// Every code, in code order.
const std::vector<CheckCode>& all_codes();
// The entry of a code, or nullptr.
const CheckCode* find_code(const std::string& code);
// The parts written one after another, in one allocation: a big design has
// a hundred thousand findings, each with a sentence of its own.
std::string text_of(std::initializer_list<std::string_view> parts);
// A member's item on a page as one key ("u1-3a" on page index 2), for
// tables of hashed texts: short enough to need no allocation of its own.
std::string page_item_key(int page, std::string_view item);
// A finding of the code, its severity taken from the table.
design::Finding make_finding(const char* code, int page, int x, int y, std::string message);

}  // namespace pavo::checks
