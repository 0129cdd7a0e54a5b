// SPDX-License-Identifier: MIT
// --svg and --html in whole runs, in-process.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/pavo.h"
#include "cli/pavo_main.h"
#include "export/svg/svg_page.h"
#include "export/svg/svg_text.h"
#include "support/design.h"
#include "support/picture_designs.h"
#include "support/test_run.h"

namespace pavo {
namespace {

namespace fs = std::filesystem;

// What one run leaves behind for comparison: its status, the text it put on the console, and the
// notes, which the tests treat as standard error.
struct Outcome {
    int status = -1;
    std::string console;
    std::string notes;
};

// Runs the program in-process on a fresh platform, with `input` as the answers typed at the
// console, and copies the results out before that platform is destroyed.
Outcome run_main(const std::vector<std::string>& args, const std::string& input = "") {
    testing::TestRun t(input);
    // The same clock reading for every run, so that two runs compared text for text cannot differ
    // by the time.
    t.clock.reading = {9, 5, 0, 0, 22, 12, 2026, 2};
    Outcome o;
    o.status = pavo_main(t.platform, args);
    o.console = t.console.output;
    o.notes = t.console.notes;
    return o;
}

// A wire labelled CLK running to a gate. The third number of the part line gives the designator:
// 64 makes u1.
const char* const TWO_PAGES_P1 = R"(
version 3
line 40 100 180 100
text 60 96 "CLK"
part 200 100 64 "u:GATE"
)";
// The same drawing with 128 for the part, which makes u2, so the two pages share the net CLK
// without repeating a designator.
const char* const TWO_PAGES_P2 = R"(
version 3
line 40 100 180 100
text 60 96 "CLK"
part 200 100 128 "u:GATE"
)";
// Four segments that come back to 180 100, where the first began: a trace along them finds no end,
// which is the net error the tests below need.
const char* const LOOP_PAGE = R"(
version 3
line 180 100 140 100
line 140 100 140 60
line 140 60 180 60
line 180 60 180 100
part 200 100 64 "u:GATE"
)";

// The run without pictures is the baseline: asking for pictures may change neither the console,
// the status nor the notes. The answer "1 3" takes in a third page that is never written, so the
// missing page is covered too.
TEST(PicturesOutput, OneSvgPerPageReadAndConsoleUnchanged) {
    testing::Design d;
    d.page("BOARDp1", TWO_PAGES_P1);
    d.page("BOARDp2", TWO_PAGES_P2);
    d.part("GATE", testing::GATE_PART);
    const std::string root = d.dir() + "/BOARDp1";
    const Outcome plain = run_main({root, "p", d.lib_dir()}, "1 3\n");
    const std::string svg = d.dir() + "/pictures";
    const std::string html = d.dir() + "/view.html";
    const Outcome drawn = run_main({"--svg", svg, "--html", html, root, "p", d.lib_dir()}, "1 3\n");
    EXPECT_EQ(plain.console, drawn.console);
    EXPECT_EQ(plain.status, drawn.status);
    EXPECT_EQ(plain.notes, drawn.notes);
    for (const char* page : {"BOARDp1", "BOARDp2"}) {
        const std::string text = testing::read_file(svg + "/" + page + ".svg");
        std::string why;
        EXPECT_TRUE(testing::well_formed(text, &why)) << page << ": " << why;
        EXPECT_NE(std::string::npos, text.find("data-net=\"CLK\"")) << page;
    }
    // Page 3 could not be opened: no picture of it, but the viewer says so.
    EXPECT_FALSE(fs::exists(svg + "/BOARDp3.svg"));
    const std::string viewer = testing::read_file(html);
    EXPECT_NE(std::string::npos, viewer.find("BOARDp3.pic could not be opened."));
    // Only the pictures and their manifest in the folder, and no temporary
    // folder beside it.
    EXPECT_EQ(testing::list_dir(svg),
              (std::vector<std::string>{".pavo-manifest", "BOARDp1.svg", "BOARDp2.svg"}));
    // The manifest's name also starts with a dot, but it lies inside the pictures folder, so it
    // does not show up in this listing.
    for (const std::string& name : testing::list_dir(d.dir()))
        EXPECT_NE(name[0], '.') << name << " left beside the folder";
}

// With the viewer, each page is drawn once for both outputs; a viewer that
// cannot be written leaves the pages to be drawn for the folder alone. The
// page files are the same bytes every way.
TEST(PicturesOutput, PageFilesAreTheSameDrawnWithTheViewerOrAlone) {
    testing::Design d;
    d.page("BOARDp1", TWO_PAGES_P1);
    d.page("BOARDp2", TWO_PAGES_P2);
    d.part("GATE", testing::GATE_PART);
    const std::string root = d.dir() + "/BOARDp1";
    const std::string alone = d.dir() + "/alone", with = d.dir() + "/with",
                      failed = d.dir() + "/failed";
    run_main({"--svg", alone, root, "p", d.lib_dir()}, "1 3\n");
    run_main({"--svg", with, "--html", d.dir() + "/view.html", root, "p", d.lib_dir()}, "1 3\n");
    // The folder "no" is never made, so the viewer fails while the pictures folder beside it can
    // still be written.
    const Outcome o = run_main(
        {"--svg", failed, "--html", d.dir() + "/no/view.html", root, "p", d.lib_dir()}, "1 3\n");
    EXPECT_NE(std::string::npos, o.notes.find("cannot write " + d.dir() + "/no/view.html"));
    for (const char* page : {"BOARDp1.svg", "BOARDp2.svg"}) {
        const std::string own = testing::read_file(alone + "/" + page);
        // Stops here if the reference page lacks its net; otherwise three empty or missing files
        // would compare as equal.
        ASSERT_NE(std::string::npos, own.find("data-net=\"CLK\"")) << page;
        EXPECT_EQ(own, testing::read_file(with + "/" + page)) << page;
        EXPECT_EQ(own, testing::read_file(failed + "/" + page)) << page;
    }
    // Compares names only, the manifest's included: a failed viewer must neither drop a file from
    // the folder nor add one.
    EXPECT_EQ(testing::list_dir(alone), testing::list_dir(with));
    EXPECT_EQ(testing::list_dir(alone), testing::list_dir(failed));
}

TEST(PicturesOutput, NetErrorPageIsDrawnAndNamedOnStandardError) {
    testing::Design d;
    d.page("LOOP", LOOP_PAGE);
    d.part("GATE", testing::GATE_PART);
    // The root is given in lower case although the page is stored as LOOP; the note and the
    // picture both carry the upper-case name.
    const std::string root = d.dir() + "/loop";
    const Outcome plain = run_main({root, "p", d.lib_dir()});
    const std::string svg = d.dir() + "/svg";
    const Outcome drawn = run_main({"--svg", svg, root, "p", d.lib_dir()});
    EXPECT_EQ(plain.console, drawn.console);
    EXPECT_EQ(plain.status, drawn.status);
    // The whole text is compared, so this one line is the only thing the option may add to the
    // notes.
    EXPECT_EQ(plain.notes + "pavo: the net error is drawn in " + svg + "/LOOP.svg\n", drawn.notes);
    const std::string text = testing::read_file(svg + "/LOOP.svg");
    EXPECT_NE(std::string::npos, text.find("data-start=\"u1-1\""));
    EXPECT_NE(std::string::npos, text.find("class=\"pv-start\" data-member=\"u1-1\""));
    EXPECT_NE(std::string::npos, text.find("The trace from pin u1-1 did not end"));
}

TEST(PicturesOutput, FolderThatCannotBeMadeFailsTheRunWithAReasonLikeEveryOutput) {
    testing::Design d;
    d.page("LOOP", LOOP_PAGE);
    d.part("GATE", testing::GATE_PART);
    // An ordinary file stands where the parent folder should be, so no folder can be made below it
    // whatever rights the test runs with.
    const std::string blocker = d.dir() + "/file";
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    const Outcome o = run_main({"--svg", blocker + "/svg", d.dir() + "/loop", "p", d.lib_dir()});
    EXPECT_NE(std::string::npos, o.notes.find("--svg: cannot write the folder " + blocker +
                                              "/svg: " + blocker + " is not a folder"));
    EXPECT_EQ(3, o.status);  // the net error's status stays first
    // A missing parent folder is made for no output, file or folder.
    const std::string missing = d.dir() + "/no/such";
    // Both outputs point into the same missing folder, and both must be reported: the first
    // failure may not hide the second.
    const Outcome both = run_main({"--html", missing + "/view.html", "--svg", missing + "/svg",
                                   d.dir() + "/loop", "p", d.lib_dir()});
    EXPECT_NE(std::string::npos,
              both.notes.find("cannot write " + missing + "/view.html: the folder " + missing +
                              " does not exist"));
    EXPECT_NE(std::string::npos,
              both.notes.find("cannot write the folder " + missing + "/svg: the folder " + missing +
                              " does not exist"));
    // Looks at the upper of the two missing levels, so it also catches a run that made only part
    // of the path.
    EXPECT_FALSE(fs::exists(d.dir() + "/no"));
}

// Generated pages, intact and damaged: every page read gets a well-formed
// picture whose net groups hold the net's lines and member pins.
TEST(PicturesOutput, GeneratedPagesDrawEveryNetAndSurviveDamage) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Seeds 3, 6, 9 and 12 get damage 40; the other eight pages stay intact.
        const int damage = seed % 3 == 0 ? 40 : 0;
        testing::Design d;
        d.page("GEN", testing::generated_page(seed, 12, damage));
        d.part("GATE", testing::GATE_PART);
        testing::TestRun t;
        t.clock.reading = {9, 5, 0, 0, 22, 12, 2026, 2};
        // Calls the netlister directly because the checks below need the design itself, which a
        // run through pavo_main does not hand back.
        RunOutcome outcome = run_netlister(t.platform, {d.dir() + "/gen", "p", d.lib_dir()});
        ASSERT_EQ(1u, outcome.design.pages.size());
        std::ostringstream out;
        svg::write_page_svg(outcome.design, 0, svg::PageOptions{}, out);
        const std::string svg = out.str();
        std::string why;
        ASSERT_TRUE(testing::well_formed(svg, &why)) << why;
        for (const design::Net& net : outcome.design.nets) {
            // The quote after the name ends the attribute's value, so a net N1 does not match the
            // group of N10. The name is escaped first, as it would be in the picture.
            const std::string group =
                testing::element_with(svg, "data-net=\"" + svg::xml_text(net.name) + "\" stroke");
            ASSERT_FALSE(group.empty()) << net.name;
            // Blanks on both sides make the search match whole numbers: with slots "3 14" the text
            // is " 3 14 ", in which " 4 " is not found.
            std::string slots = " ";
            for (const std::string& path : testing::tags(group, "path"))
                slots += testing::attribute(path, "data-slots") + " ";
            // Checks one direction only: each line of the net must be in its group, but extra
            // slots in the group go unnoticed.
            for (const design::NetLines& lines : net.lines)
                for (int slot : lines.slots)
                    EXPECT_NE(std::string::npos, slots.find(" " + std::to_string(slot) + " "))
                        << net.name << " line " << slot;
            for (const design::Member& m : net.members) {
                // Members of other kinds are passed over; only pins are looked up by their text.
                if (m.kind != design::MemberKind::pin) continue;
                EXPECT_NE(std::string::npos,
                          group.find("data-member=\"" + svg::xml_text(m.text) + "\""))
                    << net.name << " " << m.text;
            }
        }
        // A damaged page may end up with no nets at all. On an intact page that would mean the
        // loop above had checked nothing, so it fails.
        if (damage == 0) {
            EXPECT_FALSE(outcome.design.nets.empty());
        }
    }
}

}  // namespace
}  // namespace pavo
