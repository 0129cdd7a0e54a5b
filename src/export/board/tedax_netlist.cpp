// SPDX-License-Identifier: MIT
#include "export/board/tedax_netlist.h"

#include "export/text_utf8.h"

namespace pavo {

std::string tedax_field(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case ' ':
                out += "\\ ";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

class Lines {
  public:
    explicit Lines(std::ostream& out) : out_(out) {}
    void line(std::initializer_list<std::string_view> fields) {
        std::string text;
        for (std::string_view f : fields) {
            if (!text.empty()) text += ' ';
            text += tedax_field(f);
        }
        if (text.size() > TEDAX_LINE_LIMIT) {
            too_long.push_back(text.substr(0, 60) + "...");
            return;
        }
        out_ << text << '\n';
    }
    std::vector<std::string> too_long;

  private:
    std::ostream& out_;
};

}  // namespace

std::vector<std::string> write_tedax_netlist(const design::Design& d, const BoardNetlist& board,
                                             std::ostream& out) {
    out << "tEDAx v1\n";
    Lines lines(out);
    std::string name = utf8_of(d.name);
    if (name.empty()) name = "pavo";
    lines.line({"begin", "netlist", "v1", name});
    for (const BoardComponent& c : board.components) {
        if (!c.footprint.empty()) lines.line({"footprint", c.designator, c.footprint});
        if (!c.value.empty()) lines.line({"value", c.designator, c.value});
        if (!c.type.empty()) lines.line({"device", c.designator, c.type});
    }
    for (const BoardNet& net : board.nets)
        for (const BoardNode& node : net.nodes)
            lines.line({"conn", net.name, node.designator, node.pad});
    out << "end netlist\n";
    return lines.too_long;
}

}  // namespace pavo
