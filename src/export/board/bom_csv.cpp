// SPDX-License-Identifier: MIT
#include "export/board/bom_csv.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pavo {

// The guard is added before quoting is decided, so it ends up inside the quotes: -5,1 becomes
// "'-5,1". An empty text gives an empty field without quotes.
std::string csv_field(std::string_view text) {
    // A spreadsheet would take a cell that begins so as a formula: a
    // leading ' keeps it text.
    std::string guarded;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        guarded = "'";
    guarded += text;
    const std::string_view s = guarded;
    const bool quote = s.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!s.empty() && (s.front() == ' ' || s.back() == ' '));
    if (!quote) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        // A quote within a quoted field is doubled, so a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void write_bom_csv(const BoardNetlist& board, std::ostream& out) {
    struct Row {
        std::string value, footprint;
        std::vector<std::string> designators;
    };
    std::vector<Row> rows;
    // Maps value and footprint to an index into rows, which stays valid while the vector grows.
    // The rows may be sorted only after the last use of it.
    std::map<std::pair<std::string, std::string>, std::size_t> row_at;
    for (const BoardComponent& c : board.components) {
        // rows.size() is the index the new row will get; an existing key keeps its own and fresh
        // is false.
        auto [at, fresh] = row_at.try_emplace({c.value, c.footprint}, rows.size());
        if (fresh) rows.push_back({c.value, c.footprint, {}});
        rows[at->second].designators.push_back(c.designator);
    }
    for (Row& r : rows) std::sort(r.designators.begin(), r.designators.end(), natural_less);
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // front() exists because each row receives a designator as soon as it is made, and it is
        // the lowest one because the designators were sorted first.
        return natural_less(a.designators.front(), b.designators.front());
    });
    out << "Quantity,Designators,Value,Footprint\r\n";
    for (const Row& r : rows) {
        std::string designators;
        for (const std::string& d : r.designators)
            designators += (designators.empty() ? "" : " ") + d;
        out << r.designators.size() << ',' << csv_field(designators) << ',' << csv_field(r.value)
            << ',' << csv_field(r.footprint) << "\r\n";
    }
}

}  // namespace pavo
