// SPDX-License-Identifier: MIT
// Whole runs with the export options: what is written, what is said on
// standard error, and the exit status, for good and bad inputs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/pavo_main.h"
#include "support/design.h"
#include "support/export_designs.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;

// A page with gate u1: pin 1 on a wire labelled "in|put" ("in put"), pin 4 on
// a wire labelled with a quote.
const char* const PAGE = R"(
version 3
line 160 100 180 100
text 162 96 "in|put"
line 240 100 260 100
text 242 96 "say\"hi\""
part 200 100 64 "u:GATE"
)";

// u1 pin 1 ends on a closed square of wires that carries no name: the run
// ends on a net error.
const char* const LOOP_PAGE = R"(
version 3
line 180 100 140 100
line 140 100 140 60
line 140 60 180 60
line 180 60 180 100
part 200 100 64 "u:GATE"
)";

struct Outcome {
    int status = -1;
    std::string console, notes;
};

class ExportOptions : public ::testing::Test {
  protected:
    std::string at(const std::string& name) const { return design.dir() + "/" + name; }
    bool exists(const std::string& name) const { return fs::exists(at(name)); }
    std::string read(const std::string& name) const { return read_text(at(name)); }

    Outcome run(std::vector<std::string> options, const std::string& root = "BOARD") {
        options.insert(options.end(), {at(root), "p", design.lib_dir()});
        TestRun t;
        Outcome r;
        r.status = pavo_main(t.platform, options);
        r.console = t.console.output;
        r.notes = t.console.notes;
        return r;
    }
    std::vector<std::string> all_exports() const {
        return {"--kicad", at("out.kicad"), "--tedax", at("out.tdx"),
                "--json",  at("out.json"),  "--bom",   at("out.csv")};
    }
    std::vector<std::string> with_map(const std::string& toml) {
        std::vector<std::string> o = all_exports();
        o.insert(o.begin(), {"--parts", at("map.toml")});
        std::ofstream(at("map.toml")) << toml;
        return o;
    }

    Design design;
};

TEST_F(ExportOptions, WritesEveryExportAfterTheLegacyFiles) {
    design.page("BOARD", PAGE);
    design.part("GATE", GATE_PART);
    const Outcome r = run(with_map("[types.GATE]\nfootprint = \"dip(14)\"\n"));
    EXPECT_EQ(r.status, 0) << r.notes;
    EXPECT_EQ(r.notes, "");
    EXPECT_TRUE(exists("BOARD.net"));
    EXPECT_TRUE(exists("BOARD.ref"));
    EXPECT_NE(read("out.kicad").find("(name \"say\\\"hi\\\"\")"), std::string::npos);
    EXPECT_NE(read("out.tdx").find("conn in\\ put u1 1\n"), std::string::npos);
    EXPECT_EQ(read("out.csv"), "Quantity,Designators,Value,Footprint\r\n1,u1,GATE,dip(14)\r\n");
    const auto j = nlohmann::json::parse(read("out.json"));
    EXPECT_EQ(j["version"], 2);
    EXPECT_EQ(j["nets"][0]["name"], "in put");
}

// Two gates of one part type share one drawing in the JSON; each instance
// names it by index, and it is the unit's drawing with its pins.
TEST_F(ExportOptions, JsonKeepsEachPartDrawingOnce) {
    design.page("BOARD", std::string(PAGE) + "part 400 100 64 \"u:GATE\"\n");
    design.part("GATE", GATE_PART);
    const Outcome r = run({"--json", at("out.json")});
    ASSERT_EQ(r.status, 0) << r.notes;
    const auto j = nlohmann::json::parse(read("out.json"));
    ASSERT_EQ(j["instances"].size(), 2u);
    ASSERT_EQ(j["drawings"].size(), 1u);
    EXPECT_EQ(j["instances"][0]["drawing"], 0);
    EXPECT_EQ(j["instances"][1]["drawing"], 0);
    int pins = 0;
    for (const auto& e : j["drawings"][0]) pins += e["kind"] == 99;
    EXPECT_EQ(pins, static_cast<int>(j["instances"][0]["pins"].size()));
}

TEST_F(ExportOptions, BadMapEndsTheRunBeforeAnythingIsWritten) {
    design.page("BOARD", PAGE);
    design.part("GATE", GATE_PART);
    const Outcome r = run(with_map("[types.GATE]\nfootprint = \"dip(14)\"\npads = 7\n"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.notes,
              "pavo: bad parts map: " + at("map.toml") + ":3: types.GATE.pads must be a table\n");
    EXPECT_EQ(r.console, "");
    for (const char* name :
         {"BOARD.net", "BOARD.ref", "out.kicad", "out.tdx", "out.json", "out.csv"})
        EXPECT_FALSE(exists(name)) << name;
}

// A map is read only from a regular file of at most 4 MiB, opened without
// blocking: a FIFO without a writer, a device or a huge file is named with
// the reason, status 2, before the run.
TEST_F(ExportOptions, MapThatIsNotARegularFileOfReasonableSizeIsAnError) {
    design.page("BOARD", PAGE);
    design.part("GATE", GATE_PART);
    fs::create_directory(at("folder.toml"));
    ASSERT_EQ(::mkfifo(at("fifo.toml").c_str(), 0600), 0);
    std::ofstream(at("huge.toml")) << "# " << std::string(4 * 1024 * 1024, 'x') << "\n";
    struct Case {
        std::string map;
        std::string reason;
    };
    const Case cases[] = {
        {at("nowhere.toml"), "No such file or directory"},
        {at("folder.toml"), "it is a folder"},
        {at("fifo.toml"), "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {at("huge.toml"), "it is larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> o = all_exports();
        o.insert(o.begin(), {"--parts", c.map});
        const Outcome r = run(o);
        EXPECT_EQ(r.status, 2) << c.map;
        EXPECT_EQ(r.notes, "pavo: cannot read the parts map " + c.map + ": " + c.reason + "\n");
        EXPECT_FALSE(exists("BOARD.net")) << c.map;
    }
}

TEST_F(ExportOptions, MapEntriesThatMatchNothingAreWarnings) {
    design.page("BOARD", PAGE);
    design.part("GATE", GATE_PART);
    const Outcome r =
        run(with_map("[designators.u7]\nvalue = \"x\"\n"
                     "[types.GATE]\npads = { 1 = \"1\" }\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.notes.find("pavo: warning: parts map " + at("map.toml") +
                           ": the designator u7 matches no part of the drawing\n"),
              std::string::npos)
        << r.notes;
    EXPECT_NE(r.notes.find("pavo: warning: parts map: pin u1-4 of u1 (GATE) has no pad in the map"),
              std::string::npos)
        << r.notes;
    EXPECT_TRUE(exists("out.kicad"));
}

TEST_F(ExportOptions, JsonStaysValidWhenTheMapsFileNameIsNotUtf8) {
    design.page("BOARD", PAGE);
    design.part("GATE", GATE_PART);
    const std::string map = at("m\xFF.toml");
    std::ofstream(map) << "[designators.q1]\nvalue = \"x\"\n";  // a warning naming the file
    const Outcome r = run({"--parts", map, "--json", at("out.json")});
    EXPECT_EQ(r.status, 0) << r.notes;
    const auto j = nlohmann::json::parse(read("out.json"));
    ASSERT_EQ(j["board"]["warnings"].size(), 1u);
    EXPECT_NE(j["board"]["warnings"][0].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(ExportOptions, FatalRunWritesOnlyTheJsonWithTheConditionThatEndedIt) {
    design.page("BOARD", LOOP_PAGE);
    design.part("GATE", GATE_PART);
    // A map that would give warnings: nothing is said about exports not written.
    std::vector<std::string> o =
        with_map("[types.GATE]\nfootprint = \"DIP14\"\npads = { 9 = \"9\" }\n");
    o.insert(o.end(), {"--lepton", at("lepton")});
    const Outcome r = run(o);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.notes.find("warning:"), std::string::npos) << r.notes;
    // The whole reason, not its first line alone.
    EXPECT_NE(r.notes.find("--lepton: nothing written, the run ended early: Net error----check "
                           "schematic near pin u1-1, for error: a) no connector dot at line "
                           "junction b) break in line c) line too small (less than 2 screen "
                           "pixels) You may want to re-draw this net!\n"),
              std::string::npos)
        << r.notes;
    EXPECT_NE(r.notes.find("the run did not finish: no KiCad, tEDAx or parts list written"),
              std::string::npos)
        << r.notes;
    for (const char* name : {"out.kicad", "out.tdx", "out.csv"}) EXPECT_FALSE(exists(name)) << name;
    const auto j = nlohmann::json::parse(read("out.json"));
    EXPECT_TRUE(j["fatal"]["ended"].get<bool>());
    EXPECT_TRUE(j["fatal"]["net_error"].get<bool>());
    EXPECT_EQ(j["fatal"]["status"], 3);
    EXPECT_EQ(j["fatal"]["start_pin"], "u1-1");
}

TEST_F(ExportOptions, EmptyDesignGivesEmptyButWholeExports) {
    design.page("BOARD", "version 3\n");
    const Outcome r = run(all_exports());
    EXPECT_EQ(r.status, 0) << r.notes;
    const std::string kicad = read("out.kicad");
    EXPECT_EQ(kicad.substr(kicad.size() - 25), "  (components)\n  (nets))\n") << kicad;
    EXPECT_EQ(read("out.tdx").substr(read("out.tdx").size() - 12), "end netlist\n");
    EXPECT_EQ(read("out.csv"), "Quantity,Designators,Value,Footprint\r\n");
}

TEST_F(ExportOptions, AnOutputThatCannotBeWrittenFailsTheRunButNotTheOthers) {
    design.page("BOARD", PAGE);
    design.part("GATE", GATE_PART);
    const Outcome r = run({"--kicad", at("no/such/folder/out.kicad"), "--bom", at("out.csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.notes.find("cannot write " + at("no/such/folder/out.kicad")), std::string::npos);
    EXPECT_TRUE(exists("out.csv"));
}

}  // namespace
}  // namespace pavo::testing
