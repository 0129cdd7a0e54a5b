// SPDX-License-Identifier: MIT
#include "cli/run_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/command.h"

namespace pavo {
namespace {

struct Told {
    platform::ScriptConsole console;
    platform::FixedClock clock;
    platform::Allocator allocator;
    platform::Platform platform{console, clock, allocator};
    Options options;
    design::Design design;
    OutputContext ctx{platform, options, design};
};

TEST(TellSummarised, ShowsTheFirstOfAKindAndCountsTheRest) {
    Told t;
    std::vector<KindedMessage> messages;
    for (int i = 0; i < 8; ++i) messages.push_back({"pad", "pad " + std::to_string(i)});
    messages.push_back({"other", "alone"});
    tell_summarised(t.ctx, messages, "all kept");
    EXPECT_EQ(t.console.notes,
              "pavo: pad 0\npavo: pad 1\npavo: pad 2\npavo: pad 3\npavo: pad 4\npavo: alone\n"
              "pavo: ... and 3 more like the above (pad); all kept\n");
}

TEST(WarningKind, KeepsTheWordsAndStarsTheNames) {
    EXPECT_EQ(warning_kind("pad u1-3 is in the nets CLK and def2"), "pad * is in the nets * and *");
    EXPECT_EQ(warning_kind("pad u7-1 is in the nets D0 and D1"), "pad * is in the nets * and *");
}

TEST(NearMisses, FindsNamesALetterApartOrWithTheExtensionTwice) {
    test::ScratchDir dir("pavo-near");
    for (const char* name : {"AMPp1.pic", "AMPp2.pic", "other.pic", "AMPp1.txt"})
        test::write_text_file(dir.path() / name, "");
    const std::string folder = dir.path().string();
    using Names = std::vector<std::string>;
    EXPECT_EQ(near_misses(folder, "AMPPp1.pic"), (Names{"AMPp1.pic"}));
    EXPECT_EQ(near_misses(folder, "AMPP1.PIC.pic"), (Names{"AMPp1.pic"}));
    // The other pages of the series are no near misses.
    EXPECT_EQ(near_misses(folder, "AMPp3.pic"), Names{});
    EXPECT_EQ(near_misses(folder, "ZZZZ.pic"), Names{});
}

}  // namespace
}  // namespace pavo
