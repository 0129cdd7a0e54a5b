// SPDX-License-Identifier: MIT
#include "nets/net_table.h"

#include <algorithm>

#include "model/strings.h"
#include "nets/net_book.h"
#include "nets/net_lookup.h"

namespace pavo {

int check_capacity(const NetTable& nets, const PageTable& t) {
    return nets.net_count <= MAX_NETS - 1 && t.pic_count <= PIC_SLOTS - 2 ? 1 : 0;
}

std::string copy_members(NetBook& book, int k) {
    const std::string& list = book.nets.net_members[k].text;
    if (list.size() < COPY_LIMIT) return list;
    book.console.say(format("Too many pins in net %s\n", book.nets.net_names[k].c_str()));
    book.console.note_problem(design::ProblemKind::net_too_long, "", book.nets.net_names[k],
                              "the net " + book.nets.net_names[k] +
                                  " has too many members for the netlist; they are left out of it");
    book.console.wait_key();
    return std::string();
}

int find_net(NetBook& book, const std::string& name, std::string& copy) {
    // The nets of that name in table order, or else every net.
    if (const std::vector<std::int16_t>* named = nets_named(book.nets, name)) {
        for (int k : *named) {
            if (k > book.nets.net_count || book.nets.net_names[k] != name) continue;
            copy = copy_members(book, k);
            if (!copy.empty()) return k;
        }
        copy.clear();
        return 0;
    }
    for (int k = 1; k <= book.nets.net_count; ++k) {
        if (book.nets.net_names[k] != name) continue;
        copy = copy_members(book, k);
        if (!copy.empty()) return k;
    }
    copy.clear();
    return 0;
}

int add_net(NetBook& book, const std::string& name, const std::string& start_item) {
    book.nets.net_count += 1;
    const int k = book.nets.net_count;
    book.nets.net_names[k] = name;
    // A start item longer than the first block holds gets a block that fits it.
    std::size_t size = std::max(NEW_LIST_BLOCK, start_item.size() + 1);
    if (!book.allocator.grant(size)) {
        book.console.say("Out of NET space\n");
        book.console.wait_key();
        book.console.end(EXIT_FATAL);
    }
    book.nets.net_members[k] = {start_item, size};
    return k;
}

void add_member(NetBook& book, platform::TextBlock& list, const std::string& item,
                std::size_t headroom) {
    if (list.text.empty() || item.empty()) {
        book.console.say("0-length strings!\n");
        return;
    }
    const std::size_t length = list.text.size();
    const std::size_t n = item.size();
    if (length + n > list.capacity - 2) {
        // Old text plus the headroom, or enough for an item longer than that.
        std::size_t size = std::max(headroom + length, length + n + 1);
        if (!book.allocator.grant(size)) {
            book.console.say("Out of NET space!\n");
            book.console.wait_key();
            book.console.end(EXIT_FATAL);
        }
        list.capacity = size;
    }
    list.text += item;
}

}  // namespace pavo
