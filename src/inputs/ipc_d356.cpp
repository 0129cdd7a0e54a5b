// SPDX-License-Identifier: MIT
#include "inputs/ipc_d356.h"

#include <map>
#include <string>

#include "inputs/board_builder.h"
#include "inputs/text_lines.h"
#include "model/strings.h"

namespace pavo::board {

namespace {

// Reads fixed-column test records line by line and passes each part's pad to a BoardBuilder.
// Header records on the way supply long net names and hints about the writer, which settle the
// dialect and limits at the end. Columns here count from 0, so the net name in columns 4-17 of the
// format starts at offset 3.
const std::size_t NAME_COLUMN = 3, NAME_WIDTH = 14;
const std::size_t DESIGNATOR_COLUMN = 20, DESIGNATOR_WIDTH = 6;
const std::size_t PAD_COLUMN = 27, PAD_WIDTH = 4;
const char* const NO_NET = "N/C";

// Columns [at, at + width) of the line, blanks trimmed at both ends.
std::string field(std::string_view line, std::size_t at, std::size_t width) {
    // A line that ends before the field gives an empty string; substr would throw for a start past
    // the end.
    if (at >= line.size()) return {};
    std::string_view f = line.substr(at, width);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
    return std::string(f);
}

bool is_digits(std::string_view s) {
    // An empty view passes the loop, so the return has to reject it.
    for (char c : s)
        if (!is_digit_ascii(c)) return false;
    return !s.empty();
}

// Is this designator a via or a test point rather than a part?
bool is_via(const std::string& designator) {
    return designator.empty() || upper_ascii(designator) == "VIA";
}

}  // namespace

bool read_ipc_d356(std::string_view text, Board& out, ReadError& error) {
    out.format = Format::ipc_d356;
    out.limits = {NAME_WIDTH, DESIGNATOR_WIDTH, PAD_WIDTH, false};
    BoardBuilder builder(out);
    std::map<std::string, std::string> long_names;  // "NNAME1" -> the full name
    bool kicad = false, pcb_rnd = false;
    std::string version;  // "P  VER" of the header
    int records = 0;
    const std::vector<std::string_view> lines = text_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Blank and skipped lines count too, so the number matches the file.
        const int number = static_cast<int>(i) + 1;
        auto fail = [&](const std::string& why) {
            error = {number, why};
            return false;
        };
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (line[0] == 'C') {
            if (contains(line, "pcb-rnd")) pcb_rnd = true;
            if (contains(line, "KiCad") || contains(line, "Pcbnew")) kicad = true;
            continue;
        }
        if (line[0] == 'P') {
            // For "P  VER  X" the words are "  VER  X": start is 2, end is 5, the key is "VER" and
            // the value is "X".
            std::string words(line.substr(1));
            std::size_t start = words.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            std::size_t end = words.find_first_of(" \t", start);
            // Without a blank after the key, end is npos and the huge length simply takes the rest
            // of the line.
            const std::string key = words.substr(start, end - start);
            std::string value;
            if (end != std::string::npos) value = field(words, end, std::string::npos);
            if (key == "arrayDim") kicad = true;
            if (key == "VER") version = value;
            if (key.rfind("NNAME", 0) == 0) {
                if (value.empty()) return fail("the long net name " + key + " has no name");
                // Stored under the key that test records use in their name field. The record must
                // come before the pads that refer to it, since names are resolved as they are
                // read.
                long_names[key] = value;
            }
            continue;
        }
        if (line.size() < 3 || !is_digits(line.substr(0, 3)))
            return fail("not an IPC-D-356 record (a record begins with C, P or a 3-digit code)");
        const std::string_view code = line.substr(0, 3);
        // The end record stops the reading, so nothing after it is checked.
        if (code == "999") break;
        // 317 and 327: through-hole and surface features; their continuation
        // records (0..) and the other codes hold no pad of a part.
        if (code != "317" && code != "327") continue;
        // Counted before vias are passed over, so a file that holds only vias still counts as a
        // netlist.
        ++records;
        std::string name = field(line, NAME_COLUMN, NAME_WIDTH);
        const std::string designator = field(line, DESIGNATOR_COLUMN, DESIGNATOR_WIDTH);
        std::string pad = field(line, PAD_COLUMN, PAD_WIDTH);
        // Offset 26 is column 27. A line that ends earlier has no separator to check and fails
        // below on its empty pad, unless it is a via.
        if (line.size() > DESIGNATOR_COLUMN + DESIGNATOR_WIDTH &&
            line[DESIGNATOR_COLUMN + DESIGNATOR_WIDTH] != '-' &&
            line[DESIGNATOR_COLUMN + DESIGNATOR_WIDTH] != ' ')
            return fail("column 27 holds '" +
                        std::string(1, line[DESIGNATOR_COLUMN + DESIGNATOR_WIDTH]) +
                        "', not the '-' between designator and pad");
        // Must come before the pad and name checks, because a via may leave those fields blank.
        if (is_via(designator)) continue;
        if (pad.empty()) return fail("the pad of " + designator + " is empty (columns 28-31)");
        if (pad[0] == '-')
            return fail("the pad " + pad + " of " + designator +
                        " begins with '-': the columns are shifted");
        if (name.empty()) return fail("the net name is empty (columns 4-17)");
        // A name without a long form stays as it is. The N/C test follows, so it sees the resolved
        // name.
        if (auto l = long_names.find(name); l != long_names.end()) name = l->second;
        if (name == NO_NET)
            builder.unconnected(designator, pad, number);
        else
            builder.connect(name, designator, pad, number);
    }
    if (records == 0) {
        error = {1, "no test records (317, 327): not an IPC-D-356 netlist"};
        return false;
    }
    // Signs of KiCad win over a mention of pcb-rnd and over the header's version.
    if (kicad) {
        out.dialect = "KiCad";
        out.limits.names_upper = true;
    } else {
        out.dialect = pcb_rnd ? "pcb-rnd" : version;
    }
    return true;
}

}  // namespace pavo::board
