// SPDX-License-Identifier: MIT
#include "nets/member_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/strings.h"

namespace pavo {
namespace {

struct LookupCase {
    const char* text;
    const char* item;
    bool found;
};

TEST(MemberLookup, AnswersAsASearchOfTheText) {
    const LookupCase cases[] = {
        {"u1-7,u12-7,", "u1-7,", true},
        {"u1-7,u12-7,", "2-7,", true},  // the end of a member
        {"u1-7,u12-7,", "u2-7,", false},
        {"u1-7,u12-7,", "u1-7,u12-7,", true},  // two commas: searched
        {"u1-7,u12-7,", "7,u1", true},
        {"u1-7,u12-7", "u12-7,", false},  // the last member has no comma yet
        {"u1-7,u12-7", "12-7", true},
        {"", "u1-7,", false},
        {"", "", true},
        {"a,b,", ",", true},
        {"ab", ",", false},
        {"x-2,3,", "3,", true},  // a member holding a comma
        {"x-2,3,", "2,", true},
    };
    for (const LookupCase& c : cases) {
        MemberIndex index;
        EXPECT_EQ(list_contains(index, c.text, c.item), c.found) << c.text << " / " << c.item;
    }
}

// The index follows a list that grows, and starts again on one made anew.
TEST(MemberLookup, FollowsAGrowingListAndANewOne) {
    std::mt19937 rng(7);
    const std::string alphabet = "ab-,";
    auto word = [&](int max) {
        std::string w;
        for (int n = std::uniform_int_distribution<int>(0, max)(rng); n > 0; --n)
            w += alphabet[std::uniform_int_distribution<int>(0, 3)(rng)];
        return w;
    };
    for (int round = 0; round < 50; ++round) {
        MemberIndex index;
        std::string text;
        for (int step = 0; step < 40; ++step) {
            if (step == 20) text = word(6);  // made anew
            text += word(5);
            for (int q = 0; q < 5; ++q) {
                std::string item = word(4) + ",";
                ASSERT_EQ(list_contains(index, text, item), contains(text, item))
                    << text << " / " << item;
            }
        }
    }
}

}  // namespace
}  // namespace pavo
