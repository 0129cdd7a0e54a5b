// SPDX-License-Identifier: MIT
// The export options on the real pavo binary with the example design RADIO
// and its parts map (examples/radio/parts.toml): pcb-rnd imports the tEDAx
// and the KiCad netlist and must find the nets of RADIO.net on the board; the
// JSON validates against docs/design.schema.json; a bad map ends the run with
// status 2 before anything is written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.h"
#include "support/export_designs.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;
using pavo::test::shell_quote;

const fs::path RADIO = fs::path(PAVO_EXAMPLES_DIR) / "radio";
const fs::path SCHEMA = fs::path(PAVO_EXAMPLES_DIR).parent_path() / "docs" / "design.schema.json";

class ExampleExports : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pavo::test::build_design(PICTOOL_BINARY, RADIO, dir)); }
    void TearDown() override {
        if (HasFailure()) scratch.keep();
    }

    // Runs pavo in the work folder with the page answers piped in; returns
    // the exit status.
    int pavo(const std::string& options) { return pavo_line(options + " RADIOp1 p lib"); }
    int pavo_line(const std::string& line) {
        const std::string command = "cd " + shell_quote(dir.string()) + " && printf '1 2\\n' | " +
                                    shell_quote(PAVO_BINARY) + " " + line +
                                    " >console.out 2>console.err";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string all_exports(const std::string& map) const {
        return "--parts " + shell_quote(map) +
               " --kicad RADIO.kicad --tedax RADIO.tdx --json RADIO.json --bom RADIO.csv";
    }

    pavo::test::ScratchDir scratch{"pavo-exports"};
    fs::path dir = scratch.path();
};

TEST_F(ExampleExports, OptionsAfterTheArgumentsAreTaken) {
    ASSERT_EQ(pavo_line("RADIOp1 --kicad before.kicad p lib --json after.json -q --parts " +
                        shell_quote((RADIO / "parts.toml").string())),
              0);
    EXPECT_EQ(read_text(dir / "console.out"), "");
    EXPECT_EQ(read_text(dir / "console.err"), "");
    EXPECT_TRUE(fs::is_regular_file(dir / "before.kicad"));
    EXPECT_TRUE(fs::is_regular_file(dir / "after.json"));
}

TEST_F(ExampleExports, BoardExportsThatCannotServeAreSaidOnceAndFailAStrictRun) {
    // Without a map no part has a footprint: said once, for both netlists.
    ASSERT_EQ(pavo("--kicad RADIO.kicad --tedax RADIO.tdx"), 0);
    const std::string err = read_text(dir / "console.err");
    EXPECT_EQ(err,
              "pavo: --kicad and --tedax: 7 parts have no footprint (u1, r1, c1, s1, r2, r3, d1): "
              "a board tool imports no part without one; give footprints in a parts "
              "map (--parts FILE, see docs/parts-map.md)\n");
    EXPECT_EQ(pavo("--strict --kicad RADIO.kicad"), 4);
    // A type misspelt in the map leaves its part without a footprint.
    std::string map = read_text(RADIO / "parts.toml");
    map.replace(map.find("[types.7400]"), 12, "[types.7040]");
    std::ofstream(dir / "typo.toml", std::ios::binary) << map;
    EXPECT_EQ(pavo("--strict --parts typo.toml --bom RADIO.csv"), 4);
    EXPECT_NE(read_text(dir / "console.err").find("parts map typo.toml: the type 7040"),
              std::string::npos)
        << read_text(dir / "console.err");
    EXPECT_EQ(pavo("--parts typo.toml --bom RADIO.csv"), 0);
}

TEST_F(ExampleExports, PcbRndFindsTheNetsOfTheNetlistFromBothNetlists) {
    ASSERT_EQ(pavo(all_exports((RADIO / "parts.toml").string())), 0);
    EXPECT_EQ(read_text(dir / "console.err"), "");  // the example's map fits the drawing
    const PadNets expected = as_ipc_holds(
        nets_of_netlist(read_text(dir / "RADIO.net"), {{"d", {{"A", "1"}, {"K", "2"}}}}));
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(expected.at("def4"), (std::set<std::string>{"r3-2", "d1-1"}));
    if (!program_available("pcb-rnd")) GTEST_SKIP() << "pcb-rnd is not installed";
    for (const auto& [importer, file] :
         {std::pair{"tEDAx", "RADIO.tdx"}, {"eeschema", "RADIO.kicad"}}) {
        std::string log;
        const std::string ipc = pcb_rnd_connectivity(dir, importer, file, log);
        ASSERT_FALSE(ipc.empty()) << importer << ": " << log;
        EXPECT_EQ(nets_of_ipc(ipc), expected) << importer << ": " << log;
    }
}

TEST_F(ExampleExports, PartsListAndJson) {
    ASSERT_EQ(pavo(all_exports((RADIO / "parts.toml").string())), 0);
    EXPECT_EQ(read_text(dir / "RADIO.csv"),
              "Quantity,Designators,Value,Footprint\r\n"
              "1,c1,100n,rcy(200)\r\n"
              "1,d1,red,LED5\r\n"
              "1,r1,10k,acy(400)\r\n"
              "2,r2 r3,1k,acy(400)\r\n"
              "1,s1,Morse key,\"connector(2,1)\"\r\n"
              "1,u1,7400,dip(14)\r\n");
    if (std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with jsonschema is not installed";
    const std::string command =
        "python3 -c 'import json,sys,jsonschema; "
        "jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))"
        ".validate(json.load(open(sys.argv[2])))' " +
        shell_quote(SCHEMA.string()) + " " + shell_quote((dir / "RADIO.json").string());
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(ExampleExports, BadMapIsStatusTwoWithFileLineAndReasonAndNothingWritten) {
    const fs::path map = dir / "bad.toml";
    std::ofstream(map) << "version = 1\n[types.LED]\npads = { A = 1, K = }\n";
    EXPECT_EQ(pavo(all_exports(map.string())), 2);
    const std::string err = read_text(dir / "console.err");
    EXPECT_EQ(err.rfind("pavo: bad parts map: " + map.string() + ":3: ", 0), 0u) << err;
    EXPECT_EQ(read_text(dir / "console.out"), "");
    for (const char* name :
         {"RADIO.net", "RADIO.ref", "RADIO.kicad", "RADIO.tdx", "RADIO.json", "RADIO.csv"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
}

}  // namespace
}  // namespace pavo::testing
