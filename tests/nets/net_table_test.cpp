// SPDX-License-Identifier: MIT
#include "nets/net_table.h"

#include <gtest/gtest.h>

#include "app/run.h"
#include "app/table_setup.h"
#include "support/sheet.h"

namespace pavo {
namespace {

using pavo::testing::run_end_status;

struct Nets : pavo::testing::TablesRun {
    NetTable& nets = t.run->nets;

    int key_waits() const { return t.console.key_waits; }
};

TEST(CheckCapacity, RoomForAnotherNetAndAnotherLabel) {
    struct Case {
        int net_count, pic_count, room;
    };
    const Case cases[] = {
        {0, 1, 1}, {MAX_NETS - 1, PIC_SLOTS - 2, 1}, {MAX_NETS, 10, 0}, {10, PIC_SLOTS - 1, 0}};
    for (const Case& c : cases) {
        Nets n;
        n.nets.net_count = w16(c.net_count);
        n.run.page.pic_count = w16(c.pic_count);
        EXPECT_EQ(check_capacity(n.run.nets, n.run.page), c.room)
            << c.net_count << " " << c.pic_count;
    }
}

TEST(AddNet, StartsTheListInASeventeenByteBlock) {
    Nets n;
    EXPECT_EQ(add_net(n.run.book, "CLK", "u12-1,"), 1);
    EXPECT_EQ(add_net(n.run.book, "D0", "u3-4,"), 2);
    EXPECT_EQ(n.nets.net_count, 2);
    EXPECT_EQ(n.nets.net_names[1], "CLK");
    EXPECT_EQ(n.nets.net_members[1].text, "u12-1,");
    EXPECT_EQ(n.nets.net_members[1].capacity, 17u);
    EXPECT_EQ(n.nets.net_members[2].text, "u3-4,");
    EXPECT_EQ(n.out(), "");
}

TEST(AddNet, AStartItemLongerThanTheBlockIsStoredWhole) {
    Nets n;
    const std::string item = "a-very-long-connector-name,";  // 27 characters
    add_net(n.run.book, "X", item);
    EXPECT_EQ(n.nets.net_members[1].text, item);
    EXPECT_GE(n.nets.net_members[1].capacity, item.size() + 1);
}

TEST(AddMember, GrowsOnlyWhenTheItemPassesCapacityLessTwo) {
    struct Case {
        const char* what;
        std::string item;
        std::size_t capacity;
    };
    // The list "ab," (3 characters) in a 17-byte block.
    const Case cases[] = {
        {"fills to capacity - 2", std::string(12, 'x'), 17},
        {"one more", std::string(13, 'x'), 3 + 16},
        {"item of 15", std::string(15, 'x'), 3 + 16},
        {"item of 16", std::string(16, 'x'), 3 + 16 + 1},
        {"item of 40", std::string(40, 'x'), 3 + 40 + 1},
    };
    for (const Case& c : cases) {
        Nets n;
        add_net(n.run.book, "N", "ab,");
        platform::TextBlock& list = n.nets.net_members[1];
        add_member(n.run.book, list, c.item, LIST_HEADROOM);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list.text, "ab," + c.item);
        EXPECT_EQ(list.capacity, c.capacity);
        EXPECT_EQ(n.out(), "");
    }
}

TEST(AddMember, GrowthIsSizedFromTheTextNotTheOldBlock) {
    Nets n;
    add_net(n.run.book, "N", "u1-1,");
    platform::TextBlock& list = n.nets.net_members[1];
    const std::size_t capacities[] = {17, 17, 15 + 16, 31, 25 + 16};
    for (int i = 2; i <= 6; ++i) {
        add_member(n.run.book, list, "u" + std::to_string(i) + "-1,", LIST_HEADROOM);
        EXPECT_EQ(list.capacity, capacities[i - 2]) << "after u" << i;
    }
    EXPECT_EQ(list.text, "u1-1,u2-1,u3-1,u4-1,u5-1,u6-1,");
}

TEST(AddMember, RefusesEmptyStrings) {
    Nets n;
    add_net(n.run.book, "E", "");
    add_net(n.run.book, "F", "u1-1,");
    add_member(n.run.book, n.nets.net_members[1], "u2-1,", LIST_HEADROOM);
    add_member(n.run.book, n.nets.net_members[2], "", LIST_HEADROOM);
    EXPECT_EQ(n.nets.net_members[1].text, "");
    EXPECT_EQ(n.nets.net_members[2].text, "u1-1,");
    EXPECT_EQ(n.out(), "0-length strings!\n0-length strings!\n");
    EXPECT_EQ(n.key_waits(), 0);
}

TEST(NetSpace, ExhaustedMemoryEndsTheRunAfterAKeyPress) {
    {
        Nets n;
        n.t.allocator.fail_after(0);
        EXPECT_EQ(run_end_status([&] { add_net(n.run.book, "N", "u1-1,"); }), EXIT_FATAL);
        EXPECT_EQ(n.out(), "Out of NET space\n");
        EXPECT_EQ(n.key_waits(), 1);
    }
    {
        Nets n;
        add_net(n.run.book, "N", "u1-1,");
        n.t.allocator.fail_after(0);
        platform::TextBlock& list = n.nets.net_members[1];
        add_member(n.run.book, list, "u2-1,", LIST_HEADROOM);  // fits: no allocation
        EXPECT_EQ(run_end_status([&] { add_member(n.run.book, list, "u3-10,", LIST_HEADROOM); }),
                  EXIT_FATAL);
        EXPECT_EQ(n.out(), "Out of NET space!\n");
        EXPECT_EQ(n.key_waits(), 1);
    }
}

TEST(CopyMembers, ListsOf990CharactersOrMoreAreNotCopied) {
    struct Case {
        std::size_t length;
        bool copied;
    };
    const Case cases[] = {{0, true}, {989, true}, {990, false}, {1500, false}};
    for (const Case& c : cases) {
        Nets n;
        add_net(n.run.book, "BUS", "x,");
        n.nets.net_members[1] = {std::string(c.length, 'p'), c.length + 1};
        std::string copy = copy_members(n.run.book, 1);
        SCOPED_TRACE(c.length);
        EXPECT_EQ(copy, c.copied ? std::string(c.length, 'p') : "");
        EXPECT_EQ(n.out(), c.copied ? "" : "Too many pins in net BUS\n");
        EXPECT_EQ(n.key_waits(), c.copied ? 0 : 1);
    }
}

TEST(FindNet, TakesTheFirstNetOfTheNameWithAWorkingCopy) {
    Nets n;
    add_net(n.run.book, "A", "");       // empty list
    add_net(n.run.book, "B", "u9-9,");  // other name
    add_net(n.run.book, "A", "x,");     // too long, below
    add_net(n.run.book, "a", "u7-1,");  // case differs
    add_net(n.run.book, "A", "u1-1,");  // the one
    add_net(n.run.book, "A", "u2-1,");  // later
    n.nets.net_members[3] = {std::string(995, 'q'), 996};
    n.nets.net_members[2] = {std::string(995, 'r'), 996};  // never copied
    std::string copy = "junk";
    EXPECT_EQ(find_net(n.run.book, "A", copy), 5);
    EXPECT_EQ(copy, "u1-1,");
    EXPECT_EQ(n.out(), "Too many pins in net A\n");
    EXPECT_EQ(n.key_waits(), 1);
}

TEST(FindNet, NamesWithOnlyEmptyListsAreNotFound) {
    Nets n;
    add_net(n.run.book, "A", "");
    std::string copy = "junk";
    EXPECT_EQ(find_net(n.run.book, "A", copy), 0);
    EXPECT_EQ(copy, "");
    EXPECT_EQ(find_net(n.run.book, "Z", copy), 0);
    EXPECT_EQ(n.out(), "");
}

}  // namespace
}  // namespace pavo
