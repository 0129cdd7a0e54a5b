// SPDX-License-Identifier: MIT
// The whole way with the real programs, on generated designs: --tedax ->
// pcb-rnd -> a board -> its IPC-D-356 (pcb-rnd's, and kicad-cli's from the
// .kicad_pcb that pcb-rnd writes) -> --compare says "match". Then edits are
// planted in the board's netlist (a net cut in two, two nets joined, two pads
// swapped, a part dropped, a net renamed) and the comparison reports exactly
// that change, at the drawing's position of the pads concerned, and nothing
// else.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/pavo_main.h"
#include "inputs/board_reader.h"
#include "pictext/picture_text.h"
#include "support/command.h"
#include "support/export_designs.h"
#include "support/test_run.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;

struct Record {
    std::string net, designator, pad;
};

// The feature records of an IPC-D-356 text (317, 327), by line index.
std::map<std::size_t, Record> records_of(const std::vector<std::string>& lines) {
    std::map<std::size_t, Record> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if ((l.rfind("317", 0) != 0 && l.rfind("327", 0) != 0) || l.size() < 31) continue;
        out[i] = {rtrim(l.substr(3, 14)), rtrim(l.substr(20, 6)), rtrim(l.substr(27, 4))};
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

void set_net(std::string& line, const std::string& name) {
    line = line.substr(0, 3) + (name + std::string(14, ' ')).substr(0, 14) + line.substr(17);
}

class GeneratedBoards : public ::testing::TestWithParam<unsigned> {
  protected:
    void SetUp() override {
        d = export_design(GetParam());
        for (const auto& [name, text] : d.pages) dir.write(name + ".pic", build_picture(text));
        for (const auto& [name, text] : d.parts)
            dir.write("lib/" + name + ".pic", build_picture(text));
        map = dir.write("parts.toml", d.parts_map);
    }

    int run(std::vector<std::string> options) {
        TestRun t(d.answers);
        std::vector<std::string> args = {"-q", "--parts", map};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {dir.str() + "/" + d.root, "p", dir.str() + "/lib"});
        const int status = pavo_main(t.platform, args);
        notes = t.console.notes;
        return status;
    }

    // Compares with the board text; the report's items, or null when the
    // run failed.
    nlohmann::json compare(const std::string& name, const std::string& text, int& status) {
        const std::string file = dir.write(name, text);
        const std::string report = dir.str() + "/" + name + ".json";
        status = run({"--compare", file, "--compare-report", report});
        return nlohmann::json::parse(read_file(report));
    }

    ExportDesign d;
    TempDir dir;
    std::string map, notes;
};

// The items that are differences.
std::vector<nlohmann::json> differences_of(const nlohmann::json& report) {
    std::vector<nlohmann::json> out;
    for (const auto& item : report["items"])
        if (item["difference"].get<bool>()) out.push_back(item);
    return out;
}

// "designator-pad" of every pad of a group.
std::set<std::string> pads_of(const nlohmann::json& group) {
    std::set<std::string> out;
    for (const auto& p : group)
        out.insert(p["designator"].get<std::string>() + "-" + p["pad"].get<std::string>());
    return out;
}

TEST_P(GeneratedBoards, MatchUntouchedAndEveryPlantedEditExactly) {
    if (!program_available("pcb-rnd")) GTEST_SKIP() << "pcb-rnd is not installed";
    ASSERT_EQ(run({"--tedax", dir.str() + "/GEN.tdx"}), 0) << notes;
    std::string log;
    const std::string ipc = pcb_rnd_connectivity(dir.path(), "tEDAx", "GEN.tdx", log);
    ASSERT_FALSE(ipc.empty()) << log;
    int status = -1;
    const nlohmann::json untouched = compare("GEN.ipc", ipc, status);
    ASSERT_EQ(status, 0) << notes;
    EXPECT_TRUE(untouched["match"].get<bool>());
    const std::size_t notes_before = untouched["items"].size();

    const std::vector<std::string> lines = lines_of(ipc);
    const std::map<std::size_t, Record> records = records_of(lines);
    std::map<std::string, std::vector<std::size_t>> by_net;
    std::map<std::string, std::vector<std::size_t>> by_part;
    for (const auto& [i, r] : records) {
        if (r.net != "N/C") by_net[r.net].push_back(i);
        by_part[r.designator].push_back(i);
    }
    std::vector<std::string> big;  // nets of 2 pads or more, the largest first
    for (const auto& [net, at] : by_net)
        if (at.size() >= 2) big.push_back(net);
    std::stable_sort(big.begin(), big.end(), [&](const std::string& a, const std::string& b) {
        return by_net[a].size() > by_net[b].size();
    });
    ASSERT_GE(big.size(), 2u) << ipc;

    {  // Cut: the last two pads of a net in a net of their own.
        std::vector<std::string> edited = lines;
        const std::vector<std::size_t>& at = by_net[big[0]];
        std::set<std::string> cut;
        for (std::size_t k = at.size() - (at.size() >= 4 ? 2 : 1); k < at.size(); ++k) {
            set_net(edited[at[k]], "CUT_PIECE");
            cut.insert(records.at(at[k]).designator + "-" + records.at(at[k]).pad);
        }
        const nlohmann::json r = compare("cut.ipc", text_of(edited), status);
        EXPECT_EQ(status, 6) << notes;
        const auto diffs = differences_of(r);
        ASSERT_EQ(diffs.size(), 1u) << notes;
        EXPECT_EQ(diffs[0]["kind"], "split");
        ASSERT_EQ(diffs[0]["groups"].size(), 2u);
        EXPECT_EQ(pads_of(diffs[0]["groups"][1]), cut) << notes;
        // Said where the drawing has the first pin of the piece cut off.
        EXPECT_EQ(diffs[0]["page"], diffs[0]["groups"][1][0]["page"]);
        EXPECT_EQ(diffs[0]["x"], diffs[0]["groups"][1][0]["x"]);
        EXPECT_EQ(diffs[0]["y"], diffs[0]["groups"][1][0]["y"]);
        EXPECT_EQ(r["items"].size(), notes_before + 1) << notes;
    }
    {  // Join: the second net's pads renamed to the first's.
        std::vector<std::string> edited = lines;
        for (std::size_t i : by_net[big[1]]) set_net(edited[i], big[0]);
        const nlohmann::json r = compare("join.ipc", text_of(edited), status);
        EXPECT_EQ(status, 6) << notes;
        const auto diffs = differences_of(r);
        ASSERT_EQ(diffs.size(), 1u) << notes;
        EXPECT_EQ(diffs[0]["kind"], "joined");
        EXPECT_EQ(diffs[0]["groups"].size(), 2u) << notes;
        EXPECT_TRUE(diffs[0]["page"].is_number()) << notes;
    }
    {  // Swap: one pad of each of two nets exchanged.
        std::vector<std::string> edited = lines;
        const std::size_t a = by_net[big[0]][1], b = by_net[big[1]][1];
        set_net(edited[a], big[1]);
        set_net(edited[b], big[0]);
        const nlohmann::json r = compare("swap.ipc", text_of(edited), status);
        EXPECT_EQ(status, 6) << notes;
        const auto diffs = differences_of(r);
        ASSERT_EQ(diffs.size(), 1u) << notes;
        EXPECT_EQ(diffs[0]["kind"], "swapped");
        std::set<std::string> both = pads_of(diffs[0]["groups"][0]);
        both.merge(pads_of(diffs[0]["groups"][1]));
        EXPECT_EQ(both, (std::set<std::string>{records.at(a).designator + "-" + records.at(a).pad,
                                               records.at(b).designator + "-" + records.at(b).pad}))
            << notes;
    }
    {  // Drop: every record of a part whose nets keep two pads or more.
        std::string part;
        for (const auto& [designator, at] : by_part) {
            bool keeps = true;
            for (std::size_t i : at) {
                if (records.at(i).net == "N/C") continue;
                std::size_t left = 0;
                for (std::size_t j : by_net[records.at(i).net])
                    left += records.at(j).designator != designator;
                keeps = keeps && left >= 2;
            }
            if (keeps) {
                part = designator;
                break;
            }
        }
        std::vector<std::string> edited;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!records.count(i) || records.at(i).designator != part) edited.push_back(lines[i]);
        if (!part.empty()) {  // (a small design may have no such part)
            const nlohmann::json r = compare("drop.ipc", text_of(edited), status);
            EXPECT_EQ(status, 6) << notes;
            const auto diffs = differences_of(r);
            ASSERT_EQ(diffs.size(), 1u) << part << "\n" << notes;
            EXPECT_EQ(diffs[0]["kind"], "part only on the drawing");
            EXPECT_EQ(diffs[0]["part"], part);
            EXPECT_TRUE(diffs[0]["page"].is_number());
        }
    }
    {  // Rename: a note, and still a match.
        std::vector<std::string> edited = lines;
        for (std::size_t i : by_net[big[0]]) set_net(edited[i], "RENAMED_NET");
        const nlohmann::json r = compare("rename.ipc", text_of(edited), status);
        EXPECT_EQ(status, 0) << notes;
        EXPECT_TRUE(differences_of(r).empty()) << notes;
        bool named = false;
        for (const auto& item : r["items"])
            named =
                named || (item["kind"] == "name differs" && item["board_nets"][0] == "RENAMED_NET");
        EXPECT_TRUE(named) << notes;
    }
}

TEST_P(GeneratedBoards, KiCadsIpcD356OfTheSameBoardMatches) {
    if (!program_available("pcb-rnd")) GTEST_SKIP() << "pcb-rnd is not installed";
    if (!program_available("kicad-cli")) GTEST_SKIP() << "kicad-cli is not installed";
    ASSERT_EQ(run({"--tedax", dir.str() + "/GEN.tdx"}), 0) << notes;
    // pcb-rnd writes a .kicad_pcb net name as it is, unquoted: names with
    // blanks or quotes would not load in KiCad, so the board gets plain ones
    // (the comparison goes by pads; the names come out as notes).
    std::string tedax = read_file(dir.path() / "GEN.tdx");
    for (std::size_t at = tedax.find("\\ "); at != std::string::npos; at = tedax.find("\\ ", at))
        tedax.replace(at, 2, "_");
    for (char& c : tedax)
        if (c == '"') c = '_';
    dir.write("KGEN.tdx", tedax);
    std::string log;
    ASSERT_FALSE(pcb_rnd_connectivity(dir.path(), "tEDAx", "KGEN.tdx", log).empty()) << log;
    const test::CommandResult made = test::run_command(
        "printf 'LoadFrom(Layout, import-tEDAx.lht)\\nSaveTo(LayoutAs, GEN.kicad_pcb, kicad)\\n' "
        "| pcb-rnd --gui batch && kicad-cli pcb export ipcd356 -o GEN.d356 GEN.kicad_pcb",
        dir.path());
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    for (const char* board : {"GEN.d356", "GEN.kicad_pcb"}) {
        int status = -1;
        const std::string text = read_file(dir.path() / board);
        const nlohmann::json r = compare(std::string("k-") + board, text, status);
        EXPECT_EQ(status, 0) << board << "\n" << notes;
        EXPECT_TRUE(r["match"].get<bool>()) << board;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedBoards, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace pavo::testing
