// SPDX-License-Identifier: MIT
#include "nets/net_design.h"

#include <algorithm>

#include "model/strings.h"
#include "nets/net_store.h"
#include "nets/net_table.h"
#include "record/design_record.h"

namespace pavo {

namespace {

std::vector<design::Member> resolve_all(const DesignRecord& record,
                                        const std::vector<MemberRef>& refs) {
    std::vector<design::Member> members;
    members.reserve(refs.size());
    for (const MemberRef& ref : refs) members.push_back(resolve_member(record, ref));
    return members;
}

// Line slots in ascending order, each once.
std::vector<design::NetLines> ordered(std::vector<design::NetLines> lines) {
    for (design::NetLines& on_page : lines) {
        std::sort(on_page.slots.begin(), on_page.slots.end());
        on_page.slots.erase(std::unique(on_page.slots.begin(), on_page.slots.end()),
                            on_page.slots.end());
    }
    return lines;
}

}  // namespace

void collect_nets(const NetTable& nets, const PowerNets& power, const DesignRecord& record,
                  design::Design& d) {
    d.nets.clear();
    for (int k = 1; k <= nets.net_count; ++k) {
        if (nets.net_names[k].empty()) continue;
        design::Net net;
        net.name = nets.net_names[k];
        net.member_text = nets.net_members[k].text;
        net.members = resolve_all(record, record.net_refs[k]);
        net.lines = ordered(record.net_lines[k]);
        net.omitted = net.member_text.size() >= COPY_LIMIT;
        d.nets.push_back(std::move(net));
    }
    d.power_nets.clear();
    for (int j = 0; j < power.power_net_count; ++j) {
        std::string stored = power.power_net_names[j];
        trim_blanks(stored);
        design::PowerNet net;
        net.name = stored == "g" ? "GROUND" : stored == "v" ? "Vcc" : stored;
        net.member_text = without_comma(power.power_net_members[j].text);
        net.members = resolve_all(record, record.power_refs[j]);
        net.lines = ordered(record.power_lines[j]);
        d.power_nets.push_back(std::move(net));
    }
}

}  // namespace pavo
