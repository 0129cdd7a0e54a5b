// SPDX-License-Identifier: MIT
// The one-node rule: nets that share a pin are one net, a pin is listed once,
// the joined net is named by the documented rule.

#include "design/electrical_nets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavo::design {
namespace {

// A design of instances, pins and nets written as items: "u7-7a" is a drawn
// pin 7 of u7, "=u7-7" the hidden power pin 7 of u7, "@TONE" a connector.
struct Case {
    const char* what;
    // Each pair is a net name with its items in netlist order. That order matters: it settles
    // which of two labels names a joined net, and the expected members follow it.
    std::vector<std::pair<std::string, std::vector<std::string>>> nets;  // drawn
    std::vector<std::pair<std::string, std::vector<std::string>>> power;
    std::vector<std::string> expected;  // "NAME: item item ..." per electrical net
    // Both default to zero, so a case states them only where they occur. In these cases a join is
    // two differently named nets sharing a pin, and a repeat is a pin found again under the same
    // net name.
    std::size_t joins = 0, repeats = 0;
};

// Turns a Case into a Design whose tables refer to each other by index: a member holds positions
// in d.instances and d.pins, and a pin holds one in d.instances. Entries are only appended, so an
// index once handed out stays right.
class Built {
  public:
    explicit Built(const Case& c) {
        for (const auto& [name, items] : c.nets) {
            Net n;
            n.name = name;
            for (const std::string& item : items) n.members.push_back(member(item));
            d.nets.push_back(n);
        }
        for (const auto& [name, items] : c.power) {
            PowerNet n;
            n.name = name;
            for (const std::string& item : items) n.members.push_back(member(item));
            d.power_nets.push_back(n);
        }
    }
    // Open to the tests, because one of them appends pins that no net lists before it calls
    // electrical_nets.
    Design d;

  private:
    // Takes the item by value because the "=" is cut off it below. A connector returns before an
    // instance is made, and a hidden power pin before anything goes into d.pins, so only a drawn
    // pin gets an index there.
    Member member(std::string item) {
        Member m;
        if (item[0] == '@') {
            m.kind = MemberKind::connector;
            m.text = item.substr(1);
            return m;
        }
        const bool power = item[0] == '=';
        if (power) item = item.substr(1);
        m.kind = power ? MemberKind::power_pin : MemberKind::pin;
        // Set after the "=" is gone, so "=u8-7" appears as "u8-7" in the expected lists.
        m.text = item;
        const std::string designator = item.substr(0, item.find('-'));
        m.instance = instance(designator);
        if (power) {
            m.pin_number = item.substr(item.find('-') + 1);
            return m;
        }
        Pin p;
        p.instance = m.instance;
        p.text = item.substr(item.find('-') + 1);
        p.number = p.text;
        // One trailing lower-case letter is not part of the number: "14a" gives "14", which lets
        // "u2-14a" and "u2-14b" meet as one pin. The size check keeps a text of one character
        // whole.
        if (p.number.size() > 1 && p.number.back() >= 'a' && p.number.back() <= 'z')
            p.number.pop_back();
        p.item = p.text;
        // Read before the push_back below, so the size is the index the new pin is about to get.
        m.pin = static_cast<int>(d.pins.size());
        m.pin_number = p.number;
        d.pins.push_back(p);
        return m;
    }
    // Listing "u1-6y" twice thus makes two instances and two pins, and the cases hold only if pins
    // are matched by designator and number, not by index.
    int instance(const std::string& designator) {
        // A new instance per listing: units drawn apart share only the designator.
        Instance in;
        in.designator = designator;
        d.instances.push_back(in);
        return static_cast<int>(d.instances.size()) - 1;
    }
};

// Writes each net as one line in result order, so a comparison checks net order, member order and
// spelling together. A net without members gives just "def0:".
std::vector<std::string> listing(const ElectricalNets& e) {
    std::vector<std::string> out;
    for (const ElectricalNet& n : e.nets) {
        std::string line = n.name + ":";
        for (const Member* m : n.members) line += " " + m->text;
        out.push_back(line);
    }
    return out;
}

// A joined net keeps the place of its first part, and a shared pin keeps its first spelling:
// "=u7-7" adds nothing after "u7-7a", so GROUND lists u7-7a, r3-1, u8-7. The name is chosen apart
// from that order: a power net's name beats a label, a label beats a default name, and the earlier
// label beats a later one. Three nets chained by two shared pins count two joins. A connector
// listed again under one name is dropped without counting as a repeat.
const Case CASES[] = {
    {"separate nets stay apart",
     {{"A", {"u1-1a", "r1-1"}}, {"def0", {"r1-2", "c1-1"}}},
     {},
     {"A: u1-1a r1-1", "def0: r1-2 c1-1"}},
    {"a power pin drawn on a wire joins the power net, named after it",
     {{"ENABLE A", {"u7-7a", "r3-1"}}, {"def1", {"r4-1"}}},
     {{"GROUND", {"=u7-7", "=u8-7"}}},
     {"GROUND: u7-7a r3-1 u8-7", "def1: r4-1"},
     1},
    {"a label's name wins over a default name",
     {{"def4", {"u3-7a", "r1-1"}}, {"MID", {"u3-7a", "c2-1"}}},
     {},
     {"MID: u3-7a r1-1 c2-1"},
     1},
    {"between labels the first in the netlist names the net",
     {{"B", {"r1-1"}}, {"A", {"r1-1", "r2-1"}}},
     {},
     {"B: r1-1 r2-1"},
     1},
    {"a designator drawn twice shares its pin between the drawings",
     {{"X", {"u2-14a", "r5-1"}}, {"Y", {"u2-14b", "r6-1"}}},
     {},
     {"X: u2-14a r5-1 r6-1"},
     1},
    {"joins chain through several pins",
     {{"def1", {"r1-1", "r2-1"}}, {"def2", {"r2-1", "r3-1"}}, {"def3", {"r3-1", "r4-1"}}},
     {},
     {"def1: r1-1 r2-1 r3-1 r4-1"},
     2},
    {"a pin listed twice in one net is listed once",
     {},
     {{"GROUND", {"=u:CNT16-8", "=u19-7", "u19-7a"}}},
     {"GROUND: u:CNT16-8 u19-7"},
     0,
     1},
    {"nets of one name (a split list) are one net; connectors once",
     {{"TONE", {"u1-6y", "@TONE"}}, {"TONE", {"c1-2", "@TONE", "u1-6y"}}},
     {},
     {"TONE: u1-6y TONE c1-2"},
     0,
     1},
    {"an unnamed net is left out, an empty one kept",
     {{"", {"r1-1"}}, {"def0", {}}},
     {},
     {"def0:"}},
};

TEST(ElectricalNets, APinIsOneNode) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const Built b(c);
        const ElectricalNets e = electrical_nets(b.d);
        EXPECT_EQ(listing(e), c.expected);
        EXPECT_EQ(e.joins.size(), c.joins);
        EXPECT_EQ(e.repeats.size(), c.repeats);
        // Every legacy net and every pin it lists maps into the result.
        for (std::size_t i = 0; i < b.d.nets.size(); ++i) {
            // An unnamed net has no electrical net to map to, so its of_net entry is not checked.
            if (b.d.nets[i].name.empty()) continue;
            // Asserted rather than expected, because the value is used as an index into e.nets
            // just below.
            ASSERT_GE(e.of_net[i], 0);
            for (const Member& m : b.d.nets[i].members)
                if (m.pin >= 0) {
                    EXPECT_EQ(electrical_name(e, m.pin), e.nets[e.of_net[i]].name);
                }
        }
    }
}

// Both sides of a join keep their own spelling of the shared pin: "u7-7a" from the drawn net and
// "u7-7" from the power net, though both stand for pin 7 of u7.
TEST(ElectricalNets, AJoinNamesBothNetsAndThePinAsListed) {
    const Built b({"", {{"ENABLE A", {"u7-7a"}}}, {{"GROUND", {"=u7-7"}}}, {}});
    const ElectricalNets e = electrical_nets(b.d);
    ASSERT_EQ(e.joins.size(), 1u);
    EXPECT_EQ(e.joins[0].first, "ENABLE A");
    EXPECT_EQ(e.joins[0].second, "GROUND");
    EXPECT_EQ(e.joins[0].first_member->text, "u7-7a");
    EXPECT_EQ(e.joins[0].member->text, "u7-7");
    EXPECT_EQ(e.nets[e.joins[0].net].name, "GROUND");
    EXPECT_EQ(e.of_net[0], e.of_power_net[0]);
}

// The two pins are appended without any Member. The power items add nothing to d.pins, so u7's pin
// has index 0 and r1's has index 1.
TEST(ElectricalNets, ADrawnPinNoNetListsIsInTheNetOfItsNode) {
    // u7 draws its ground pin as 7a and leaves it open; r1's pin 1 is open too.
    Built b({"", {}, {{"GROUND", {"=u7-7", "=u8-7"}}}, {}});
    b.d.instances[0].designator = "u7";
    for (const auto& [designator, text] : {std::pair{"u7", "7a"}, {"r1", "1"}}) {
        Instance in;
        in.designator = designator;
        b.d.instances.push_back(in);
        Pin p;
        p.instance = static_cast<int>(b.d.instances.size()) - 1;
        p.text = p.item = text;
        // The first character is the whole number here: "7" from "7a", and "1" from "1".
        p.number = std::string(text).substr(0, 1);
        b.d.pins.push_back(p);
    }
    const ElectricalNets e = electrical_nets(b.d);
    // Found through designator and number, which equal those of the hidden pin "=u7-7". Pin 1 of
    // r1 matches no listed member, so its name is empty.
    EXPECT_EQ(electrical_name(e, 0), "GROUND");
    EXPECT_EQ(electrical_name(e, 1), "");
    EXPECT_TRUE(e.joins.empty());
}

TEST(ElectricalNets, ACallerMayNameNodesItsOwnWay) {
    // A board whose map gives pins 1 and 2 of r1 one pad.
    const Built b({"", {{"A", {"r1-1"}}, {"B", {"r1-2"}}}, {}, {}});
    // The function replaces matching by designator and number. Both items begin with "r1-" and get
    // node 0, so A and B join on it, and r1-2 is not listed because node 0 already stands in the
    // net as r1-1.
    const ElectricalNets e =
        electrical_nets(b.d, [](const Member& m) { return m.text.starts_with("r1-") ? 0 : -1; });
    EXPECT_EQ(listing(e), (std::vector<std::string>{"A: r1-1"}));
    EXPECT_EQ(e.nets[0].nodes, (std::vector<int>{0}));
    EXPECT_EQ(e.joins.size(), 1u);
}

// At least one digit must follow a lower-case "def", with nothing else after it. A label such as
// "default" therefore ranks as a real name when nets join.
TEST(ElectricalNets, DefaultNamesAreDefAndDigits) {
    EXPECT_TRUE(is_default_net_name("def0"));
    EXPECT_TRUE(is_default_net_name("def123"));
    EXPECT_FALSE(is_default_net_name("def"));
    EXPECT_FALSE(is_default_net_name("default"));
    EXPECT_FALSE(is_default_net_name("DEF1"));
}

}  // namespace
}  // namespace pavo::design
