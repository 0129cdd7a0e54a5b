// SPDX-License-Identifier: MIT
// The KiCad and tEDAx netlists and the parts list, written from board views
// built by hand, read back by small readers of each format's rules.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "export/board/bom_csv.h"
#include "export/board/kicad_netlist.h"
#include "export/board/tedax_netlist.h"

namespace pavo {
namespace {

BoardNetlist sample_board() {
    BoardNetlist b;
    b.components = {{"u1", "7400", "7400", "dip(14)", "Package_DIP:DIP-14_W7.62mm"},
                    {"r10", "RES", "1k", "acy(400)", "acy(400)"},
                    {"r2", "RES", "1k", "acy(400)", "acy(400)"},
                    {"d1", "LED", "say \"red\"", "", ""}};
    b.nets = {{"n 1", {{"u1", "1"}, {"r2", "1"}}},
              {"say \"hi\"", {{"u1", "2"}}},
              {"back\\slash", {{"r10", "2"}, {"d1", "1"}}}};
    return b;
}

design::Design named(const std::string& name) {
    design::Design d;
    d.name = name;
    d.library_path = "lib\\";
    return d;
}

// An s-expression as KiCad's reader takes it: lists, bare atoms and quoted
// strings (with the escapes \" \\ \n \r \t).
struct Sexp {
    bool quoted = false;
    std::string atom;
    std::vector<std::unique_ptr<Sexp>> list;
    bool is_list = false;
    const Sexp* child(const std::string& head) const {
        for (const auto& c : list)
            if (c->is_list && !c->list.empty() && c->list[0]->atom == head) return c.get();
        return nullptr;
    }
};

std::unique_ptr<Sexp> parse_sexp(const std::string& s, std::size_t& at) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    auto node = std::make_unique<Sexp>();
    if (at >= s.size()) throw std::runtime_error("unexpected end");
    if (s[at] == '(') {
        node->is_list = true;
        ++at;
        for (;;) {
            while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
            if (at >= s.size()) throw std::runtime_error("unbalanced");
            if (s[at] == ')') {
                ++at;
                return node;
            }
            node->list.push_back(parse_sexp(s, at));
        }
    }
    if (s[at] == ')') throw std::runtime_error("stray )");
    if (s[at] == '"') {
        node->quoted = true;
        for (++at; at < s.size() && s[at] != '"'; ++at) {
            if (s[at] == '\n') throw std::runtime_error("line end in a string");
            if (s[at] == '\\') {
                ++at;
                const char c = at < s.size() ? s[at] : 0;
                node->atom += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            } else {
                node->atom += s[at];
            }
        }
        if (at >= s.size()) throw std::runtime_error("unterminated string");
        ++at;
        return node;
    }
    while (at < s.size() && !std::isspace(static_cast<unsigned char>(s[at])) && s[at] != '(' &&
           s[at] != ')' && s[at] != '"')
        node->atom += s[at++];
    return node;
}

// The value of (head VALUE) below `list`, checked to be a quoted string.
std::string string_of(const Sexp& list, const std::string& head) {
    const Sexp* c = list.child(head);
    if (c == nullptr || c->list.size() != 2) {
        ADD_FAILURE() << "no (" << head << " ...)";
        return {};
    }
    EXPECT_TRUE(c->list[1]->quoted) << head << " is not quoted";
    return c->list[1]->atom;
}

TEST(KicadNetlist, FollowsTheReaderRules) {
    std::ostringstream out;
    write_kicad_netlist(named("RA\"DIO"), sample_board(), out);
    std::size_t at = 0;
    std::unique_ptr<Sexp> root;
    ASSERT_NO_THROW(root = parse_sexp(out.str(), at)) << out.str();
    EXPECT_EQ(out.str().find_first_not_of(" \n", at), std::string::npos) << "text after the end";
    ASSERT_EQ(root->list[0]->atom, "export");
    EXPECT_EQ(string_of(*root, "version"), "D");
    ASSERT_NE(root->child("design"), nullptr);
    EXPECT_EQ(string_of(*root->child("design"), "source"), "RA\"DIO");

    std::set<std::string> refs;
    std::map<std::string, std::string> footprints;
    for (const auto& comp : root->child("components")->list) {
        if (!comp->is_list) continue;
        const std::string ref = string_of(*comp, "ref");
        EXPECT_TRUE(refs.insert(ref).second) << ref << " listed twice";
        string_of(*comp, "value");
        if (comp->child("footprint")) footprints[ref] = string_of(*comp, "footprint");
        const Sexp* lib = comp->child("libsource");
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(string_of(*lib, "lib"), "lib");
        string_of(*lib, "part");
    }
    EXPECT_EQ(refs, (std::set<std::string>{"u1", "r10", "r2", "d1"}));
    EXPECT_EQ(footprints["u1"], "Package_DIP:DIP-14_W7.62mm");  // the map's lib:name
    EXPECT_EQ(footprints.count("d1"), 0u);                      // none given: none written

    int code = 0;
    std::vector<std::string> names;
    for (const auto& net : root->child("nets")->list) {
        if (!net->is_list) continue;
        const Sexp* c = net->child("code");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->list[1]->atom, std::to_string(++code));  // codes from 1, in order
        names.push_back(string_of(*net, "name"));
        for (const auto& node : net->list) {
            if (!node->is_list || node->list[0]->atom != "node") continue;
            EXPECT_TRUE(refs.count(string_of(*node, "ref"))) << "node of an unlisted part";
            string_of(*node, "pin");
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"n 1", "say \"hi\"", "back\\slash"}));
}

TEST(KicadNetlist, QuotesEveryString) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "\"plain\""},          {"n 1", "\"n 1\""}, {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},           {"", "\"\""},       {"two\nlines", R"("two\nlines")"},
        {"tab\there", R"("tab\there")"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(kicad_quoted(in), out) << in;
}

TEST(TedaxNetlist, WritesOneBlockWithEscapedFields) {
    std::ostringstream out;
    EXPECT_TRUE(write_tedax_netlist(named("RADIO"), sample_board(), out).empty());
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("tEDAx v1\nbegin netlist v1 RADIO\n", 0), 0u) << text;
    EXPECT_NE(text.find("footprint u1 dip(14)\nvalue u1 7400\ndevice u1 7400\n"),
              std::string::npos);
    EXPECT_NE(text.find("value d1 say\\ \"red\"\n"), std::string::npos);
    EXPECT_EQ(text.find("footprint d1"), std::string::npos);  // no footprint, no line
    EXPECT_NE(text.find("conn n\\ 1 u1 1\nconn n\\ 1 r2 1\n"), std::string::npos);
    EXPECT_NE(text.find("conn back\\\\slash r10 2\n"), std::string::npos);
    EXPECT_TRUE(text.size() > 12 && text.substr(text.size() - 12) == "end netlist\n");
}

TEST(TedaxNetlist, EscapesWhatWouldSplitAField) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},  {"n 1", "n\\ 1"},  {"a\\b", "a\\\\b"},
        {"t\tab", "t\\tab"}, {"l\nf", "l\\nf"}, {"say \"hi\"", "say\\ \"hi\""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(tedax_field(in), out) << in;
}

TEST(TedaxNetlist, RefusesLinesOverTheLimit) {
    BoardNetlist b;
    b.nets = {{std::string(300, ' '), {{"r1", "1"}}}};  // 600 characters escaped
    std::ostringstream out;
    const std::vector<std::string> too_long = write_tedax_netlist(named("X"), b, out);
    ASSERT_EQ(too_long.size(), 1u);
    EXPECT_EQ(out.str().find("conn"), std::string::npos);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), TEDAX_LINE_LIMIT);
}

TEST(BomCsv, OneRowPerValueAndFootprintInNaturalOrder) {
    std::ostringstream out;
    write_bom_csv(sample_board(), out);
    EXPECT_EQ(out.str(),
              "Quantity,Designators,Value,Footprint\r\n"
              "1,d1,\"say \"\"red\"\"\",\r\n"
              "2,r2 r10,1k,acy(400)\r\n"
              "1,u1,7400,dip(14)\r\n");
}

TEST(BomCsv, QuotesFieldsAsRfc4180Asks) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {" pad", "\" pad\""},
        {"", ""},
        // Cells a spreadsheet would run as formulas stay text.
        {"=HYPERLINK(\"HTTP://EXAMPLE.INVALID/\",\"OPEN\")",
         "\"'=HYPERLINK(\"\"HTTP://EXAMPLE.INVALID/\"\",\"\"OPEN\"\")\""},
        {"+1+CMD", "'+1+CMD"},
        {"-2+34", "'-2+34"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"a=b", "a=b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(csv_field(in), out) << in;
}

TEST(BomCsv, EmptyBoardIsTheHeaderAlone) {
    std::ostringstream out;
    write_bom_csv({}, out);
    EXPECT_EQ(out.str(), "Quantity,Designators,Value,Footprint\r\n");
}

}  // namespace
}  // namespace pavo
