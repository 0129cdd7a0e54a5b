// SPDX-License-Identifier: MIT
#include "nets/power_nets.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "nets/net_table.h"
#include "support/sheet.h"

namespace pavo {
namespace {

using pavo::testing::run_end_status;

struct Power : pavo::testing::TablesRun {
    PowerNets& power = t.run->power;

    // Gives plist entry k the power-pin texts, after those already filed.
    void texts(int k, const std::vector<std::string>& list) {
        LibraryTables& lib_tables = run.tables;
        lib_tables.plist[k].power_first() = lib_tables.power_pin_count;
        lib_tables.plist[k].power_count() = w16(static_cast<int>(list.size()));
        for (const std::string& s : list) lib_tables.power_pins[lib_tables.power_pin_count++] = s;
    }
    std::vector<std::string> names() const {
        return {power.power_net_names.begin(),
                power.power_net_names.begin() + power.power_net_count};
    }
    const std::string& list(int j) const { return power.power_net_members[j].text; }
};

TEST(CollectPowerPins, OneNetPerPowerNameWithAnItemPerInstance) {
    Power p;
    p.texts(1, {"g=7", "v=14"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    collect_power_pins(p.run.book, p.run.tables, 1, "u2", 0, p.run.pass.current_part);
    EXPECT_EQ(p.names(), (std::vector<std::string>{"g", "v"}));
    EXPECT_EQ(p.list(0), "u1-7,u2-7,");
    EXPECT_EQ(p.list(1), "u1-14,u2-14,");
    EXPECT_EQ(p.power.power_net_members[0].capacity, NEW_POWER_BLOCK);
    EXPECT_EQ(p.out(), "");
}

TEST(CollectPowerPins, ChoosesThePinByThePinNumberBit) {
    struct Case {
        const char* text;
        int bit;
        const char* item;  // nullptr: nothing filed
    };
    const Case cases[] = {
        {"g=7,8", 0, "u1-7,"},      {"g=7,8", 32, "u1-8,"},    {"g=7;8", 0, "u1-7,"},
        {"g=7;8", 32, "u1-8,"},     {"g=7;8,9", 0, "u1-7;8,"}, {"g=7;8,9", 32, "u1-9,"},
        {"g=7,8;9", 32, "u1-8;9,"}, {"g=a,b", 0, "u1-A,"},     {"v=nc", 0, nullptr},
        {"v=NC", 0, nullptr},       {"v=Nc,3", 0, nullptr},    {"v=3,nc", 32, nullptr},
        {"v=3,nc", 0, "u1-3,"},     {"Vcc=5", 0, nullptr},     {"x=5", 0, nullptr},
        {"gnd=1=2", 0, "u1-1=2,"},
    };
    for (const Case& c : cases) {
        Power p;
        p.texts(1, {c.text});
        collect_power_pins(p.run.book, p.run.tables, 1, "u1", c.bit, p.run.pass.current_part);
        SCOPED_TRACE(::testing::Message() << c.text << " bit " << c.bit);
        if (c.item == nullptr) {
            EXPECT_EQ(p.power.power_net_count, 0);
        } else {
            ASSERT_EQ(p.power.power_net_count, 1);
            EXPECT_EQ(p.list(0), c.item);
        }
    }
}

TEST(CollectPowerPins, TheSameDesignatorIsFiledOnce) {
    Power p;
    p.texts(1, {"g=7", "v=14"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0,
                       p.run.pass.current_part);  // second unit of the package
    EXPECT_EQ(p.list(0), "u1-7,");
    EXPECT_EQ(p.list(1), "u1-14,");
}

TEST(CollectPowerPins, ItemsLongerThanElevenCharactersAreBuiltWhole) {
    Power p;
    p.texts(1, {"vdd=1234567"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u12345", 0, p.run.pass.current_part);
    EXPECT_EQ(p.list(0), "u12345-1234567,");
}

TEST(CollectPowerPins, AnEleventhPowerNameIsIgnored) {
    Power p;
    std::vector<std::string> texts;
    for (int i = 0; i < 11; ++i) texts.push_back("g" + std::to_string(i) + "=1");
    p.texts(1, texts);
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    EXPECT_EQ(p.power.power_net_count, MAX_POWER_NETS);
    EXPECT_EQ(p.names().back(), "g9");
    EXPECT_EQ(p.out(), "");
}

TEST(AppendString, RegrowsByTheHeadroomPastCapacityLessTwo) {
    struct Case {
        std::size_t length, item;
        bool regrows;
    };
    const Case cases[] = {{494, 5, false}, {495, 4, false}, {495, 5, true}, {10, 600, true}};
    for (const Case& c : cases) {
        Power p;
        platform::TextBlock s{std::string(c.length, 'a'), NEW_POWER_BLOCK};
        append_string(p.run.book, s, std::string(c.item, 'b'), POWER_HEADROOM);
        SCOPED_TRACE(::testing::Message() << c.length << "+" << c.item);
        EXPECT_EQ(s.text, std::string(c.length, 'a') + std::string(c.item, 'b'));
        if (c.regrows) {
            EXPECT_EQ(p.out(), "length=" + std::to_string(c.length + c.item) + "\n");
            EXPECT_GE(s.capacity, c.length + c.item + 1);
            EXPECT_GE(s.capacity, c.length + POWER_HEADROOM);
        } else {
            EXPECT_EQ(p.out(), "");
            EXPECT_EQ(s.capacity, NEW_POWER_BLOCK);
        }
    }
}

TEST(AppendString, RegrowthOfACollectedListIsReported) {
    Power p;
    p.texts(1, {"g=7"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    p.power.power_net_members[0].text = std::string(495, 'a');
    collect_power_pins(p.run.book, p.run.tables, 1, "u2", 0, p.run.pass.current_part);
    EXPECT_EQ(p.out(), "length=500\n");
    EXPECT_EQ(p.power.power_net_members[0].capacity, 995u);
}

TEST(PowerSpace, EachExhaustedAllocationEndsTheRunWithItsMessage) {
    {
        Power p;
        p.texts(1, {"g=7"});
        p.t.allocator.fail_after(0);
        EXPECT_EQ(run_end_status([&] {
                      collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0,
                                         p.run.pass.current_part);
                  }),
                  EXIT_FATAL);
        EXPECT_EQ(p.out(), "Out of string space for POWER nets\n");
        EXPECT_EQ(p.t.console.key_waits, 1);
    }
    {
        Power p;
        p.texts(1, {"g=7"});
        collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
        p.power.power_net_members[0].text = std::string(498, 'a');
        p.t.allocator.fail_after(0);
        EXPECT_EQ(run_end_status([&] {
                      collect_power_pins(p.run.book, p.run.tables, 1, "u2", 0,
                                         p.run.pass.current_part);
                  }),
                  EXIT_FATAL);
        EXPECT_EQ(p.out(), "Out of string space!\n");
        EXPECT_EQ(p.t.console.key_waits, 1);
    }
    {
        Power p;
        p.texts(1, {"g=7"});
        collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
        add_net(p.run.book, "GND", "u5-1,");
        p.t.allocator.fail_after(0);
        EXPECT_EQ(run_end_status([&] { merge_power_net(p.run.book, "GND", "g"); }), EXIT_FATAL);
        EXPECT_EQ(p.out(), "Out of string space>>>>\n");
        EXPECT_EQ(p.t.console.key_waits, 1);
    }
}

TEST(MergePowerNet, MovesTheDrawnNetsIntoGroundAndSupply) {
    Power p;
    p.texts(1, {"g=7", "v=14"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    add_net(p.run.book, "CLK", "u1-1,");
    int gnd = add_net(p.run.book, "GND", "u5-1,");
    add_member(p.run.book, p.run.nets.net_members[gnd], "u6-2,", LIST_HEADROOM);
    int vcc = add_net(p.run.book, "Vcc", "u7-3,");
    p.power.signal_count = p.run.nets.net_count;
    merge_power_net(p.run.book, "GND", "g");
    merge_power_net(p.run.book, "Vcc", "v");
    EXPECT_EQ(p.list(0), "u1-7,u5-1,u6-2");
    EXPECT_EQ(p.list(1), "u1-14,u7-3");
    EXPECT_EQ(p.run.nets.net_names[gnd], "");
    EXPECT_EQ(p.run.nets.net_members[gnd].text, "");
    EXPECT_EQ(p.run.nets.net_names[vcc], "");
    EXPECT_EQ(p.run.nets.net_count, 3);
    EXPECT_EQ(p.power.signal_count, 1);
    EXPECT_EQ(p.run.nets.net_names[1], "CLK");
}

TEST(MergePowerNet, WithoutThePowerNetTheDrawnNetStays) {
    Power p;
    p.texts(1, {"v=14"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    int gnd = add_net(p.run.book, "GND", "u5-1,");
    add_net(p.run.book, "gnd", "u8-1,");
    p.power.signal_count = p.run.nets.net_count;
    merge_power_net(p.run.book, "GND", "g");
    merge_power_net(p.run.book, "Vcc", "v");  // no such net
    EXPECT_EQ(p.run.nets.net_names[gnd], "GND");
    EXPECT_EQ(p.run.nets.net_members[gnd].text, "u5-1,");
    EXPECT_EQ(p.list(0), "u1-14,");
    EXPECT_EQ(p.power.signal_count, 2);
}

TEST(MergePowerNet, AnOverlongDrawnNetIsStillEmptiedAndUncounted) {
    Power p;
    p.texts(1, {"g=7"});
    collect_power_pins(p.run.book, p.run.tables, 1, "u1", 0, p.run.pass.current_part);
    int gnd = add_net(p.run.book, "GND", "u5-1,");
    p.run.nets.net_members[gnd] = {std::string(995, 'x'), 996};
    p.power.signal_count = 1;
    merge_power_net(p.run.book, "GND", "g");
    EXPECT_EQ(p.out(), "Too many pins in net GND\n");
    EXPECT_EQ(p.list(0), "u1-7,");
    EXPECT_EQ(p.run.nets.net_members[gnd].text, "");
    EXPECT_EQ(p.power.signal_count, 0);
}

}  // namespace
}  // namespace pavo
