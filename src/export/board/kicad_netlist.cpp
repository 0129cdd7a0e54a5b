// SPDX-License-Identifier: MIT
#include "export/board/kicad_netlist.h"

#include "export/text_utf8.h"

namespace pavo {

namespace {

// The library's name for libsource: the last folder of the library path.
std::string library_name(const std::string& path) {
    std::string p = utf8_of(path);
    while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    const std::size_t cut = p.find_last_of("/\\");
    if (cut != std::string::npos) p = p.substr(cut + 1);
    return p.empty() ? "pavo" : p;
}

}  // namespace

std::string kicad_quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

void write_kicad_netlist(const design::Design& d, const BoardNetlist& board, std::ostream& out) {
    const std::string library = library_name(d.library_path);
    out << "(export (version \"D\")\n";
    out << "  (design\n";
    out << "    (source " << kicad_quoted(utf8_of(d.name)) << ")\n";
    out << "    (tool \"pavo\"))\n";
    out << "  (components";
    for (const BoardComponent& c : board.components) {
        out << "\n    (comp (ref " << kicad_quoted(c.designator) << ")\n";
        out << "      (value " << kicad_quoted(c.value) << ")\n";
        if (!c.kicad_footprint.empty())
            out << "      (footprint " << kicad_quoted(c.kicad_footprint) << ")\n";
        out << "      (libsource (lib " << kicad_quoted(library) << ") (part "
            << kicad_quoted(c.type) << ")))";
    }
    out << ")\n";
    out << "  (nets";
    int code = 1;
    for (const BoardNet& net : board.nets) {
        out << "\n    (net (code " << code++ << ") (name " << kicad_quoted(net.name) << ")";
        for (const BoardNode& node : net.nodes)
            out << "\n      (node (ref " << kicad_quoted(node.designator) << ") (pin "
                << kicad_quoted(node.pad) << "))";
        out << ")";
    }
    out << "))\n";
}

}  // namespace pavo
