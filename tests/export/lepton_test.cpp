// SPDX-License-Identifier: MIT
// The conversions to Lepton EDA and KiCad: the editors' joining rules as the
// conversions model them, and whole runs with --lepton and --kicad-sch whose
// schematics are netlisted by lepton-netlist and kicad-cli and compared with
// PAVO's netlist.

#include "export/lepton/lepton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "cli/pavo_main.h"
#include "export/lepton/lepton_format.h"
#include "export/lepton/lepton_names.h"
#include "export/schematic_wiring.h"
#include "support/design.h"
#include "support/kicad_cli.h"
#include "support/lepton_designs.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;
using wiring::PagePin;
using wiring::Spot;
using wiring::Wire;

// ---- Lepton's joining rules, as the conversion checks its result ----------

struct JoinCase {
    const char* name;
    std::vector<Wire> wires;
    std::vector<std::pair<Spot, Spot>> pins;  // active end, other end
    bool joined;                              // are the first and last object one net?
};

class LeptonJoins : public ::testing::TestWithParam<JoinCase> {};

TEST_P(LeptonJoins, FirstAndLastObject) {
    const JoinCase& c = GetParam();
    std::vector<PagePin> pins;
    for (const auto& [active, inner] : c.pins) {
        PagePin p;
        p.active = active;
        p.inner = inner;
        pins.push_back(p);
    }
    const std::vector<int> g = wiring::groups(c.wires, pins);
    EXPECT_EQ(g.front() == g.back(), c.joined);
}

Wire w(int x1, int y1, int x2, int y2) {
    return {{x1, y1}, {x2, y2}, 1, {}};
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LeptonJoins,
    ::testing::Values(
        JoinCase{"ends_meet", {w(0, 0, 10, 0), w(10, 0, 10, 10)}, {}, true},
        JoinCase{"ends_one_apart", {w(0, 0, 10, 0), w(11, 0, 20, 0)}, {}, false},
        JoinCase{"tee_joins", {w(0, 0, 20, 0), w(10, 0, 10, 10)}, {}, true},
        JoinCase{"crossing_does_not", {w(0, 5, 20, 5), w(10, 0, 10, 10)}, {}, false},
        JoinCase{"end_on_slanted_middle", {w(0, 0, 10, 10), w(5, 5, 5, 20)}, {}, false},
        JoinCase{"pin_end_on_net", {w(0, 0, 10, 0)}, {{{10, 0}, {20, 0}}}, true},
        JoinCase{"pin_end_on_net_middle", {w(0, 0, 20, 0)}, {{{10, 0}, {10, 10}}}, true},
        JoinCase{"net_on_pin_middle", {w(15, -10, 15, 0)}, {{{10, 0}, {20, 0}}}, false},
        JoinCase{"net_on_inner_end", {w(20, -10, 20, 0)}, {{{10, 0}, {20, 0}}}, false},
        JoinCase{"pin_ends_meet", {}, {{{0, 0}, {-10, 0}}, {{0, 0}, {10, 0}}}, true}),
    [](const ::testing::TestParamInfo<JoinCase>& i) { return std::string(i.param.name); });

// ---- Lepton text: one rule for every text, one-to-one -------------------------

struct TextCase {
    const char* name;
    std::string drawing;  // code page 437 bytes
    std::string value;    // as an attribute value
    std::string shown;    // as a text shown on the page
};

class LeptonText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LeptonText, AsValueAndAsShownText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(lepton::lepton_text(c.drawing), c.value);
    EXPECT_EQ(lepton::lepton_shown_text(c.drawing), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, LeptonText,
    ::testing::Values(TextCase{"plain", "GROUND", "GROUND", "GROUND"},
                      TextCase{"inner_blank", "A B", "A B", "A B"},
                      TextCase{"leading_blank", " LEAD", "\u2420LEAD", " LEAD"},
                      TextCase{"final_blanks", "END  ", "END\u2420\u2420", "END"},
                      TextCase{"only_blanks", "  ", "\u2420\u2420", "?"},
                      TextCase{"tab", "A\tB", "A\u2409B", "A\u2409B"},
                      TextCase{"escape_first",
                               "\x1b"
                               "ESC",
                               "\u241bESC", "\u241bESC"},
                      TextCase{"line_end", "A\nB", "A\u240aB", "A\u240aB"},
                      TextCase{"delete",
                               "\x7f"
                               "DEL",
                               "\u2421DEL", "\u2421DEL"},
                      TextCase{"code_page_437", "\x80\x81\xe1", "\u00c7\u00fc\u00df",
                               "\u00c7\u00fc\u00df"},
                      TextCase{"empty", "", "?", "?"}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// Distinct PAVO names stay distinct Lepton names; only a name Lepton would
// read otherwise changes, and the report lists it.
TEST(LeptonNames, DistinctAndUsableInNetAttributes) {
    const lepton::NetNames names =
        lepton::net_names({"GROUND", "A\tB", "A B", "N:1", "N_1", "", "?", "X:Y", "X_Y"});
    EXPECT_EQ(names("GROUND"), "GROUND");
    EXPECT_EQ(names("A\tB"), "A\u2409B");
    EXPECT_EQ(names("A B"), "A B");
    EXPECT_EQ(names("N_1"), "N_1");  // a name that is free keeps it, though it comes later
    EXPECT_EQ(names("N:1"), "N_1_2");
    EXPECT_EQ(names("?"), "?");
    EXPECT_EQ(names(""), "?_2");
    std::set<std::string> distinct;
    for (const auto& [pavo, written] : names.of) distinct.insert(written);
    EXPECT_EQ(distinct.size(), names.of.size());
    ASSERT_EQ(names.renames.size(), 3u);
    EXPECT_EQ(names.renames[0],
              "net N:1 is named N_1_2 in Lepton: Lepton ends a net name at its first ':' in a "
              "net= attribute; N_1 is the Lepton name of net N_1");
    EXPECT_EQ(names.renames[1],
              "net without a name is named ?_2 in Lepton: ? is the Lepton name of net ?");
}

// ---- Whole runs ------------------------------------------------------------

struct Converted {
    int status = -1;
    std::string console;
    std::string netlist;  // PAVO's
    std::string report;   // conversion.txt
    std::string folder;
};

// Runs pavo with --lepton (or another conversion option) on the design below `dir`.
Converted convert(const std::string& dir, const std::string& root, const std::string& answer,
                  const std::string& mode = "p", const std::string& option = "--lepton") {
    Converted c;
    c.folder = dir + "/" + option.substr(2);
    TestRun t(answer);
    c.status = pavo_main(t.platform, {option, c.folder, dir + "/" + root, mode, dir + "/lib"});
    c.console = t.console.output;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".net") c.netlist = read_file(e.path());
    if (fs::exists(c.folder + "/" + LEPTON_REPORT))
        c.report = read_file(c.folder + "/conversion.txt");
    return c;
}

bool lepton_absent() {
    return !program_present("lepton-netlist") || !program_present("lepton-cli");
}

// lepton-netlist on the conversion gives PAVO's nets; every page exports.
// With `unsettled`, pins the report lists as not kept in their nets are left
// out of the comparison (tangles can stack parts pin on pin).
void expect_same_nets(const Converted& c, const std::string& what, bool unsettled = false) {
    std::string netlist;
    const std::string error = lepton_netlist(c.folder, netlist);
    ASSERT_EQ(error, "") << what;
    PinSets pavo = pavo_pin_sets(c.netlist);
    LeptonNets lep = lepton_pin_sets(netlist);
    if (!unsettled) {  // the partition of PAVO's netlist with the nets that share a pin joined
        EXPECT_EQ(partition_difference(lepton_partition(lep), joined_partition(pavo)), "")
            << what << "\nPAVO netlist:\n"
            << c.netlist << "\nLepton:\n"
            << netlist;
    }
    // A pin PAVO files in two nets is in one net in Lepton; the report says so.
    for (const std::string& pin : pins_in_two_nets(pavo)) {
        EXPECT_NE(c.report.find("[" + pin + "] is in the nets"), std::string::npos)
            << what << ": the report does not list " << pin << "\n"
            << c.report;
        drop_pin(pavo, lep, pin);
    }
    if (unsettled)
        for (const std::string& pin : unsettled_pins(c.report)) drop_pin(pavo, lep, pin);
    const std::string diff = compare_nets(pavo, lep);
    EXPECT_EQ(diff, "") << what << "\nPAVO netlist:\n" << c.netlist << "\nreport:\n" << c.report;
    EXPECT_EQ(lepton_export_all(c.folder), "") << what;
}

// kicad-cli's netlist of the KiCad project gives PAVO's nets, and its ERC
// finds nothing PAVO joins left apart. The KiCad root is the design's name.
void expect_same_kicad_nets(const Converted& c, const std::string& what, bool unsettled = false) {
    std::string root;
    for (const auto& e : fs::directory_iterator(c.folder))
        if (e.path().extension() == ".kicad_pro") root = e.path().stem().string();
    ASSERT_FALSE(root.empty()) << what;
    std::string netlist;
    ASSERT_EQ(kicad_netlist(c.folder, root, netlist), "") << what;
    PinSets pavo = pavo_pin_sets(c.netlist);
    LeptonNets kicad = kicad_pin_sets(netlist);
    if (!unsettled) {  // the partition of PAVO's netlist with the nets that share a pin joined
        EXPECT_EQ(partition_difference(without_lone_pins(lepton_partition(kicad), pavo),
                                       joined_partition(pavo)),
                  "")
            << what << "\nPAVO netlist:\n"
            << c.netlist << "\nKiCad:\n"
            << netlist;
    }
    for (const std::string& pin : pins_in_two_nets(pavo)) drop_pin(pavo, kicad, pin);
    if (unsettled)
        for (const std::string& pin : unsettled_pins(c.report)) drop_pin(pavo, kicad, pin);
    EXPECT_EQ(compare_nets(pavo, kicad), "") << what << "\nPAVO netlist:\n"
                                             << c.netlist << "\nreport:\n"
                                             << c.report;
    std::vector<ErcViolation> violations;
    ASSERT_EQ(kicad_erc(c.folder, root, violations), "") << what;
    EXPECT_EQ(erc_faults(violations, pavo), "") << what << "\nreport:\n" << c.report;
}

void fill_design(Design& d, const LeptonCase& lc) {
    for (const auto& [name, text] : lc.pages) d.page(name, text);
    for (const auto& [name, text] : lc.parts) d.part(name, text);
}

TEST(KicadGenerated, NetlistOfEveryDesignEqualsPavos) {
    if (!kicad_cli_present()) GTEST_SKIP() << "kicad-cli is not installed";
    unsigned last = 8;
    if (const char* env = std::getenv("PAVO_LEPTON_SEEDS")) last = std::max(1, std::atoi(env));
    for (unsigned seed = 1; seed <= last; ++seed) {
        const LeptonCase lc = generate_lepton_design(seed);
        Design d;
        fill_design(d, lc);
        const Converted c = convert(d.dir(), lc.root, lc.answer, "p", "--kicad-sch");
        std::string rules;
        for (const std::string& r : lc.rules) rules += "  " + r + "\n";
        const std::string what = "seed " + std::to_string(seed) + ", rules:\n" + rules;
        ASSERT_EQ(c.status, 0) << what << c.console;
        expect_same_kicad_nets(c, what);
        EXPECT_EQ(c.report.find("could not"), std::string::npos) << what << c.report;
    }
}

TEST(KicadGenerated, TanglesNetlistAsPavoTracedThem) {
    if (!kicad_cli_present()) GTEST_SKIP() << "kicad-cli is not installed";
    unsigned last = 12;
    if (const char* env = std::getenv("PAVO_LEPTON_SEEDS")) last = std::max(1, std::atoi(env));
    int compared = 0;
    for (unsigned seed = 1; seed <= last; ++seed) {
        const LeptonCase lc = generate_lepton_tangle(seed);
        Design d;
        fill_design(d, lc);
        const Converted c = convert(d.dir(), lc.root, "", "p", "--kicad-sch");
        if (c.netlist.empty()) {  // the run ended on a net error: nothing converted
            EXPECT_FALSE(fs::exists(c.folder)) << "seed " << seed;
            continue;
        }
        ++compared;
        expect_same_kicad_nets(
            c, "tangle seed " + std::to_string(seed) + "\n" + lc.pages.at("TANGLE"), true);
    }
    EXPECT_GT(compared, 0);
}

TEST(LeptonGenerated, NetlistOfEveryDesignEqualsPavos) {
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    // PAVO_LEPTON_SEEDS=N runs seeds 1..N instead of 1..8 (for longer hunts).
    unsigned last = 8;
    if (const char* env = std::getenv("PAVO_LEPTON_SEEDS")) last = std::max(1, std::atoi(env));
    for (unsigned seed = 1; seed <= last; ++seed) {
        const LeptonCase lc = generate_lepton_design(seed);
        Design d;
        for (const auto& [name, text] : lc.pages) d.page(name, text);
        for (const auto& [name, text] : lc.parts) d.part(name, text);
        const Converted c = convert(d.dir(), lc.root, lc.answer);
        std::string rules;
        for (const std::string& r : lc.rules) rules += "  " + r + "\n";
        const std::string what = "seed " + std::to_string(seed) + ", rules:\n" + rules;
        ASSERT_EQ(c.status, 0) << what << c.console;
        ASSERT_FALSE(c.netlist.empty()) << what;
        expect_same_nets(c, what);
        for (const std::string& phrase : lc.expected_changes)
            EXPECT_NE(c.report.find(phrase), std::string::npos)
                << what << "report lacks \"" << phrase << "\":\n"
                << c.report;
    }
}

TEST(LeptonGenerated, TanglesNetlistAsPavoTracedThem) {
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    unsigned last = 12;
    if (const char* env = std::getenv("PAVO_LEPTON_SEEDS")) last = std::max(1, std::atoi(env));
    int compared = 0;
    for (unsigned seed = 1; seed <= last; ++seed) {
        const LeptonCase lc = generate_lepton_tangle(seed);
        Design d;
        for (const auto& [name, text] : lc.pages) d.page(name, text);
        for (const auto& [name, text] : lc.parts) d.part(name, text);
        const Converted c = convert(d.dir(), lc.root, "");
        if (c.netlist.empty()) {  // the run ended on a net error: nothing converted
            EXPECT_FALSE(fs::exists(c.folder)) << "seed " << seed;
            continue;
        }
        ++compared;
        expect_same_nets(c, "tangle seed " + std::to_string(seed) + "\n" + lc.pages.at("TANGLE"),
                         true);
    }
    EXPECT_GT(compared, 0);
}

// Without Lepton at hand: the conversion's own check of Lepton's joining
// rules finds nothing it could not settle on the generated designs.
TEST(LeptonGenerated, LeavesNothingUnsettled) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const LeptonCase lc = generate_lepton_design(seed);
        Design d;
        for (const auto& [name, text] : lc.pages) d.page(name, text);
        for (const auto& [name, text] : lc.parts) d.part(name, text);
        const Converted c = convert(d.dir(), lc.root, lc.answer);
        ASSERT_EQ(c.status, 0) << c.console;
        EXPECT_EQ(c.report.find("could not"), std::string::npos) << "seed " << seed << c.report;
        EXPECT_EQ(c.report.find("no room"), std::string::npos) << "seed " << seed << c.report;
    }
}

// Designs that go wrong in ways the conversion must survive.
struct DamagedCase {
    const char* name;
    const char* page;
    const char* part;  // lib/RES, or nullptr for none
};

class LeptonDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(LeptonDamaged, ConvertsWhatWasTraced) {
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    const DamagedCase& dc = GetParam();
    Design d;
    d.page("BAD", dc.page);
    if (dc.part) d.part("RES", dc.part);
    const Converted c = convert(d.dir(), "BAD", "");
    ASSERT_EQ(c.status, 0) << c.console;
    ASSERT_TRUE(fs::exists(c.folder + "/BAD.sch"));
    expect_same_nets(c, dc.name);
}

TEST_P(LeptonDamaged, KicadConvertsWhatWasTraced) {
    if (!kicad_cli_present()) GTEST_SKIP() << "kicad-cli is not installed";
    const DamagedCase& dc = GetParam();
    Design d;
    d.page("BAD", dc.page);
    if (dc.part) d.part("RES", dc.part);
    const Converted c = convert(d.dir(), "BAD", "", "p", "--kicad-sch");
    ASSERT_EQ(c.status, 0) << c.console;
    // The page's file is named apart from the root's.
    ASSERT_TRUE(fs::exists(c.folder + "/BAD.kicad_sch"));
    ASSERT_TRUE(fs::exists(c.folder + "/BAD_2.kicad_sch"));
    expect_same_kicad_nets(c, dc.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeptonDamaged,
                         ::testing::Values(
                             // Two labels on one wire: PAVO names the pins' nets by the label each
                             // trace meets first.
                             DamagedCase{"two_labels_on_one_wire", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
text 104 96 "ALPHA"
text 160 96 "BETA"
)",
                                         RESISTOR_PART},
                             // The part's file is missing: the instance has no drawing.
                             DamagedCase{"missing_part", R"(
version 3
part 40 100 64 "r:NOSUCH"
part 200 100 128 "r:RES"
line 100 100 180 100
)",
                                         RESISTOR_PART},
                             // Texts that Lepton's reader could take for more than text.
                             DamagedCase{"odd_texts", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
text 104 96 "A\\"
text 20 20 "netname=X"
text 20 40 "\x01\x02"
text 20 60 "}"
text 20 80 "{"
)",
                                         RESISTOR_PART},
                             // A drawing text that reads like a Lepton attribute must stay a text:
                             // as an attribute it would put pin 1 in a net of its own.
                             DamagedCase{"attribute_like_drawing_text", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
text 20 20 "net=Z:2"
)",
                                         R"(
version 3
line -266 -111 -246 -111
text -256 -113 "1"
line -246 -116 -206 -116
line -206 -111 -186 -111
text -196 -113 "2"
text -236 -121 "net=Q:1"
text -236 -131 "r?"
text -236 -141 "p?"
)"},
                             // Pin texts with a name and a number: r1 is listed by the names, r2
                             // (the pin-number bit set) by the numbers.
                             DamagedCase{"named_pins_and_the_pin_number_bit", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 160 "r:RES"
line 100 100 180 100
)",
                                         R"(
version 3
line -266 -111 -246 -111
text -280 -113 "IN,1a"
line -246 -116 -206 -116
line -206 -111 -186 -111
text -228 -113 "OUT,2b"
text -236 -131 "r?"
text -236 -141 "p?"
)"},
                             // A wire crossing the end of a pin without ending there.
                             DamagedCase{"wire_across_pin_end", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
line 20 80 20 120
part 40 60 192 "r:RES"
line 20 60 20 80
)",
                                         RESISTOR_PART},
                             // Parts touching pin to pin and a connector with nothing attached.
                             DamagedCase{"abutting_and_unattached", R"(
version 3
part 40 100 64 "r:RES"
part 120 100 128 "r:RES"
part 300 300 0 "CONN"
text 320 297 "LOST"
)",
                                         RESISTOR_PART},
                             // Slanted and tiny lines, far coordinates, a truncated file.
                             DamagedCase{"odd_lines_truncated", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
line 0 0 50 50
line 30000 30000 30001 30001
line 100 100 101 101
truncate 120
)",
                                         RESISTOR_PART}),
                         [](const ::testing::TestParamInfo<DamagedCase>& i) {
                             return std::string(i.param.name);
                         });

// Labels that Lepton could not read or would merge: a leading blank ("|" is
// a blank in a label), ESC, DEL, code page 437 letters, a tab against a bar,
// a colon, "?". lepton-netlist reads every page and keeps every net apart,
// under the names the text rule gives.
TEST(LeptonOutput, HostileLabelsStayValidAndDistinct) {
    struct Label {
        const char* drawn;     // as the picture text writes it
        const char* expected;  // the Lepton net name
    };
    const Label labels[] = {
        {"|LEAD", "\u2420LEAD"},
        {"\\x1bESC", "\u241bESC"},
        {"\\x7fDEL", "\u2421DEL"},
        {"\\x80", "\u00c7"},
        {"\\x81", "\u00fc"},
        {"A\\x09B", "A\u2409B"},
        {"A|B", "A B"},
        {"N:1", "N_1"},
        {"?", "?"},
    };
    std::string page = "version 3\n";
    int y = 100, n = 1;
    for (const Label& l : labels) {
        page += "part 40 " + std::to_string(y) + " " + std::to_string(64 * n++) + " \"r:RES\"\n";
        page += "part 200 " + std::to_string(y) + " " + std::to_string(64 * n++) + " \"r:RES\"\n";
        page += "line 100 " + std::to_string(y) + " 180 " + std::to_string(y) + "\n";
        page += "text 110 " + std::to_string(y - 4) + " \"" + l.drawn + "\"\n";
        y += 60;
    }
    Design d;
    d.page("HOST", page);
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "HOST", "");
    ASSERT_EQ(c.status, 0) << c.console;
    EXPECT_NE(c.report.find("net N:1 is named N_1 in Lepton"), std::string::npos) << c.report;
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    std::string netlist;
    ASSERT_EQ(lepton_netlist(c.folder, netlist), "");
    const LeptonNets lep = lepton_pin_sets(netlist);
    EXPECT_TRUE(lep.unnamed.empty()) << netlist;
    n = 1;
    for (const Label& l : labels) {
        const std::set<std::string> pins = {"r" + std::to_string(n) + " 2",
                                            "r" + std::to_string(n + 1) + " 1"};
        n += 2;
        auto it = lep.named.find(l.expected);
        ASSERT_NE(it, lep.named.end()) << l.expected << "\n" << netlist;
        EXPECT_EQ(it->second, pins) << l.expected;
    }
    EXPECT_EQ(lep.named.size(), std::size(labels)) << netlist;
    EXPECT_EQ(lepton_export_all(c.folder), "");
}

// Elements that neither format can draw are said per kind, in words, with a
// count and the first element's page and position; an unread page has no
// position at all.
TEST(LeptonOutput, LeftOutElementsAtTheirPositionsWithACountPerKind) {
    Design d;
    d.page("ODDp1", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
shape 3 160 380 170 390
shape 3 20 30 40 50
shape 3 60 70 80 90
shape 10 300 310 300 310
)");
    d.part("RES", RESISTOR_PART);
    struct Want {
        const char* option;
        const char* tool;
    };
    for (const Want& w : {Want{"--lepton", "Lepton"}, Want{"--kicad-sch", "KiCad"}}) {
        const Converted c = convert(d.dir(), "ODDp1", "1 2\n", "p", w.option);
        ASSERT_EQ(c.status, 0) << c.console;
        const std::string tool = w.tool;
        EXPECT_NE(c.report.find("ODDp1 (160,380) and 2 more: 3 elements of unknown kind 3 are left "
                                "out: " +
                                tool + " has nothing to draw them with\n"),
                  std::string::npos)
            << c.report;
        EXPECT_NE(c.report.find("ODDp1 (300,310): a mark of kind 10 is left out: " + tool +
                                " has nothing to draw it with\n"),
                  std::string::npos)
            << c.report;
        EXPECT_NE(c.report.find("ODDp2: page not written: PAVO could not read"), std::string::npos)
            << c.report;
        EXPECT_EQ(c.report.find("(0,0)"), std::string::npos) << c.report;
    }
}

// The wire ends of a converted page that nothing meets in Lepton (its loose
// end mark): no other wire end on it, no wire through it, no pin's active
// end on it. Pins are read from the symbol files, placed and turned.
std::vector<std::string> loose_wire_ends(const std::string& folder, const std::string& page) {
    struct Net {
        int x1, y1, x2, y2;
    };
    std::vector<Net> nets;
    std::set<std::pair<int, int>> pin_ends;
    std::istringstream in(read_file(folder + "/" + page));
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "N") {
            Net n{};
            f >> n.x1 >> n.y1 >> n.x2 >> n.y2;
            nets.push_back(n);
        } else if (kind == "C") {
            int x = 0, y = 0, selectable = 0, angle = 0, mirror = 0;
            std::string file;
            f >> x >> y >> selectable >> angle >> mirror >> file;
            std::istringstream sym(read_file(folder + "/sym/" + file));
            for (std::string pl; std::getline(sym, pl);) {
                if (pl.rfind("P ", 0) != 0) continue;
                std::istringstream pf(pl.substr(2));
                int x1, y1, x2, y2, color, type, end;
                pf >> x1 >> y1 >> x2 >> y2 >> color >> type >> end;
                int px = end == 0 ? x1 : x2, py = end == 0 ? y1 : y2;
                for (int turn = 0; turn < angle / 90; ++turn) px = -std::exchange(py, px);
                pin_ends.insert({x + px, y + py});
            }
        }
    }
    auto inside = [](const Net& n, int x, int y) {
        if (n.y1 == n.y2 && y == n.y1) return x > std::min(n.x1, n.x2) && x < std::max(n.x1, n.x2);
        if (n.x1 == n.x2 && x == n.x1) return y > std::min(n.y1, n.y2) && y < std::max(n.y1, n.y2);
        return false;
    };
    std::vector<std::string> loose;
    for (std::size_t i = 0; i < nets.size(); ++i)
        for (const auto& [x, y] : {std::pair{nets[i].x1, nets[i].y1}, {nets[i].x2, nets[i].y2}}) {
            bool met = pin_ends.count({x, y}) > 0;
            for (std::size_t j = 0; j < nets.size() && !met; ++j)
                met = j != i && ((nets[j].x1 == x && nets[j].y1 == y) ||
                                 (nets[j].x2 == x && nets[j].y2 == y) || inside(nets[j], x, y));
            if (!met) loose.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    return loose;
}

// Grounds and off-page connectors meet their wires with a pin (a ground's
// point a unit off its wire's end moves onto it); a wire whose pin PAVO puts
// in no net ends in Lepton's no-connect mark. No wire end is loose, Lepton
// lists PAVO's nets and no net of its own.
TEST(LeptonOutput, GroundsConnectorsAndOpenWiresEndOnPins) {
    Design d;
    d.page("GL", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
part 40 200 192 "r:RES"
line 100 200 160 200
text 110 196 "SIG"
part 162 200 0 "CONN"
text 180 197 "OUT"
part 300 300 256 "r:RES"
line 280 300 240 300
text 250 296 "SIG"
part 220 300 0 "CONN"
text 196 297 "IN"
part 40 400 320 "r:RES"
line 100 400 120 400
line 120 400 120 430
part 120 431 -1 "GND"
part 40 500 384 "r:RES"
line 100 500 130 500
)");
    d.part("RES", RESISTOR_PART);
    d.part("GND", GROUND_PART);
    const Converted c = convert(d.dir(), "GL", "");
    ASSERT_EQ(c.status, 0) << c.console;
    const std::string sch = read_file(c.folder + "/GL.sch");
    EXPECT_NE(sch.find(" pavo-offpage.sym\n"), std::string::npos) << sch;
    EXPECT_NE(sch.find(" pavo-offpage-right.sym\n"), std::string::npos) << sch;
    EXPECT_NE(sch.find("C 1200 5700 1 0 0 pavo-ground.sym\n{\n"), std::string::npos) << sch;
    EXPECT_NE(sch.find("net=GND:1\n"), std::string::npos) << sch;
    EXPECT_NE(sch.find("C 1300 5000 1 0 0 pavo-nc.sym\n"), std::string::npos) << sch;
    EXPECT_NE(c.report.find("GL (130,500): no-connect mark added: PAVO puts pin r6-2 in no net"),
              std::string::npos)
        << c.report;
    EXPECT_EQ(loose_wire_ends(c.folder, "GL.sch"), std::vector<std::string>{}) << sch;
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    expect_same_nets(c, "grounds, connectors, open wires");
    std::string netlist;
    ASSERT_EQ(lepton_netlist(c.folder, netlist), "");
    EXPECT_TRUE(lepton_pin_sets(netlist).unnamed.empty()) << netlist;
    EXPECT_NE(netlist.find("START \"no-connect\" nets\n\nunnamed_net1\n"), std::string::npos)
        << netlist;
}

// Ends that PAVO joins up to 3 apart are moved together, and an end that is
// near one only where it was moved to is met as well: the first line's end
// and the third's move together onto (101,97), which the second line's end
// (103,94) lies near, though it lay 6 from where the third's was.
TEST(LeptonOutput, EndsMovedTogetherMeetWhatLiesNearThemNow) {
    Design d;
    d.page("S", R"(
version 3
line 60 97 98 97
line 103 94 103 60
line 101 100 101 140
part 0 97 64 "r:RES"
part 123 60 128 "r:RES"
part 121 140 192 "r:RES"
)");
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "S", "");
    ASSERT_EQ(c.status, 0) << c.console;
    for (const char* line :
         {"S (101,100): net ends (98,97) and (101,100) moved together at (101,97)",
          "S (101,97): short net added to (103,94): PAVO joins line ends up to 3 apart",
          "S (103,60): nets moved off the end of pin r2-1 by 1"})
        EXPECT_NE(c.report.find(line), std::string::npos) << line << "\n" << c.report;
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    expect_same_nets(c, "ends moved together");
}

// Where a pin would join two nets that PAVO keeps apart (a ground on a
// crossing without a dot), the ground is drawn without one, and the report
// says why; the nets stay apart.
TEST(LeptonOutput, AGroundThatWouldJoinTwoNetsHasNoPin) {
    Design d;
    d.page("X", R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
text 110 96 "A"
part 140 0 192 "r:RES" orient=1
part 140 160 256 "r:RES" orient=1
line 140 60 140 140
text 143 120 "B"
part 140 100 -1 "GND"
)");
    d.part("RES", RESISTOR_PART);
    d.part("GND", GROUND_PART);
    const Converted c = convert(d.dir(), "X", "");
    ASSERT_EQ(c.status, 0) << c.console;
    EXPECT_NE(read_file(c.folder + "/X.sch").find(" pavo-ground-glyph.sym\n"), std::string::npos);
    EXPECT_NE(c.report.find("ground symbol GND drawn without a pin: a pin here would join"),
              std::string::npos)
        << c.report << c.netlist;
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    expect_same_nets(c, "a ground on a crossing");
}

// Two lines of one net meet end to end on the middle of a third line, with
// no junction dot: PAVO joins the two and not the third. Their ends are
// pulled back off the third line and joined again by a short net across it,
// so that no end is loose and the nets stay as PAVO traced them.
TEST(LeptonOutput, TwoLinesMeetingOnAThirdWithoutADotStayJoined) {
    Design d;
    d.page("TT", R"(
version 3
part 40 100 64 "r:RES"
part 260 100 128 "r:RES"
line 100 100 150 100
line 240 100 150 100
part 150 0 192 "r:RES" orient=1
part 150 160 256 "r:RES" orient=1
line 150 60 150 140
)");
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "TT", "");
    ASSERT_EQ(c.status, 0) << c.console;
    const std::string sch = read_file(c.folder + "/TT.sch");
    EXPECT_NE(sch.find("N 1490 9000 1510 9000 4\n"), std::string::npos) << sch;
    EXPECT_NE(c.report.find("TT (149,100): short net added to (151,100): PAVO joins the two lines "
                            "that meet end to end on the net there, which it crosses"),
              std::string::npos)
        << c.report;
    EXPECT_EQ(loose_wire_ends(c.folder, "TT.sch"), std::vector<std::string>{}) << sch;
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    expect_same_nets(c, "two lines meeting on a third");
}

// A drawn Vcc label names a net that the parts' hidden power pins name by
// net= attributes (net=Vcc:14). Lepton joins the two by name and would list
// the net as renamed to itself: the labelled group is named by a net=
// attribute of its resistor's pin instead, and the label is a plain text.
TEST(LeptonOutput, ALabelOfAPowerNetIsNamedAsThePowerPinsAre) {
    Design d;
    d.page("PW", R"(
version 3
part 100 100 64 "u:DRIVER"
line 160 100 200 100
part 220 100 64 "r:RES"
line 280 100 300 100
text 285 96 "Vcc"
)");
    d.part("DRIVER", DRIVER_PART);
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "PW", "");
    ASSERT_EQ(c.status, 0) << c.console;
    const std::string sch = read_file(c.folder + "/PW.sch");
    EXPECT_NE(sch.find("\nnet=Vcc:14\n"), std::string::npos) << sch;
    EXPECT_NE(sch.find("\nnet=Vcc:2\n"), std::string::npos) << sch;
    EXPECT_EQ(sch.find("netname=Vcc"), std::string::npos) << sch;
    EXPECT_NE(sch.find("\nVcc\n"), std::string::npos) << sch;  // the label, as a text
    if (lepton_absent()) GTEST_SKIP() << "lepton-netlist or lepton-cli is not installed";
    expect_same_nets(c, "a label of a power net");
    std::string netlist;
    ASSERT_EQ(lepton_netlist(c.folder, netlist), "");
    EXPECT_EQ(netlist.find(" -> "), std::string::npos) << netlist;  // no net renamed
}

// The designator of a turned part stands where PAVO's pictures write it,
// reading upright or, on end, bottom to top.
TEST(LeptonOutput, DesignatorsOfTurnedParts) {
    Design d;
    d.page("TU", R"(
version 3
part 100 100 64 "r:RES"
part 250 100 128 "r:RES" orient=1
part 400 100 192 "r:RES" orient=2
part 550 100 256 "r:RES" orient=3
)");
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "TU", "");
    ASSERT_EQ(c.status, 0) << c.console;
    const std::string sch = read_file(c.folder + "/TU.sch");
    // Angle and alignment (the middle of the baseline) of each refdes.
    for (const auto& [designator, angle] :
         {std::pair{"r1", 0}, std::pair{"r2", 90}, std::pair{"r3", 0}, std::pair{"r4", 90}}) {
        const std::size_t at = sch.find(std::string("\nrefdes=") + designator + "\n");
        ASSERT_NE(at, std::string::npos) << sch;
        const std::size_t line = sch.rfind("\nT ", at);
        std::istringstream f(sch.substr(line + 3, at - line - 3));
        int x, y, color, size, visible, show, a, align;
        f >> x >> y >> color >> size >> visible >> show >> a >> align;
        EXPECT_EQ(a, angle) << designator;
        EXPECT_EQ(align, lepton::ALIGN_LOWER_MIDDLE) << designator;
    }
}

// A pin that one net lists twice (a power pin drawn on the power net's own
// wire) is one pin in a converted schematic, and the report says so once, at
// the pin.
TEST(ConversionNotes, APinListedTwiceIsNotedOnceAtThePin) {
    design::Design d;
    design::Page page;
    page.file_name = "GENp1";
    page.loaded = true;
    d.pages.push_back(page);
    design::Instance u19;
    u19.page = 0;
    u19.designator = "u19";
    d.instances.push_back(u19);
    design::Pin pin;
    pin.instance = 0;
    pin.item = "7a";
    pin.number = "7";
    pin.placed = {120, 200, 140, 200};
    d.pins.push_back(pin);
    design::PowerNet ground;
    ground.name = "GROUND";
    ground.members.push_back({design::MemberKind::power_pin, "u19-7", 0, -1, "7", 0, 3});
    ground.members.push_back({design::MemberKind::pin, "u19-7a", 0, 0, "7", 0, 3});
    d.power_nets.push_back(ground);
    const std::vector<std::string> notes = wiring::join_notes(d, design::electrical_nets(d));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("GENp1 (", 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find("): net GROUND of PAVO's netlist lists pin u19 7 twice (as u19-7 and "
                            "u19-7a); it is one pin, listed once"),
              std::string::npos)
        << notes[0];
}

TEST(LeptonOutput, NothingIsWrittenWhenTheRunEndsEarly) {
    Design d;
    d.page("LOOP", R"(
version 3
line 180 100 140 100
line 140 100 140 60
line 140 60 180 60
line 180 60 180 100
part 200 100 64 "r:RES"
)");
    d.part("RES", RESISTOR_PART);
    for (const char* option : {"--lepton", "--kicad-sch"}) {
        const Converted c = convert(d.dir(), "LOOP", "", "p", option);
        EXPECT_FALSE(fs::exists(c.folder)) << option;
    }
}

// Two resistors joined by one wire.
const char* const TWO_RESISTORS = R"(
version 3
part 40 100 64 "r:RES"
part 200 100 128 "r:RES"
line 100 100 180 100
)";

TEST(LeptonOutput, FilesOfTheExampleShape) {
    Design d;
    d.page("ONE", TWO_RESISTORS);
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "ONE", "");
    ASSERT_EQ(c.status, 0);
    const std::string sch = read_file(c.folder + "/ONE.sch");
    EXPECT_EQ(sch.substr(0, sch.find('\n')), "v 20220529 2");
    const std::string sym = read_file(c.folder + "/sym/RES.sym");
    EXPECT_NE(sym.find("pinnumber=1"), std::string::npos);
    EXPECT_NE(sym.find("pinseq=2"), std::string::npos);
    EXPECT_NE(sch.find("refdes=r1"), std::string::npos);
    EXPECT_NE(sch.find("netname=def0"), std::string::npos);
    EXPECT_NE(read_file(c.folder + "/gafrc").find("(component-library \"sym\")"),
              std::string::npos);
    EXPECT_NE(c.report.find("Changes: 0"), std::string::npos) << c.report;
}

// Boxes, filled boxes and arcs of a part's drawing and of the page are boxes
// and arcs in both editors, as in the picture: Lepton's B, A (a circle's
// quarter) and H (an ellipse's quarter) objects, KiCad's rectangle, arc and
// bezier; both editors read them. Texts stand where they are drawn.
const char* const SHAPES_PART = R"(
version 3
shape 2 -246 -131 -206 -91
shape 5 -240 -125 -230 -115
shape 9 -226 -125 -216 -115
shape 9 -226 -105 -210 -97
line -266 -111 -246 -111
text -262 -111 "1"
line -206 -111 -186 -111
text -200 -111 "2"
text -236 -81 "NOTE,1"
text -236 -141 "r?"
text -236 -151 "p?"
)";

TEST(SchematicConversions, BoxesAndArcsAreBoxesAndArcs) {
    Design d;
    d.part("SHP", SHAPES_PART);
    d.page("SHAPES", R"(
version 3
part 100 100 64 "r:SHP"
part 300 100 128 "r:SHP" orient=1
line 160 100 200 100
shape 2 50 200 150 260
shape 5 170 200 200 230
shape 9 250 200 290 240
shape 9 300 240 360 200
)");
    struct Want {
        const char* file;
        std::vector<std::string> objects;
    };
    const Want lepton[] = {
        {"/sym/SHP.sym",
         {"B 0 -200 400 400 3 0 0 0 -1 -1 0 ", "B 60 40 100 100 3 0 0 0 -1 -1 1 ",
          "A 200 40 100 0 90 3 ", "H 3 0 0 0 -1 -1 0 -1 -1 -1 -1 -1 2\nM 200,-60\nC ",
          // A text with a comma where it is drawn (the reader moved its point).
          "T 100 -300 9 10 1 0 0 0 1\nNOTE,1\n"}},
        {"/SHAPES.sch",
         {"B 500 7400 1000 600 3 0 0 0 -1 -1 0 ", "B 1700 7700 300 300 3 0 0 0 -1 -1 1 ",
          "A 2500 7600 400 0 90 3 ", "H 3 0 0 0 -1 -1 0 -1 -1 -1 -1 -1 2\nM 3000,7600\nC "}},
    };
    const Converted c = convert(d.dir(), "SHAPES", "");
    ASSERT_EQ(c.status, 0) << c.console;
    for (const Want& w : lepton) {
        const std::string text = read_file(c.folder + w.file);
        for (const std::string& o : w.objects)
            EXPECT_NE(text.find(o), std::string::npos) << w.file << ": " << o << "\n" << text;
    }
    const Converted k = convert(d.dir(), "SHAPES", "", "p", "--kicad-sch");
    ASSERT_EQ(k.status, 0) << k.console;
    const std::string sheet = read_file(k.folder + "/SHAPES_2.kicad_sch");
    const std::string symbols = read_file(k.folder + "/SHAPES.kicad_sym");
    for (const std::string& text : {sheet, symbols})
        for (const char* item : {"(rectangle ", "(fill (type none))", "(arc (start ", "(bezier "})
            EXPECT_NE(text.find(item), std::string::npos) << item << "\n" << text;
    EXPECT_NE(symbols.find("(fill (type outline))"), std::string::npos) << symbols;
    EXPECT_NE(sheet.find("(fill (type color)"), std::string::npos) << sheet;
    if (!lepton_absent()) {
        EXPECT_EQ(lepton_export_all(c.folder), "");
    }
    if (kicad_cli_present()) expect_same_kicad_nets(k, "shapes");
}

// A connector carries what the page view says (design/page_view.h): the text
// of its own, beside it opposite its wire; none where the run found it no
// text, though a named wire leads to it.
TEST(SchematicConversions, AConnectorShowsTheTextItCarriesOrNone) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("CONp1", R"(
version 3
part 100 100 64 "u:GATE"
line 160 100 188 100
text 170 100 "A"
part 190 100 0 "CONN"
text 210 100 "SIG"
part 100 200 128 "u:GATE"
line 160 200 188 200
text 170 200 "B"
part 190 200 0 "CONN"
)");
    d.page("CONp2", R"(
version 3
part 100 100 192 "u:GATE"
line 80 100 40 100
text 60 100 "A"
part 20 100 0 "CONN"
text 0 100 "SIG"
)");
    const Converted c = convert(d.dir(), "CONp1", "1 2\n", "p");
    ASSERT_EQ(c.status, 0) << c.console;
    const std::string p1 = read_file(c.folder + "/CONp1.sch");
    const std::string p2 = read_file(c.folder + "/CONp2.sch");
    // Page 1: SIG right of its connector (wired from the left); the second
    // connector shows nothing, though its wire is net B. Page 2: SIG, which
    // the net held already from page 1, left of its connector.
    auto texts = [](const std::string& sch, const std::string& words) {
        int n = 0;
        for (std::size_t at = sch.find("\n" + words + "\n"); at != std::string::npos;
             at = sch.find("\n" + words + "\n", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(texts(p1, "SIG"), 1) << p1;
    EXPECT_NE(p1.find("T 2040 9030 "), std::string::npos) << p1;
    EXPECT_EQ(texts(p1, "B"), 0) << p1;
    EXPECT_EQ(texts(p2, "SIG"), 1) << p2;
    EXPECT_NE(p2.find("T -80 9030 "), std::string::npos) << p2;
    if (!lepton_absent()) {
        EXPECT_EQ(lepton_export_all(c.folder), "");
    }
}

// The project's files, in KiCad 9's format versions; the same bytes every run.
TEST(KicadOutput, FilesOfTheProject) {
    Design d;
    d.page("ONE", TWO_RESISTORS);
    d.part("RES", RESISTOR_PART);
    const Converted c = convert(d.dir(), "ONE", "", "p", "--kicad-sch");
    ASSERT_EQ(c.status, 0);
    const std::string root = read_file(c.folder + "/ONE.kicad_sch");
    const std::string page = read_file(c.folder + "/ONE_2.kicad_sch");
    const std::string sym = read_file(c.folder + "/ONE.kicad_sym");
    EXPECT_NE(root.find("(version 20250114)"), std::string::npos);
    EXPECT_NE(root.find("(property \"Sheetfile\" \"ONE_2.kicad_sch\""), std::string::npos);
    EXPECT_NE(page.find("(lib_id \"ONE:RES\")"), std::string::npos);
    EXPECT_NE(page.find("(reference \"r1\")"), std::string::npos);
    EXPECT_NE(page.find("(label \"def0\""), std::string::npos);
    EXPECT_NE(sym.find("(version 20241209)"), std::string::npos);
    EXPECT_NE(read_file(c.folder + "/sym-lib-table").find("${KIPRJMOD}/ONE.kicad_sym"),
              std::string::npos);
    EXPECT_NE(read_file(c.folder + "/ONE.kicad_pro").find("\"ONE.kicad_pro\""), std::string::npos);
    EXPECT_NE(c.report.find("Changes: 0"), std::string::npos) << c.report;
    const Converted again = convert(d.dir(), "ONE", "", "p", "--kicad-sch");
    EXPECT_EQ(read_file(again.folder + "/ONE_2.kicad_sch"), page);
}

}  // namespace
}  // namespace pavo::testing
