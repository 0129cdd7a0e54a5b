// SPDX-License-Identifier: MIT
// The board file readers on files that pcb-rnd, KiCad and pavo wrote (and a
// fab's and a KiCad 9 netlist written by hand, see fixtures/README.md), and
// on malformed files: each refused with its line and reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "inputs/board_reader.h"

namespace pavo::board {
namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES = fs::path(__FILE__).parent_path() / "fixtures";

std::string fixture(const std::string& name) {
    std::ifstream in(FIXTURES / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "designator-pad" of each pad of the named net, in file order.
std::string pads_of(const Board& b, const std::string& net) {
    for (const Net& n : b.nets)
        if (n.name == net) {
            std::string out;
            for (const Pad& p : n.pads)
                out += (out.empty() ? "" : " ") + p.designator + "-" + p.pad;
            return out;
        }
    return "(no net " + net + ")";
}

struct FileCase {
    const char* file;
    Format format;
    const char* dialect;
    std::size_t nets;
    const char* net;   // a net
    const char* pads;  // its pads
    std::size_t unconnected;
};

class RealFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(RealFiles, ReadsEveryNetPadAndPart) {
    const FileCase& c = GetParam();
    Board b;
    std::string error;
    ASSERT_TRUE(read_board(fixture(c.file), c.file, b, error)) << error;
    EXPECT_EQ(b.format, c.format);
    EXPECT_EQ(b.dialect, c.dialect);
    EXPECT_EQ(b.nets.size(), c.nets);
    EXPECT_EQ(pads_of(b, c.net), c.pads);
    EXPECT_EQ(b.unconnected.size(), c.unconnected);
    EXPECT_EQ(b.components.size(), 7u);
    std::size_t pads = 0;
    for (const Net& n : b.nets) pads += n.pads.size();
    EXPECT_EQ(pads, 26u);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, RealFiles,
    ::testing::Values(FileCase{"radio-pcb-rnd.ipc", Format::ipc_d356, "pcb-rnd", 9, "def1",
                               "u1-3 u1-4 u1-5 r1-2", 0},
                      FileCase{"radio-kicad.d356", Format::ipc_d356, "KiCad", 9, "DEF1",
                               "u1-3 u1-4 u1-5 r1-2", 0},
                      FileCase{"radio-fab.ipc", Format::ipc_d356, "IPC-D-356A", 9,
                               "OSCILLATOR_TIMING_NODE", "u1-1 c1-1 r1-1", 1},
                      FileCase{"radio-pcb-rnd.kicad_pcb", Format::kicad_pcb, "version 3", 9, "def4",
                               "d1-1 r3-2", 0},
                      FileCase{"radio.kicad", Format::kicad_netlist, "version D", 9, "TONE",
                               "u1-6 c1-2 u1-9 u1-10", 0},
                      FileCase{"radio-kicad-e.net", Format::kicad_netlist, "version E", 9,
                               "Net-(d1-A)", "r3-2 d1-1", 0},
                      FileCase{"radio.tdx", Format::tedax, "", 9, "GROUND", "u1-7 r2-2 d1-2", 0},
                      FileCase{"long-pcb-rnd.ipc", Format::ipc_d356, "pcb-rnd", 9, "A_VERY_LONG_NE",
                               "u1-1 c1-1 r1-1", 0},
                      FileCase{"long-kicad.d356", Format::ipc_d356, "KiCad", 9, "ONG_NET_NAME_1",
                               "u1-3 u1-4 u1-5 r1-2", 0},
                      FileCase{"long.tdx", Format::tedax, "", 9, "key/line", "u1-2 s1-2 r2-1", 0}));

TEST(IpcD356, LimitsOfTheFormatAndKiCadsUpperCase) {
    Board b;
    std::string error;
    ASSERT_TRUE(read_board(fixture("radio-kicad.d356"), "k", b, error)) << error;
    EXPECT_EQ(b.limits.net_name, 14u);
    EXPECT_EQ(b.limits.designator, 6u);
    EXPECT_EQ(b.limits.pad, 4u);
    EXPECT_TRUE(b.limits.names_upper);
    ASSERT_TRUE(read_board(fixture("radio-pcb-rnd.ipc"), "p", b, error)) << error;
    EXPECT_FALSE(b.limits.names_upper);
    ASSERT_TRUE(read_board(fixture("radio.tdx"), "t", b, error)) << error;
    EXPECT_EQ(b.limits.net_name, 0u);
}

TEST(IpcD356, PadsNotConnectedAndRecordsAfterTheEndAreKeptApart) {
    const std::string text =
        "P  JOB   X\n"
        "317N/C              u1    -3    D0394PA00X+000100Y+002000X0600Y0600R000S0\n"
        "327GND              u1    -1   M      A01X+000100Y+002000X0600Y0600R000S0\n"
        "327GND              u1    -1          A02X+000100Y+002000X0600Y0600R000S0\n"
        "317GND              VIA         D0150PA00X+000100Y+002000X0600Y0600R000S0\n"
        "367                             D0394UA00X+000100Y+002000\n"
        "999\n"
        "317LATE             u9    -1\n";
    Board b;
    std::string error;
    ASSERT_TRUE(read_board(text, "x.ipc", b, error)) << error;
    ASSERT_EQ(b.nets.size(), 1u);
    EXPECT_EQ(pads_of(b, "GND"), "u1-1");  // listed twice (both sides), kept once
    ASSERT_EQ(b.unconnected.size(), 1u);
    EXPECT_EQ(b.unconnected[0].pad, "3");
    EXPECT_EQ(b.components, (std::vector<std::string>{"u1"}));
}

struct BadCase {
    const char* name;
    const char* text;
    const char* error;  // what read_board says
};

class Malformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(Malformed, FileLineAndReason) {
    Board b;
    std::string error;
    EXPECT_FALSE(read_board(GetParam().text, "board.txt", b, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    ::testing::Values(
        BadCase{"empty", " \n\n", "board.txt:1: the file is empty"},
        BadCase{"ipc_stray_line", "P  JOB X\n317GND              u1    -1\nhello\n",
                "board.txt:3: not an IPC-D-356 record (a record begins with C, P or a 3-digit "
                "code)"},
        BadCase{"ipc_no_records", "P  JOB X\nC  nothing\n999\n",
                "board.txt:1: no test records (317, 327): not an IPC-D-356 netlist"},
        BadCase{"ipc_no_pad", "P  JOB X\n317GND              u1    -    D0394\n",
                "board.txt:2: the pad of u1 is empty (columns 28-31)"},
        BadCase{"ipc_no_net", "317                 u1    -1   D0394\n",
                "board.txt:1: the net name is empty (columns 4-17)"},
        BadCase{"ipc_shifted_left", "317GND             u1    -1   D0394\n",
                "board.txt:1: column 27 holds '1', not the '-' between designator and pad"},
        BadCase{"ipc_shifted_right", "317GND               u1    -1   D0394\n",
                "board.txt:1: the pad -1 of u1 begins with '-': the columns are shifted"},
        BadCase{"ipc_long_name_empty", "P  NNAME1\n",
                "board.txt:1: the long net name NNAME1 has no name"},
        BadCase{"sexpr_open", "(export (version \"E\")\n  (nets\n",
                "board.txt:2: this list is never closed"},
        BadCase{"sexpr_string", "(export (version \"E\n))",
                "board.txt:1: this string is never closed"},
        BadCase{"sexpr_tail", "(export (nets))\n(more)",
                "board.txt:2: text after the closing parenthesis of the file"},
        BadCase{"sexpr_other", "(kicad_sch (version 1))",
                "board.txt:1: a (kicad_sch ..) file is neither a KiCad netlist nor a board"},
        BadCase{"kicad_no_nets", "(export (version D)\n (components))",
                "board.txt:1: a KiCad netlist without its nets section"},
        BadCase{"kicad_node",
                "(export (version D)\n (nets\n  (net (code 1) (name X)\n   (node (ref R1)))))",
                "board.txt:4: a node without its designator (ref) or pin"},
        BadCase{"kicad_net_name", "(export (nets\n (net (code 1))))",
                "board.txt:2: a net without its name"},
        BadCase{"pcb_reference", "(kicad_pcb (version 20240108)\n (footprint \"R\" (pad \"1\")))",
                "board.txt:2: a footprint without its reference"},
        BadCase{"tedax_conn", "tEDAx v1\nbegin netlist v1 X\nconn GND u1\nend netlist\n",
                "board.txt:3: a conn line needs a net, a designator and a pad"},
        BadCase{"tedax_open", "tEDAx v1\nbegin netlist v1 X\nconn GND u1 1\n",
                "board.txt:3: the file ends inside a block (no \"end\" line)"},
        BadCase{"tedax_none", "tEDAx v1\nbegin footprint v1 X\nend footprint\n",
                "board.txt:1: a tEDAx file without a netlist block"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sexpr, NestingBeyondAnyKiCadFileIsRefusedNotACrash) {
    const std::string deep = "(export " + std::string(100000, '(') + std::string(100000, ')') + ")";
    Board b;
    std::string error;
    EXPECT_FALSE(read_board(deep, "deep", b, error));
    EXPECT_EQ(error, "deep:1: lists nested too deep");
}

}  // namespace
}  // namespace pavo::board
