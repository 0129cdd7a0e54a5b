// SPDX-License-Identifier: MIT
#include "inputs/tedax_reader.h"

#include <string>
#include <vector>

#include "inputs/board_builder.h"
#include "inputs/text_lines.h"

namespace pavo::board {

namespace {

// The fields of a line: blank-separated, a backslash escaping the next
// character; a '#' starts a comment.
std::vector<std::string> fields_of(std::string_view line) {
    std::vector<std::string> fields;
    std::string current;
    bool in_field = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // A '#' opens a comment only between fields: "R#1" stays one field, and "\#1" gives "#1"
        // because its backslash is met first.
        if (c == '#' && !in_field) break;
        if (c == ' ' || c == '\t') {
            if (in_field) fields.push_back(std::move(current));
            current.clear();
            in_field = false;
            continue;
        }
        if (c == '\\' && i + 1 < line.size()) c = line[++i];
        current += c;
        in_field = true;
    }
    if (in_field) fields.push_back(std::move(current));
    return fields;
}

}  // namespace

// Makes one pass with the two block flags as its state. The format is set before anything is
// checked, so a false return still leaves `out` changed.
bool read_tedax_netlist(std::string_view text, Board& out, ReadError& error) {
    out.format = Format::tedax;
    BoardBuilder builder(out);
    const std::vector<std::string_view> lines = text_lines(text);
    bool in_netlist = false, in_other = false, seen = false;
    int number = 0;
    for (std::string_view line : lines) {
        ++number;
        const std::vector<std::string> f = fields_of(line);
        if (f.empty()) continue;
        if (number == 1 || (!seen && f[0] == "tEDAx")) {
            if (f[0] != "tEDAx") {
                error = {number, "not a tEDAx file (the first line is not \"tEDAx v1\")"};
                return false;
            }
            continue;
        }
        if (f[0] == "begin") {
            if (in_netlist || in_other) {
                error = {number, "a block begins inside another block"};
                return false;
            }
            // Any other block name sets in_other, which skips the block's lines but still requires
            // its "end". The version field is not looked at.
            in_netlist = f.size() >= 2 && f[1] == "netlist";
            in_other = !in_netlist;
            if (in_netlist) seen = true;
            continue;
        }
        if (f[0] == "end") {
            in_netlist = in_other = false;
            continue;
        }
        if (!in_netlist) continue;
        if (f[0] == "conn") {
            // The count includes the keyword: "conn GND U1 7" has four fields.
            if (f.size() != 4) {
                error = {number, "a conn line needs a net, a designator and a pad"};
                return false;
            }
            builder.connect(f[1], f[2], f[3], number);
        } else if ((f[0] == "footprint" || f[0] == "value" || f[0] == "device") && f.size() >= 2) {
            builder.component(f[1]);
        }
    }
    if (in_netlist || in_other) {
        error = {number, "the file ends inside a block (no \"end\" line)"};
        return false;
    }
    // Empty input also arrives here, since it has no lines for the loop to check.
    if (!seen) {
        error = {1, "a tEDAx file without a netlist block"};
        return false;
    }
    return true;
}

}  // namespace pavo::board
