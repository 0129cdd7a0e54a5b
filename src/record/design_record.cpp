// SPDX-License-Identifier: MIT
#include "record/design_record.h"

namespace pavo {

void note_problem(DesignRecord& record, design::ProblemKind kind, const std::string& file,
                  const std::string& subject, const std::string& message) {
    auto& problems = record.design.problems;
    if (!record.problems_noted.emplace(static_cast<int>(kind), record.page, file, subject).second)
        return;
    std::string text = message;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    problems.push_back({kind, record.page, file, subject, text});
}

void note_pin_line(DesignRecord& record, int slot) {
    if (!record.detailed || record.page < 0 ||
        record.page >= static_cast<int>(record.design.pages.size()))
        return;
    record.design.pages[record.page].pin_lines.push_back(slot);
}

std::string_view MemberRef::item() const {
    if (designator_size < 0 || static_cast<std::size_t>(designator_size) >= text.size()) return {};
    return std::string_view(text).substr(static_cast<std::size_t>(designator_size) + 1);
}

design::Member resolve_member(const DesignRecord& record, const MemberRef& ref) {
    design::Member m;
    m.kind = ref.kind;
    m.text = ref.text;
    m.page = ref.page;
    // Both halves of the text may be empty (the text "-").
    if (ref.kind != design::MemberKind::connector && ref.designator_size >= 0 &&
        static_cast<std::size_t>(ref.designator_size) < ref.text.size() &&
        ref.text[static_cast<std::size_t>(ref.designator_size)] == '-')
        m.designator_size = ref.designator_size;
    // A power pin is named by the pin of the power list, its item.
    if (ref.kind == design::MemberKind::power_pin) m.pin_number = ref.item();
    if (ref.page < 0 || ref.page >= static_cast<int>(record.instance_at.size())) return m;
    const std::vector<int>& at = record.instance_at[ref.page];
    if (ref.slot <= 0 || ref.slot >= static_cast<int>(at.size())) return m;
    m.instance = at[ref.slot];
    if (m.instance < 0 || ref.kind != design::MemberKind::pin) return m;
    for (int p : record.design.instances[m.instance].pins) {
        if (record.design.pins[p].lib_slot != ref.lib_slot) continue;
        m.pin = p;
        m.pin_number = record.design.pins[p].number;
        break;
    }
    return m;
}

std::string without_comma(const std::string& item) {
    if (!item.empty() && item.back() == ',') return item.substr(0, item.size() - 1);
    return item;
}

}  // namespace pavo
