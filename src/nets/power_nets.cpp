// SPDX-License-Identifier: MIT
#include "nets/power_nets.h"

#include <algorithm>

#include "library/library_tables.h"
#include "model/strings.h"
#include "nets/member_lookup.h"
#include "nets/net_book.h"
#include "nets/net_table.h"

namespace pavo {

namespace {

// The pin of a power-pin text's pin part: the first alternative, or with the
// pin-number bit the second. Without a separator both are the whole part.
std::string power_pin_choice(const std::string& pins, bool pin_number_bit) {
    std::size_t sep = pins.find(',');
    if (sep == std::string::npos) sep = pins.find(';');
    if (sep == std::string::npos) return pins;
    return pin_number_bit ? pins.substr(sep + 1) : pins.substr(0, sep);
}

[[noreturn]] void out_of_space(Console& console, const char* message) {
    console.say(message);
    console.wait_key();
    console.end(EXIT_FATAL);
}

}  // namespace

void append_string(NetBook& book, platform::TextBlock& s, const std::string& item,
                   std::size_t headroom) {
    const std::size_t length = s.text.size() + item.size();
    if (length > s.capacity - 2) {
        std::size_t size = std::max(s.text.size() + headroom, length + 1);
        if (!book.allocator.grant(size)) out_of_space(book.console, "Out of string space!\n");
        book.console.say(format("length=%d\n", static_cast<int>(length)));
        s.capacity = size;
    }
    s.text += item;
}

platform::TextBlock join_strings(NetBook& book, const platform::TextBlock& a,
                                 const std::string& b) {
    std::size_t size = a.text.size() + b.size() + 2;
    if (!book.allocator.grant(size)) out_of_space(book.console, "Out of string space>>>>\n");
    return {a.text + b, size};
}

void collect_power_pins(NetBook& book, const LibraryTables& t, int k, const std::string& designator,
                        bool pin_number_bit, int slot) {
    PowerNets& power = book.power;
    if (k < 0 || k >= PLIST_SLOTS) return;
    const PlistEntry& entry = t.plist[k];
    const int first = entry.words[8];
    const int count = entry.words[9];
    for (int i = first; i < first + count; ++i) {
        if (i < 0 || i >= POWER_PIN_SLOTS) continue;
        const std::string& text = t.power_pins[i];
        if (text.empty() || (text[0] != 'v' && text[0] != 'g')) continue;
        std::size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        std::string name = text.substr(0, equals);
        std::string pin = power_pin_choice(text.substr(equals + 1), pin_number_bit);
        to_upper_ascii(pin);
        if (pin == "NC") continue;

        int j = 0;
        while (j < power.power_net_count && power.power_net_names[j] != name) ++j;
        bool created = false;
        if (j == power.power_net_count) {
            // An eleventh power name finds no room and is ignored.
            if (power.power_net_count >= MAX_POWER_NETS) {
                book.console.note_problem(design::ProblemKind::power_name_dropped, "", name,
                                          "no room for an eleventh power name: " + designator +
                                              "-" + pin + " is in no power net");
                continue;
            }
            power.power_net_names[j] = name;
            power.power_net_count += 1;
            created = true;
        }
        std::string item = designator + "-" + pin + ",";
        platform::TextBlock& list = power.power_net_members[j];
        if (list_contains(power.power_member_index[j], list.text, item)) continue;
        if (!created) {
            append_string(book, list, item, POWER_HEADROOM);
        } else {
            std::size_t size = std::max(NEW_POWER_BLOCK, item.size() + 1);
            if (!book.allocator.grant(size))
                out_of_space(book.console, "Out of string space for POWER nets\n");
            list = {item, size};
        }
        if (book.record.detailed)
            book.record.power_refs[j].push_back({design::MemberKind::power_pin,
                                                 static_cast<int>(designator.size()),
                                                 without_comma(item), book.record.page, slot});
    }
}

void merge_power_net(NetBook& book, const std::string& net_name, const std::string& power_name) {
    NetTable& nets = book.nets;
    PowerNets& power = book.power;
    int k = 1;
    while (k <= nets.net_count && nets.net_names[k] != net_name) ++k;
    if (k > nets.net_count) return;
    std::string copy = copy_members(book, k);
    const bool lost = copy.empty() && !nets.net_members[k].text.empty();
    copy = without_comma(copy);
    for (int j = 0; j < power.power_net_count; ++j) {
        if (power.power_net_names[j] != power_name) continue;
        platform::TextBlock& list = power.power_net_members[j];
        if (list.text.empty()) {
            list = {copy, copy.size() + 1};
        } else {
            list = join_strings(book, list, copy);
        }
        std::vector<MemberRef>& moved = book.record.net_refs[k];
        if (lost) {
            book.console.note_problem(
                design::ProblemKind::ground_merge_lost, "", net_name,
                "the net " + net_name + " was too long to join its power net");
        } else {
            // The list goes in without its final comma: an empty last item
            // (a connector without a text) goes with it.
            if (!moved.empty() && moved.back().text.empty()) moved.pop_back();
            auto& refs = book.record.power_refs[j];
            refs.insert(refs.end(), moved.begin(), moved.end());
            auto& lines = book.record.power_lines[j];
            auto& drawn = book.record.net_lines[k];
            lines.insert(lines.end(), drawn.begin(), drawn.end());
        }
        moved.clear();
        book.record.net_lines[k].clear();
        nets.net_names[k].clear();
        power.signal_count -= 1;
        nets.net_members[k].text.clear();
    }
}

}  // namespace pavo
