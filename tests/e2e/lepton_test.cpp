// SPDX-License-Identifier: MIT
// The --lepton conversion on the real binary: every end-to-end case that
// writes a netlist is converted, netlisted by lepton-netlist and exported by
// lepton-cli; the cases that write no netlist write no conversion either.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_case.h"
#include "support/command.h"
#include "support/export_designs.h"
#include "support/kicad_cli.h"
#include "support/lepton_designs.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::first_line;
using pavo::test::mask_clock;
using pavo::test::read_text_file;
using pavo::test::shell_quote;

class LeptonEndToEnd : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pavo-lepton-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path case_dir() const { return fs::path(PAVO_E2E_DIR) / GetParam(); }
    // Runs pavo in `run` with the case's arguments, options in front.
    int run_pavo(const fs::path& run, const std::string& options, std::string& console,
                 std::string& errors) {
        std::string why;
        EXPECT_TRUE(pavo::test::build_e2e_case(GetParam(), run, why)) << why;
        const fs::path input =
            fs::exists(case_dir() / "stdin") ? case_dir() / "stdin" : fs::path("/dev/null");
        const std::string command = "cd " + shell_quote(run.string()) + " && " +
                                    shell_quote(PAVO_BINARY) + " " + options +
                                    first_line(read_text_file(case_dir() / "args")) + " <" +
                                    shell_quote(input.string()) + " >console.out 2>console.err";
        const int raw = std::system(command.c_str());
        console = read_text_file(run / "console.out");
        errors = read_text_file(run / "console.err");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Runs the case plainly and with the conversion `option` into run/out;
    // returns PAVO's netlist of the converted run, "" when the case writes no
    // netlist (and then no conversion either).
    std::string convert_case(const std::string& option) {
        std::string plain_console, plain_errors, console, errors;
        const int plain = run_pavo(dir_ / "plain", "", plain_console, plain_errors);
        const int status = run_pavo(dir_ / "run", option + " out ", console, errors);
        // The option leaves the netlister's console and status as they are.
        EXPECT_EQ(status, plain);
        EXPECT_EQ(mask_clock(console), mask_clock(plain_console));
        if (!fs::exists(case_dir() / "expected.net")) {
            EXPECT_FALSE(fs::exists(dir_ / "run" / "out"))
                << "a run without a netlist wrote a conversion";
            return "";
        }
        // What the run says on stderr is what it says without the option.
        EXPECT_EQ(errors, plain_errors);
        std::string pavo_net;
        for (const auto& e : fs::directory_iterator(dir_ / "run"))
            if (e.path().extension() == ".net") pavo_net = read_text_file(e.path());
        EXPECT_FALSE(pavo_net.empty());
        return pavo_net;
    }

    fs::path dir_;
};

TEST_P(LeptonEndToEnd, LeptonNetlistEqualsPavos) {
    if (!pavo::testing::program_present("lepton-netlist") ||
        !pavo::testing::program_present("lepton-cli"))
        GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    const std::string pavo_net = convert_case("--lepton");
    if (pavo_net.empty()) return;
    const fs::path out = dir_ / "run" / "out";
    std::string lepton_net;
    ASSERT_EQ(pavo::testing::lepton_netlist(out.string(), lepton_net), "");
    const std::string report = read_text_file(out / "conversion.txt");
    pavo::testing::PinSets pavo = pavo::testing::pavo_pin_sets(pavo_net);
    pavo::testing::LeptonNets lepton = pavo::testing::lepton_pin_sets(lepton_net);
    // The same partition of pins into nets as PAVO's netlist with the nets
    // that share a pin joined: a pin PAVO files in two nets is one node, in
    // one Lepton net, and the report says so.
    EXPECT_EQ(pavo::testing::partition_difference(pavo::testing::lepton_partition(lepton),
                                                  pavo::testing::joined_partition(pavo)),
              "")
        << "PAVO:\n"
        << pavo_net << "\nLepton:\n"
        << lepton_net << "\nreport:\n"
        << report;
    for (const std::string& pin : pavo::testing::pins_in_two_nets(pavo)) {
        EXPECT_NE(report.find("[" + pin + "] is in the nets"), std::string::npos) << report;
        pavo::testing::drop_pin(pavo, lepton, pin);
    }
    // Every other net by PAVO's name.
    EXPECT_EQ(pavo::testing::compare_nets(pavo, lepton), "") << "PAVO:\n"
                                                             << pavo_net << "\nLepton:\n"
                                                             << lepton_net << "\nreport:\n"
                                                             << report;
    // A ground names its net by net= alone: no netname of the same name on
    // its wire makes Lepton list GROUND as renamed to itself. (A drawn Vcc
    // label on a wire still meets the parts' net=Vcc attributes.)
    const std::vector<std::string> renamed = pavo::testing::self_renames(lepton_net);
    EXPECT_EQ(std::count(renamed.begin(), renamed.end(), "GROUND"), 0) << lepton_net;
    EXPECT_EQ(pavo::testing::lepton_export_all(out.string()), "");
}

INSTANTIATE_TEST_SUITE_P(e2e, LeptonEndToEnd, ::testing::ValuesIn(pavo::testing::e2e_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The same cases converted with --kicad-sch: kicad-cli's netlist of the
// project has PAVO's nets, and its ERC finds nothing PAVO joins left apart.
using KicadEndToEnd = LeptonEndToEnd;

TEST_P(KicadEndToEnd, KicadNetlistEqualsPavos) {
    if (!pavo::testing::kicad_cli_present()) GTEST_SKIP() << "kicad-cli is not installed";
    const std::string pavo_net = convert_case("--kicad-sch");
    if (pavo_net.empty()) return;
    const fs::path out = dir_ / "run" / "out";
    std::string root;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".kicad_pro") root = e.path().stem().string();
    ASSERT_FALSE(root.empty());
    std::string kicad_net;
    ASSERT_EQ(pavo::testing::kicad_netlist(out.string(), root, kicad_net), "");
    const std::string report = read_text_file(out / "conversion.txt");
    pavo::testing::PinSets pavo = pavo::testing::pavo_pin_sets(pavo_net);
    pavo::testing::LeptonNets kicad = pavo::testing::kicad_pin_sets(kicad_net);
    // The same partition of pins into nets as PAVO's netlist with the nets
    // that share a pin joined, and the report names each such pin.
    EXPECT_EQ(pavo::testing::partition_difference(
                  pavo::testing::without_lone_pins(pavo::testing::lepton_partition(kicad), pavo),
                  pavo::testing::joined_partition(pavo)),
              "")
        << "PAVO:\n"
        << pavo_net << "\nKiCad:\n"
        << kicad_net << "\nreport:\n"
        << report;
    for (const std::string& pin : pavo::testing::pins_in_two_nets(pavo)) {
        EXPECT_NE(report.find("[" + pin + "] is in the nets"), std::string::npos) << report;
        pavo::testing::drop_pin(pavo, kicad, pin);
    }
    // Every other net by PAVO's name.
    EXPECT_EQ(pavo::testing::compare_nets(pavo, kicad), "") << "PAVO:\n"
                                                            << pavo_net << "\nKiCad:\n"
                                                            << kicad_net << "\nreport:\n"
                                                            << report;
    std::vector<pavo::testing::ErcViolation> violations;
    ASSERT_EQ(pavo::testing::kicad_erc(out.string(), root, violations), "");
    EXPECT_EQ(pavo::testing::erc_faults(violations, pavo), "") << report;
}

INSTANTIATE_TEST_SUITE_P(e2e, KicadEndToEnd, ::testing::ValuesIn(pavo::testing::e2e_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The board pcb-rnd makes of the --kicad netlist is the board it makes of
// kicad-cli's netlist of the --kicad-sch project (the example with its parts
// map): the same pads in the same nets, by the same names (kicad-cli writes
// a local name with its sheet's path, "/RADIOp1/def0").
using KicadBoard = LeptonEndToEnd;

TEST_P(KicadBoard, IsTheBoardOfTheKicadNetlist) {
    if (!pavo::testing::kicad_cli_present() || !pavo::testing::program_present("pcb-rnd"))
        GTEST_SKIP() << "kicad-cli or pcb-rnd is not installed";
    const fs::path map = fs::path(PAVO_EXAMPLES_DIR) / "radio" / "parts.toml";
    std::string console, errors;
    run_pavo(dir_ / "run",
             "--parts " + shell_quote(map.string()) + " --kicad board.net --kicad-sch out ",
             console, errors);
    const fs::path out = dir_ / "run" / "out";
    std::string from_schematic;
    ASSERT_EQ(pavo::testing::kicad_netlist(out.string(), "RADIO", from_schematic), "");
    // pcb-rnd 3 reads the netlist format of version "D"; kicad-cli writes "E",
    // which adds fields pcb-rnd does not read.
    const std::string version_e = "(version \"E\")";
    const std::size_t at = from_schematic.find(version_e);
    ASSERT_NE(at, std::string::npos);
    from_schematic.replace(at, version_e.size(), "(version \"D\")");
    std::ofstream(dir_ / "run" / "schematic.net") << from_schematic;
    std::string log;
    const std::string direct =
        pavo::testing::pcb_rnd_connectivity(dir_ / "run", "eeschema", "board.net", log);
    ASSERT_FALSE(direct.empty()) << log;
    const std::string converted =
        pavo::testing::pcb_rnd_connectivity(dir_ / "run", "eeschema", "schematic.net", log);
    ASSERT_FALSE(converted.empty()) << log;
    pavo::testing::PadNets from_kicad_sch;
    for (auto& [name, pads] : pavo::testing::nets_of_ipc(converted))
        from_kicad_sch[name[0] == '/' ? name.substr(name.find('/', 1) + 1) : name] = pads;
    EXPECT_EQ(from_kicad_sch, pavo::testing::nets_of_ipc(direct)) << direct << converted;
}

INSTANTIATE_TEST_SUITE_P(e2e, KicadBoard, ::testing::Values(std::string("example")));

// The example converts without a single change, and its first page renders.
TEST(LeptonExample, ConvertsUnchangedAndRenders) {
    if (!pavo::testing::program_present("lepton-cli"))
        GTEST_SKIP() << "lepton-cli is not installed";
    pavo::test::ScratchDir scratch("pavo-lepton");
    const fs::path dir = scratch.path();
    ASSERT_TRUE(
        pavo::test::build_design(PICTOOL_BINARY, fs::path(PAVO_EXAMPLES_DIR) / "radio", dir));
    const std::string command = "cd " + shell_quote(dir.string()) + " && printf '1 2\\n' | " +
                                shell_quote(PAVO_BINARY) +
                                " --lepton out RADIOp1 p lib >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string report = read_text_file(dir / "out" / "conversion.txt");
    EXPECT_NE(report.find("Changes: 0\n"), std::string::npos) << report;
    std::string output;
    EXPECT_EQ(pavo::testing::run_in((dir / "out").string(),
                                    "lepton-cli export -o RADIOp1.png RADIOp1.sch", output),
              0)
        << output;
    EXPECT_GT(fs::file_size(dir / "out" / "RADIOp1.png"), 1000u);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
