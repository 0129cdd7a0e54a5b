// SPDX-License-Identifier: MIT
// --compare on the example design against the boards that pcb-rnd and KiCad
// made from it (tests/inputs/fixtures), untouched and with planted edits: a
// cut, a join, two pads swapped, a part dropped, a net renamed. Each edit is
// reported exactly, at its place on the drawing, and nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/pavo_main.h"
#include "pictext/picture_text.h"
#include "support/command.h"
#include "support/test_run.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path RADIO = fs::path(PAVO_EXAMPLES_DIR) / "radio";
const fs::path FIXTURES = fs::path(PAVO_TESTS_DIR) / "inputs" / "fixtures";
const fs::path SCHEMA =
    fs::path(PAVO_EXAMPLES_DIR).parent_path() / "docs" / "compare-report.schema.json";

using Edit = std::function<std::string(const std::string&)>;

// IPC-D-356 test records with this designator and pad get the net `name`.
Edit rename_pads(std::vector<std::pair<std::string, std::string>> pads, std::string name) {
    return [pads, name](const std::string& text) {
        std::istringstream in(text);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            for (const auto& [designator, pad] : pads) {
                if (line.rfind("317", 0) != 0 || line.size() < 31) continue;
                std::string d = line.substr(20, 6), p = line.substr(27, 4);
                while (!d.empty() && d.back() == ' ') d.pop_back();
                while (!p.empty() && p.back() == ' ') p.pop_back();
                if (d == designator && p == pad)
                    line = line.substr(0, 3) + (name + std::string(14, ' ')).substr(0, 14) +
                           line.substr(17);
            }
            out += line + "\n";
        }
        return out;
    };
}

Edit drop_lines_with(std::string word) {
    return [word](const std::string& text) {
        std::istringstream in(text);
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.find(word) == std::string::npos) out += line + "\n";
        return out;
    };
}

Edit replace_all(std::string from, std::string to) {
    return [from, to](std::string text) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
}

class ExampleCompare : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* page : {"RADIOp1", "RADIOp2"})
            dir.write(std::string(page) + ".pic",
                      build_picture(test::read_text_file(RADIO / (std::string(page) + ".txt"))));
        for (const auto& entry : fs::directory_iterator(RADIO / "lib"))
            if (entry.path().extension() == ".txt")
                dir.write("lib/" + entry.path().stem().string() + ".pic",
                          build_picture(test::read_text_file(entry.path())));
    }

    // Runs the example with its parts map and `options`; stderr in `notes`.
    int run(std::vector<std::string> options) {
        TestRun t("1 2\n");
        std::vector<std::string> args = {"-q", "--parts", (RADIO / "parts.toml").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {dir.str() + "/RADIOp1", "p", dir.str() + "/lib"});
        const int status = pavo_main(t.platform, args);
        notes = t.console.notes;
        output = t.console.output;
        return status;
    }

    std::string board(const std::string& fixture, const Edit& edit = nullptr) {
        std::string text = test::read_text_file(FIXTURES / fixture);
        if (edit) text = edit(text);
        return dir.write("board-" + fixture, text);
    }

    TempDir dir;
    std::string notes, output;
};

TEST_F(ExampleCompare, TheBoardsMadeFromItMatch) {
    for (const char* file :
         {"radio-pcb-rnd.ipc", "radio-kicad.d356", "radio-fab.ipc", "radio-pcb-rnd.kicad_pcb",
          "radio.kicad", "radio-kicad-e.net", "radio.tdx"}) {
        EXPECT_EQ(run({"--compare", board(file)}), 0) << file << "\n" << notes << output;
        EXPECT_NE(notes.find(": matches the drawing (7 parts, 26 pads)"), std::string::npos)
            << file << "\n"
            << notes;
        EXPECT_EQ(notes.find("difference"), std::string::npos) << notes;
    }
}

// A board edit given the case the board's writer spells net names in.
using CasedEdit = std::function<std::string(const std::string&, bool upper)>;

std::string cased(std::string name, bool upper) {
    if (upper)
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

TEST_F(ExampleCompare, KiCadsOwnNetlistOfTheConvertedSchematicMatches) {
    // A version E netlist as KiCad 9 writes it: sheet paths before local
    // names ("/RADIOp1/KEY"), the LED's pins by their numbers A and K (the
    // parts map gives the pads 1 and 2).
    if (!test::have_program("kicad-cli")) GTEST_SKIP() << "kicad-cli is not installed";
    ASSERT_EQ(run({"--kicad-sch", dir.str() + "/ksch"}), 0) << notes;
    const test::CommandResult made = test::run_command(
        "kicad-cli sch export netlist -o radio-e.net ksch/RADIO.kicad_sch", dir.path());
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_EQ(run({"--compare", dir.str() + "/radio-e.net"}), 0) << notes;
    EXPECT_NE(notes.find("(KiCad netlist, version E): matches the drawing (7 parts, 26 pads)\n"),
              std::string::npos)
        << notes;
    EXPECT_EQ(notes.find("note"), std::string::npos) << notes;
}

struct Planted {
    const char* name;
    CasedEdit edit;
    int status;
    std::string lines;  // what stderr says before the verdict line
};

TEST_F(ExampleCompare, PlantedEditsAreReportedExactlyInBothIpcDialects) {
    const std::vector<Planted> cases = {
        {"cut",
         [](const std::string& t, bool upper) {
             return rename_pads({{"u1", "4"}, {"u1", "5"}}, cased("def1_cut", upper))(t);
         },
         6,
         "page 1 (340,190): split: net def1 is 2 nets on the board: u1-3y r1-2 (board net def1) "
         "| u1-4a u1-5b (board net def1_cut)\n"},
        {"join",
         [](const std::string& t, bool upper) {
             return rename_pads({{"r3", "2"}, {"d1", "1"}}, cased("def3", upper))(t);
         },
         6,
         "page 2 (520,200): joined: nets def3 and def4 are one net on the board (board net "
         "def3): u1-11y r3-1 (net def3) | r3-2 d1-A (pad 1) (net def4)\n"},
        {"swap",
         [](const std::string& t, bool upper) {
             return rename_pads({{"c1", "1"}},
                                "KEY")(rename_pads({{"u1", "2"}}, cased("def0", upper))(t));
         },
         6,
         "page 1 (150,80): swapped: pins c1-1 (net def0) and u1-2b (net KEY) are swapped on the "
         "board: c1-1 is in the board net KEY, u1-2b in the board net def0\n"},
        {"drop", [](const std::string& t, bool) { return drop_lines_with(" d1 ")(t); }, 6,
         "page 2 (540,200): part only on the drawing: part d1 (LED) is not on the board\n"},
        {"rename",
         [](const std::string& t, bool) {
             return rename_pads({{"u1", "6"}, {"u1", "9"}, {"u1", "10"}, {"c1", "2"}}, "SOUND")(t);
         },
         0, "page 1 (420,200): note: name differs: net TONE is named SOUND on the board\n"},
    };
    for (const char* fixture : {"radio-pcb-rnd.ipc", "radio-kicad.d356"})
        for (const Planted& c : cases) {
            // KiCad writes net names in capitals.
            const bool upper = std::string(fixture) == "radio-kicad.d356";
            std::string expected = c.lines;
            if (upper) {
                expected = replace_all("board net def", "board net DEF")(expected);
                expected = replace_all("DEF1_cut", "DEF1_CUT")(expected);
            }
            const Edit edit = [&c, upper](const std::string& t) { return c.edit(t, upper); };
            EXPECT_EQ(run({"--compare", board(fixture, edit)}), c.status) << c.name << notes;
            const std::size_t verdict = notes.rfind("pavo: compare: ");
            ASSERT_NE(verdict, std::string::npos) << notes;
            EXPECT_EQ(notes.substr(0, verdict), expected) << fixture << " " << c.name;
        }
}

TEST_F(ExampleCompare, OneWireCutAndTwoNetsShortedTheWorkedExample) {
    const std::string file = board("radio-pcb-rnd.ipc", [](const std::string& t) {
        return rename_pads({{"r3", "2"}, {"d1", "1"}},
                           "def3")(rename_pads({{"u1", "4"}, {"u1", "5"}}, "def1_cut")(t));
    });
    const std::string report = dir.str() + "/compare.json";
    EXPECT_EQ(run({"--compare", file, "--compare-report", report, "--svg", dir.str() + "/svg"}), 6);
    EXPECT_NE(notes.find("pavo: compare: " + file +
                         " (IPC-D-356, pcb-rnd): 2 differences (1 split, 1 joined)\n"),
              std::string::npos)
        << notes;
    const nlohmann::json j = nlohmann::json::parse(read_file(report));
    EXPECT_FALSE(j["match"].get<bool>());
    ASSERT_EQ(j["items"].size(), 2u);
    EXPECT_EQ(j["items"][0]["kind"], "split");
    EXPECT_EQ(j["items"][0]["page"], 1);
    EXPECT_EQ(j["items"][0]["groups"][1][0]["board_line"], 20);
    EXPECT_EQ(j["items"][1]["kind"], "joined");
    EXPECT_EQ(j["items"][1]["drawing_nets"], nlohmann::json::array({"def3", "def4"}));
    // The differences are marked on the pages they concern.
    EXPECT_NE(read_file(dir.path() / "svg" / "RADIOp1.svg").find("data-code=\"B501\""),
              std::string::npos);
    EXPECT_NE(read_file(dir.path() / "svg" / "RADIOp2.svg").find("data-code=\"B502\""),
              std::string::npos);
    if (!test::have_program("python3") ||
        std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with jsonschema is not installed";
    const std::string command =
        "python3 -c 'import json,sys,jsonschema; "
        "jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))"
        ".validate(json.load(open(sys.argv[2])))' " +
        test::shell_quote(SCHEMA.string()) + " " + test::shell_quote(report) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(ExampleCompare, AMalformedBoardStopsTheRunWithItsLineAndStatusTwo) {
    const std::string file = board("radio-pcb-rnd.ipc", replace_all("317def4 ", "hello   "));
    const std::string report = dir.str() + "/compare.json";
    EXPECT_EQ(run({"--compare", file, "--compare-report", report}), 2);
    EXPECT_EQ(notes.rfind("pavo: bad board file: " + file + ":30: not an IPC-D-356 record", 0), 0u)
        << notes;
    EXPECT_FALSE(fs::exists(dir.path() / "RADIO.net"));
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(run({"--compare", dir.str() + "/none.ipc"}), 2);
    EXPECT_EQ(notes, "pavo: cannot read the board file " + dir.str() +
                         "/none.ipc: No such file or directory\n");
    EXPECT_EQ(run({"--compare", dir.str()}), 2);  // a folder, read as the pages are
    EXPECT_EQ(notes.rfind("pavo: cannot read the board file " + dir.str() + ": ", 0), 0u) << notes;
    EXPECT_EQ(run({"--compare-report", report}), 2);  // a report needs a board
}

TEST_F(ExampleCompare, AnotherDesignsBoardIsSummarisedNotListed) {
    std::string text = "P  JOB   OTHER\n";
    for (int part = 1; part <= 60; ++part)
        for (int pad = 1; pad <= 8; ++pad) {
            char line[100];
            std::snprintf(line, sizeof line, "317N%-13d   Q%-5d-%-4d D0394PA00X+000100Y+002000\n",
                          (part * 8 + pad) % 97, part, pad);
            text += line;
        }
    text += "999\n";
    EXPECT_EQ(run({"--compare", dir.write("other.ipc", text)}), 6);
    EXPECT_NE(notes.find("looks like another design: it has 0 of the drawing's 7 parts"),
              std::string::npos)
        << notes;
    int lines = 0;
    for (char c : notes) lines += c == '\n';
    EXPECT_LE(lines, 8) << notes;
    EXPECT_NE(notes.find("67 differences (7 part only on the drawing, 60 part only on the board)"),
              std::string::npos)
        << notes;
}

}  // namespace
}  // namespace pavo::testing
