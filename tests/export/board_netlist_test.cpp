// SPDX-License-Identifier: MIT
// The board view that the KiCad and tEDAx netlists and the parts list share,
// on designs built by hand.

#include "export/board/board_netlist.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pavo {
namespace {

using design::MemberKind;

// A small design: instances by designator and type, nets of members.
struct Builder {
    // The design under construction. Tests also write to it directly for what the helpers don't
    // set, such as power nets and the ground flag of an instance.
    design::Design d;

    // Returns the new instance's index in `d.instances`, which pin() and member() take as their
    // handle. Nothing is merged: a second call with the same designator adds a second instance,
    // which is how a test gets two units of one package.
    int instance(const std::string& designator, const std::string& type) {
        design::Instance in;
        in.designator = designator;
        in.type = type;
        in.is_connector = type == "CONN";
        in.traced = true;
        d.instances.push_back(in);
        return static_cast<int>(d.instances.size()) - 1;
    }
    // Links both ways: the pin keeps its instance's index and the instance lists the pin's index.
    // `instance` must come from instance(), since it indexes the vector unchecked. The pin joins
    // no net until a member naming it is passed to net().
    int pin(int instance, const std::string& text, const std::string& number) {
        design::Pin p;
        p.instance = instance;
        p.text = text;
        p.number = number;
        d.pins.push_back(p);
        d.instances[instance].pins.push_back(static_cast<int>(d.pins.size()) - 1);
        return static_cast<int>(d.pins.size()) - 1;
    }
    // An index of -1 stands for no instance or no pin entry. `text` is what the netlist would
    // print, such as "u1-1a", and is not derived from the indexes, so a test can make the two
    // differ.
    static design::Member member(int instance, int pin, const std::string& text,
                                 const std::string& number, MemberKind kind = MemberKind::pin) {
        design::Member m;
        m.kind = kind;
        m.instance = instance;
        m.pin = pin;
        m.text = text;
        m.pin_number = number;
        return m;
    }
    // The reference points into `d.nets`, so the next call to net() may invalidate it when the
    // vector grows. Change the returned net before adding another.
    design::Net& net(const std::string& name, std::vector<design::Member> members) {
        design::Net n;
        n.name = name;
        n.members = std::move(members);
        // Each text gets a comma after it, the last one too: members u1-1a and TONE give
        // "u1-1a,TONE,".
        for (const auto& m : n.members) n.member_text += m.text + ",";
        d.nets.push_back(n);
        return d.nets.back();
    }
};

// Keeps the order of the nodes, so comparing the result checks their order as well as their names.
std::vector<std::string> pads_of(const BoardNet& net) {
    std::vector<std::string> out;
    for (const BoardNode& n : net.nodes) out.push_back(n.designator + "-" + n.pad);
    return out;
}

// Looks for `part` anywhere inside a single warning, so a test can leave out the rest of the
// message.
bool warned(const BoardNetlist& b, const std::string& part) {
    return std::any_of(b.warnings.begin(), b.warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

TEST(BoardNetlist, JoinsNetsOfOneNameLeavesConnectorsOutAndKeepsLongNetsWhole) {
    Builder b;
    const int u1 = b.instance("u1", "7400");
    const int u1b = b.instance("u1", "7400");  // a second unit of the package
    const int conn = b.instance("", "CONN");
    const int r1 = b.instance("r1", "RES");
    b.instance("r9", "RES");  // no pin in any net
    const int p1 = b.pin(u1, "1a", "1"), p6 = b.pin(u1b, "6y", "6"), q1 = b.pin(r1, "1", "1");
    // The connector's member has no pin entry and no number. It must leave no pad behind, so TONE
    // is expected with u1's pads alone.
    b.net("TONE", {Builder::member(u1, p1, "u1-1a", "1"),
                   Builder::member(conn, -1, "TONE", "", MemberKind::connector)});
    b.net("def0", {Builder::member(r1, q1, "r1-1", "1")});
    // Must stay a reference: the flag set on the next line has to reach the net stored in the
    // design, not a copy.
    design::Net& rest = b.net("TONE", {Builder::member(u1b, p6, "u1-6y", "6")});
    rest.omitted = true;  // the netlist left this part of TONE out
    const BoardNetlist board = board_netlist(b.d, {});

    // Three nets go in and two come out: the second TONE joins the first and keeps its place ahead
    // of def0, bringing u1-6 with it although that part was marked omitted.
    ASSERT_EQ(board.nets.size(), 2u);
    EXPECT_EQ(board.nets[0].name, "TONE");
    EXPECT_EQ(pads_of(board.nets[0]), (std::vector<std::string>{"u1-1", "u1-6"}));
    EXPECT_EQ(board.nets[1].name, "def0");
    EXPECT_TRUE(warned(board, "net TONE: left out of the netlist for its length"));

    ASSERT_EQ(board.components.size(), 3u);  // u1 once, r1, and r9 without nets
    EXPECT_EQ(board.components[0].designator, "u1");
    EXPECT_EQ(board.components[2].designator, "r9");
    EXPECT_EQ(board.components[2].value, "RES");  // no map: the value is the type
    EXPECT_EQ(board.components[2].footprint, "");
}

TEST(BoardNetlist, PowerPinsUseTheirNumberAndNetsSharingAPadAreOneNet) {
    Builder b;
    const int u1 = b.instance("u1", "7400");
    const int p7 = b.pin(u1, "7", "7");
    b.net("GND", {Builder::member(u1, p7, "u1-7", "7")});
    design::PowerNet ground;
    ground.name = "GROUND";
    // Power members carry no pin index, so the pad must come from the member itself: "7" from its
    // number, and "14" from the text "u1-14", whose number is empty.
    ground.members = {Builder::member(u1, -1, "u1-7", "7", MemberKind::power_pin),
                      Builder::member(u1, -1, "u1-14", "", MemberKind::power_pin)};
    b.d.power_nets.push_back(ground);
    // With no instance and nothing before the dash in "-9", there is no designator to attach pad 9
    // to.
    b.d.power_nets[0].members.push_back(Builder::member(-1, -1, "-9", "9", MemberKind::power_pin));
    const BoardNetlist board = board_netlist(b.d, {});
    // GND and GROUND share u1's pin 7: one net, named after the power net;
    // u1-14 has no number recorded: taken from its item.
    ASSERT_EQ(board.nets.size(), 1u);
    EXPECT_EQ(board.nets[0].name, "GROUND");
    EXPECT_EQ(pads_of(board.nets[0]), (std::vector<std::string>{"u1-7", "u1-14"}));
    EXPECT_TRUE(warned(board, "net GROUND: the member -9 names no part and is left out"));
    EXPECT_TRUE(warned(board,
                       "pin u1-7 [u1 pad 7] is in the nets GND and GROUND: on a board "
                       "they are one net, GROUND"));
}

TEST(BoardNetlist, NamesAMembersPartAsTheNetlistDoes) {
    // The netlist names u2's pin 4 twice: "u1-4" where the page pass visited
    // the unnamed instance (it kept the designator before it) and "0-4" where
    // a trace ended on it.
    Builder b;
    const int u2 = b.instance("u1", "7400");
    const int p4 = b.pin(u2, "4", "4");
    design::Member visited = Builder::member(u2, p4, "u1-4", "4");
    // The size says how many leading characters of the text are the designator: 2 takes "u1" from
    // "u1-4", and 1 below takes "0" from "0-4".
    visited.designator_size = 2;  // "u1"
    design::Member ended_on = Builder::member(u2, p4, "0-4", "4");
    ended_on.designator_size = 1;  // "0"
    b.net("def0", {visited, ended_on});
    const BoardNetlist board = board_netlist(b.d, {});
    ASSERT_EQ(board.nets.size(), 1u);
    EXPECT_EQ(pads_of(board.nets[0]), (std::vector<std::string>{"u1-4", "0-4"}));
    // One instance yields two components, since the members name it in two ways; the one called
    // "0" still takes its type from the instance.
    ASSERT_EQ(board.components.size(), 2u);
    EXPECT_EQ(board.components[1].designator, "0");
    EXPECT_EQ(board.components[1].type, "7400");
}

TEST(BoardNetlist, PartsMapGivesFootprintsValuesAndPadsAndWarnsAboutWhatItCannotUse) {
    Builder b;
    const int d1 = b.instance("d1", "LED");
    const int d2 = b.instance("d2", "LED");
    const int a1 = b.pin(d1, "A", "A"), k1 = b.pin(d1, "K", "K"), x2 = b.pin(d2, "X", "X");
    b.net("N1", {Builder::member(d1, a1, "d1-A", "A"), Builder::member(d2, x2, "d2-X", "X")});
    b.net("N2", {Builder::member(d1, k1, "d1-K", "K")});
    design::PartsMap map;
    map.file = "parts.toml";
    // The second field, the KiCad footprint, is empty here, so d1 is expected to fall back to LED5
    // for it. The pairs map pin numbers to pads: A to 1, K to 2.
    map.types["LED"] = {"LED5", "", "red", {{"A", "1"}, {"K", "2"}}};
    map.types["TRANSISTOR"] = {"TO92", "", "", {}};
    // The empty first field must not hide the type's LED5, while the KiCad footprint and the value
    // given here replace the type's.
    map.designators["d2"] = {"", "LED_THT:LED_D5.0mm", "green", {}};
    map.designators["q7"] = {"TO92", "", "", {}};
    const BoardNetlist board = board_netlist(b.d, map);

    ASSERT_EQ(board.components.size(), 2u);
    EXPECT_EQ(board.components[0].footprint, "LED5");
    EXPECT_EQ(board.components[0].kicad_footprint, "LED5");
    EXPECT_EQ(board.components[0].value, "red");
    EXPECT_EQ(board.components[1].footprint, "LED5");  // the type's, field by field
    EXPECT_EQ(board.components[1].kicad_footprint, "LED_THT:LED_D5.0mm");
    EXPECT_EQ(board.components[1].value, "green");
    // d1's pin A becomes pad 1 through the map. X is not in the LED's pairs, so d2 keeps its pin
    // number as the pad and a warning says so.
    EXPECT_EQ(pads_of(board.nets[0]), (std::vector<std::string>{"d1-1", "d2-X"}));
    EXPECT_EQ(pads_of(board.nets[1]), (std::vector<std::string>{"d1-2"}));
    EXPECT_TRUE(warned(board, "pin d2-X of d2 (LED) has no pad in the map; pad X used"));
    EXPECT_TRUE(warned(board, "the type TRANSISTOR matches no part of the drawing"));
    EXPECT_TRUE(warned(board, "the designator q7 matches no part of the drawing"));
}

TEST(BoardNetlist, PinsInNoNetAreUnconnectedPadsWithoutWarningsOrNewParts) {
    Builder b;
    const int u1 = b.instance("u1", "7400");
    const int p1 = b.pin(u1, "1a", "1");
    b.pin(u1, "2b", "2");  // drawn, in no net, no pad in the map
    b.pin(u1, "3", "3");   // drawn, in no net, mapped
    const int ground = b.instance("g1", "GND");
    b.d.instances[ground].is_ground = true;
    b.pin(ground, "1", "1");  // a ground symbol's pin in no net: no part of the board
    b.net("N1", {Builder::member(u1, p1, "u1-1a", "1")});
    design::PartsMap map;
    map.file = "parts.toml";
    // Pin 2 is missing from the pairs on purpose: being in no net, it falls back to pad 2 without
    // the warning that a connected pin would get. Pin 3 becomes pad C.
    map.types["7400"] = {"DIP14", "", "", {{"1", "1"}, {"3", "C"}}};
    const BoardNetlist board = board_netlist(b.d, map);

    ASSERT_EQ(board.nets.size(), 1u);
    EXPECT_EQ(pads_of(board.nets[0]), (std::vector<std::string>{"u1-1"}));
    std::vector<std::string> open;
    for (const BoardNode& n : board.unconnected) open.push_back(n.designator + "-" + n.pad);
    EXPECT_EQ(open, (std::vector<std::string>{"u1-2", "u1-C"}));
    ASSERT_EQ(board.components.size(), 1u);
    EXPECT_EQ(board.components[0].designator, "u1");
    // Comparing with an empty vector, rather than calling empty(), makes a failure print the
    // unexpected warnings.
    EXPECT_EQ(board.warnings, std::vector<std::string>{});
}

TEST(BoardNetlist, DosTextsBecomeUtf8) {
    Builder b;
    const int r1 = b.instance("r1", "RES");
    const int p1 = b.pin(r1, "1", "1");
    // Each hex escape ends where it should because neither V nor the closing quote is a hex digit.
    // A letter from A to F in place of V would be read as part of the escape.
    b.net("\xE6V\x81", {Builder::member(r1, p1, "r1-1", "1")});  // "µVü" in code page 437
    const BoardNetlist board = board_netlist(b.d, {});
    ASSERT_EQ(board.nets.size(), 1u);
    // The single bytes E6 and 81 each become two, C2 B5 and C3 BC, while the ASCII V stays as it
    // is.
    EXPECT_EQ(board.nets[0].name, "\xC2\xB5V\xC3\xBC");
}

TEST(NaturalOrder, ReadsNumbersAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Digit runs compare by value: 2 < 10 puts r2 before r10, where plain text order would reverse
    // them, and r02 counts as 2, below r3. Equal names are not less than each other, as sorting
    // requires. A name that is a prefix of another comes first.
    const Case cases[] = {
        {"r2", "r10", true}, {"r10", "r2", false}, {"r2", "r2", false},
        {"c1", "r1", true},  {"u9", "u10a", true}, {"r02", "r3", true},
        {"R1", "r2", true},  {"r", "r1", true},    {"u1b", "u1a", false},
    };
    // The pair is printed because all rows share this one assertion, so its line number alone
    // would not tell which row failed.
    for (const Case& c : cases) EXPECT_EQ(natural_less(c.a, c.b), c.less) << c.a << " " << c.b;
}

}  // namespace
}  // namespace pavo
