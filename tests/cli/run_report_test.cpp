// SPDX-License-Identifier: MIT
#include "cli/run_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/outputs.h"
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
    // Blanks: an empty word is a name too; a last blank begins no word.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" ", "*"},
        {"a  b", "a * b"},
        {"ab ", "ab"},
        {"ab  ", "ab *"},
        {" lead", "* lead"},
        {"net x: Ab, c", "net x: * c"},
    };
    for (const auto& [message, kind] : cases) EXPECT_EQ(warning_kind(message), kind) << message;
}

// --check lists at most 20000 findings on standard error, then says how many
// more the report holds; the count line follows as ever.
TEST(CheckListing, StopsAtTwentyThousandFindingsAndCountsTheRest) {
    Told t;
    t.options.check = true;
    design::Design& d = t.design;
    d.name = "BIG";
    design::Page page;
    page.number = 1;
    page.file_name = "BIGp1";
    page.loaded = page.complete = true;
    d.pages.push_back(page);
    design::Instance in;
    in.page = 0;
    in.designator = "u1";
    in.traced = true;
    for (int i = 0; i < 20005; ++i) {
        design::Pin pin;
        pin.instance = 0;
        pin.item = std::to_string(i + 1);
        // Apart from each other, on a grid of 100 columns.
        const auto x = static_cast<std::int16_t>(i % 100 * 20),
                   y = static_cast<std::int16_t>(i / 100 * 20);
        pin.placed = {x, y, static_cast<std::int16_t>(x + 10), y};
        in.pins.push_back(i);
        d.pins.push_back(pin);
    }
    d.instances.push_back(in);
    d.pages[0].instances = {0};
    run_checks(t.ctx);
    ASSERT_GT(t.ctx.findings.size(), 20000u);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = t.console.notes.find('\n', at)) != std::string::npos;
         at = end + 1)
        lines.push_back(t.console.notes.substr(at, end - at));
    ASSERT_EQ(lines.size(), 20002u);
    EXPECT_EQ(lines[19999].rfind("page 1 (", 0), 0u) << lines[19999];
    EXPECT_EQ(lines[20000], "pavo: check: " + std::to_string(t.ctx.findings.size() - 20000) +
                                " more findings not listed here (at most 20000 are); every one "
                                "is in --check-report");
    EXPECT_EQ(lines[20001].rfind("pavo: check: ", 0), 0u) << lines[20001];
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
