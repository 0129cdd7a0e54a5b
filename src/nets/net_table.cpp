// SPDX-License-Identifier: MIT
#include "nets/net_table.h"

#include <algorithm>

#include "model/strings.h"
#include "nets/net_lookup.h"
#include "state/run.h"

namespace pavo {

int check_capacity(const Run& run) {
    return run.nets.net_count <= MAX_NETS - 1 && run.tables.pic_count <= PIC_SLOTS - 2 ? 1 : 0;
}

std::string copy_members(Run& run, int k) {
    const std::string& list = run.nets.net_members[k].text;
    if (list.size() < COPY_LIMIT) return list;
    run.say(format("Too many pins in net %s\n", run.nets.net_names[k].c_str()));
    note_problem(run, design::ProblemKind::net_too_long, "", run.nets.net_names[k],
                 "the net " + run.nets.net_names[k] +
                     " has too many members for the netlist; they are left out of it");
    run.wait_key();
    return std::string();
}

int find_net(Run& run, const std::string& name, std::string& copy) {
    // The nets of that name in table order, or else every net.
    if (const std::vector<std::int16_t>* named = nets_named(run, name)) {
        for (int k : *named) {
            if (k > run.nets.net_count || run.nets.net_names[k] != name) continue;
            copy = copy_members(run, k);
            if (!copy.empty()) return k;
        }
        copy.clear();
        return 0;
    }
    for (int k = 1; k <= run.nets.net_count; ++k) {
        if (run.nets.net_names[k] != name) continue;
        copy = copy_members(run, k);
        if (!copy.empty()) return k;
    }
    copy.clear();
    return 0;
}

int add_net(Run& run, const std::string& name, const std::string& start_item) {
    NetTable& nets = run.nets;
    nets.net_count += 1;
    const int k = nets.net_count;
    nets.net_names[k] = name;
    // A start item longer than the first block holds gets a block that fits it.
    std::size_t size = std::max(NEW_LIST_BLOCK, start_item.size() + 1);
    if (!run.platform.allocator.grant(size)) {
        run.say("Out of NET space\n");
        run.wait_key();
        run.end(EXIT_FATAL);
    }
    nets.net_members[k] = {start_item, size};
    return k;
}

void add_member(Run& run, platform::TextBlock& list, const std::string& item,
                std::size_t headroom) {
    if (list.text.empty() || item.empty()) {
        run.say("0-length strings!\n");
        return;
    }
    const std::size_t length = list.text.size();
    const std::size_t n = item.size();
    if (length + n > list.capacity - 2) {
        // Old text plus the headroom, or enough for an item longer than that.
        std::size_t size = std::max(headroom + length, length + n + 1);
        if (!run.platform.allocator.grant(size)) {
            run.say("Out of NET space!\n");
            run.wait_key();
            run.end(EXIT_FATAL);
        }
        list.capacity = size;
    }
    list.text += item;
}

}  // namespace pavo
