// SPDX-License-Identifier: MIT
#include "checks/codes.h"

#include "model/strings.h"

namespace pavo::checks {

namespace {

using design::Severity;

// Made on first use, not when the program starts: nothing is allocated before
// main, where a failure could not be reported.
const std::vector<CheckCode>& codes() {
    static const std::vector<CheckCode> CODES = {
        {DOTLESS_T, Severity::warning, "wire end on a wire's middle without a junction dot"},
        {NEAR_MISS_LINE, Severity::warning, "wire end just misses another wire"},
        {NEAR_MISS_PIN, Severity::warning, "wire end just misses a pin"},
        {DANGLING_END, Severity::warning, "wire end touches nothing"},
        {DOT_FEW_ENDS, Severity::warning, "junction dot on fewer than three line ends"},
        {DOT_NO_LINE, Severity::warning, "junction dot on no line"},
        {LABEL_OFF_WIRE, Severity::warning, "label beside a wire, on none"},
        {TWO_NAMES, Severity::error, "one wire carries two names"},
        {PIN_NO_NET, Severity::warning, "pin in no net"},
        {SINGLE_MEMBER, Severity::warning, "net with a single member"},
        {NAME_ONLY_JOIN, Severity::note, "net joined across pages by its name only"},
        {PIN_JOINS_NETS, Severity::error, "nets joined through a pin"},
        {CASE_SPLIT, Severity::warning, "net names that differ only in case"},
        {LONE_CONNECTOR, Severity::warning, "off-page connector without a partner"},
        {DUPLICATE_UNIT, Severity::error, "designator and unit used twice"},
        {TYPE_MISSING, Severity::error, "part type not in the library"},
        {UNIT_TOO_HIGH, Severity::error, "unit above the part's units"},
        {SECTION_MISSING, Severity::error, "section not in the part"},
        {CONNECTOR_ERROR, Severity::error, "off-page connector error"},
        {PAGE_NOT_READ, Severity::error, "page file not read"},
        {PAGE_FULL, Severity::error, "page not read whole"},
        {PART_NOT_LOADED, Severity::error, "part drawing not loaded whole"},
        {NET_LEFT_OUT, Severity::error, "net left out of the netlist"},
        {MEMBERS_LOST, Severity::error, "members lost to a full table"},
        {POWER_NAME_DROPPED, Severity::error, "power name dropped"},
        {GROUND_MERGE_LOST, Severity::error, "ground members lost"},
        {RUN_ENDED, Severity::error, "the run ended early"},
    };
    return CODES;
}

}  // namespace

const std::vector<CheckCode>& all_codes() {
    return codes();
}

const CheckCode* find_code(const std::string& code) {
    for (const CheckCode& c : codes())
        if (code == c.code) return &c;
    return nullptr;
}

std::string text_of(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string page_item_key(int page, std::string_view item) {
    std::string key;
    key.reserve(item.size() + 8);
    append_decimal(key, page);
    key += '\x1f';  // no item holds it
    key.append(item);
    return key;
}

design::Finding make_finding(const char* code, int page, int x, int y, std::string message) {
    design::Finding f;
    f.code = code;
    // The checks pass the constants above: their entry is found by address,
    // without comparing texts.
    const CheckCode* entry = nullptr;
    for (const CheckCode& c : codes())
        if (c.code == code) entry = &c;
    if (!entry) entry = find_code(f.code);
    f.severity = entry ? entry->severity : Severity::warning;
    f.page = page;
    f.x = static_cast<std::int16_t>(x);
    f.y = static_cast<std::int16_t>(y);
    f.message = std::move(message);
    return f;
}

}  // namespace pavo::checks
