// SPDX-License-Identifier: MIT
#include "nets/member_lookup.h"

#include <algorithm>

#include "model/strings.h"

namespace pavo {

namespace {

constexpr std::size_t HEAD_SIZE = 16;

bool one_comma_at_end(const std::string& item) {
    return !item.empty() && item.back() == ',' && item.find(',') == item.size() - 1;
}

// Reads the pieces added to the text since the last look-up.
void catch_up(MemberIndex& index, const std::string& text) {
    if (text.size() < index.parsed || text.compare(0, index.head.size(), index.head) != 0)
        index = MemberIndex{};
    if (index.head.size() < HEAD_SIZE && text.size() > index.head.size())
        index.head = text.substr(0, std::min(text.size(), HEAD_SIZE));
    std::size_t start = index.parsed;
    for (std::size_t comma = text.find(',', start); comma != std::string::npos;
         comma = text.find(',', start)) {
        std::string piece(text.rend() - static_cast<std::ptrdiff_t>(comma + 1),
                          text.rend() - static_cast<std::ptrdiff_t>(start));
        index.reversed_pieces.insert(std::move(piece));
        start = comma + 1;
    }
    index.parsed = start;
}

}  // namespace

bool list_contains(MemberIndex& index, const std::string& text, const std::string& item) {
    // An item whose only comma ends it can only lie inside one comma-ended
    // piece of the text, as that piece's end: it is a suffix of a piece.
    if (!one_comma_at_end(item)) return contains(text, item);
    catch_up(index, text);
    const std::string reversed(item.rbegin(), item.rend());
    auto it = index.reversed_pieces.lower_bound(reversed);
    return it != index.reversed_pieces.end() && it->compare(0, reversed.size(), reversed) == 0;
}

}  // namespace pavo
