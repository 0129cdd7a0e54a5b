// SPDX-License-Identifier: MIT
// The design document: records whose texts need no escaping are written in
// one go, and must come out as the field by field writer writes the others.

#include "export/board/design_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "export/board/board_netlist.h"

namespace pavo {
namespace {

using design::MemberKind;

design::Member member(MemberKind kind, const std::string& text, int designator_size,
                      const std::string& pin_number) {
    design::Member m;
    m.kind = kind;
    m.text = text;
    m.instance = kind == MemberKind::connector ? -1 : 0;
    m.pin = kind == MemberKind::pin ? 0 : -1;
    m.page = 0;
    m.pin_number = pin_number;
    m.designator_size = designator_size;
    return m;
}

TEST(DesignJson, MembersAndElementsOfEveryTextAreWrittenAsCompactJson) {
    design::Design d;
    design::Page page;
    page.elements.resize(3);  // slot 0 unused
    page.elements[1].kind = KIND_TEXT;
    page.elements[1].name = "CLK";
    page.elements[2].kind = KIND_TEXT;
    page.elements[2].name = "say \"\x81\"";  // a quote and a code page 437 byte
    d.pages.push_back(page);
    design::Net net;
    net.name = "N1";
    net.members = {
        member(MemberKind::pin, "u1-1a", 2, "1"),
        member(MemberKind::pin, "u\"2-3", 3, "3"),         // a quote in the designator
        member(MemberKind::power_pin, "r\x81-1", 2, "1"),  // a code page 437 byte
        member(MemberKind::pin, "u3-7", 2, "7\\"),         // a backslash in the number
        member(MemberKind::connector, "TONE", -1, ""),
        member(MemberKind::pin, "-", 0, ""),  // both halves empty
    };
    for (const design::Member& m : net.members) net.member_text += m.text + ",";
    d.nets.push_back(net);

    std::ostringstream out;
    write_design_json(d, board_netlist(d, {}), out);
    const std::string text = out.str();
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);

    const auto compact = [](const nlohmann::ordered_json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const auto& members = doc["nets"][0]["members"];
    ASSERT_EQ(members.size(), net.members.size());
    const std::vector<std::string> keys = {"kind",       "text", "instance",   "pin",
                                           "pin_number", "page", "designator", "item"};
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto& m = members[i];
        std::vector<std::string> found;
        for (const auto& [key, value] : m.items()) found.push_back(key);
        EXPECT_EQ(found, keys) << i;
        EXPECT_NE(text.find(compact(m)), std::string::npos) << compact(m);
    }
    EXPECT_EQ(members[0]["designator"], "u1");
    EXPECT_EQ(members[0]["item"], "1a");
    EXPECT_EQ(members[1]["designator"], "u\"2");
    EXPECT_EQ(members[2]["text"], "r\xC3\xBC-1");  // ü in UTF-8
    EXPECT_EQ(members[2]["kind"], "power_pin");
    EXPECT_EQ(members[3]["pin_number"], "7\\");
    EXPECT_EQ(members[4]["designator"], "");
    EXPECT_EQ(members[4]["instance"], -1);
    EXPECT_EQ(members[5]["item"], "");

    const auto& elements = doc["pages"][0]["elements"];
    ASSERT_EQ(elements.size(), 2u);
    for (const auto& e : elements) EXPECT_NE(text.find(compact(e)), std::string::npos) << e;
    EXPECT_EQ(elements[1]["name"], "say \"\xC3\xBC\"");
}

}  // namespace
}  // namespace pavo
