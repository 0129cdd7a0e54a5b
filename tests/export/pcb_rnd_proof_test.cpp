// SPDX-License-Identifier: MIT
// Generated designs exported and read back by real programs: pcb-rnd imports
// the KiCad and tEDAx netlists and writes the board's connectivity as
// IPC-D-356, which must hold the nets of the netlist file; the JSON document
// must validate against its schema and hold the same nets.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/pavo_main.h"
#include "pictext/picture_text.h"
#include "support/export_designs.h"
#include "support/lepton_designs.h"
#include "support/test_run.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path SCHEMA =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "design.schema.json";

struct Exported {
    int status = -1;
    std::string notes;
    std::string net;  // the netlist file
};

// Runs a generated design with every export into `dir`.
Exported run_exports(const ExportDesign& d, const TempDir& dir, const std::string& pin_mode,
                     const std::vector<std::string>& more = {}) {
    for (const auto& [name, text] : d.pages) dir.write(name + ".pic", build_picture(text));
    for (const auto& [name, text] : d.parts) dir.write("lib/" + name + ".pic", build_picture(text));
    const std::string map = dir.write("parts.toml", d.parts_map);
    const std::string at = dir.str() + "/";
    TestRun t(d.answers);
    Exported e;
    std::vector<std::string> args = {
        "--parts",      map,      "--kicad",       at + "GEN.kicad", "--tedax",
        at + "GEN.tdx", "--json", at + "GEN.json", "--bom",          at + "GEN.csv"};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {at + d.root, pin_mode, at + "lib"});
    e.status = pavo_main(t.platform, args);
    e.notes = t.console.notes;
    e.net = read_text(dir.path() / "GEN.net");
    return e;
}

// The nets of the JSON document as the netlist file lists them.
PadNets nets_of_json(const nlohmann::json& j) {
    PadNets nets;
    auto add = [&nets](const nlohmann::json& net) {
        std::set<std::string>& into = nets[net["name"].get<std::string>()];
        for (const auto& m : net["members"])
            if (m["kind"] != "connector") {
                std::string text = m["text"];
                into.insert(text.substr(0, text.find('-')) + "-" +
                            m["pin_number"].get<std::string>());
            }
        if (into.empty()) nets.erase(net["name"].get<std::string>());
    };
    for (const auto& net : j["nets"])
        if (!net["omitted"].get<bool>()) add(net);
    for (const auto& net : j["power_nets"]) add(net);
    return nets;
}

class GeneratedDesigns : public ::testing::TestWithParam<unsigned> {};

TEST_P(GeneratedDesigns, PcbRndReadsTheNetsOfTheNetlistFromBothNetlists) {
    if (!program_available("pcb-rnd")) GTEST_SKIP() << "pcb-rnd is not installed";
    const ExportDesign d = export_design(GetParam());
    TempDir dir;
    const Exported e = run_exports(d, dir, GetParam() % 2 ? "n" : "p");
    ASSERT_EQ(e.status, 0) << e.notes;
    ASSERT_FALSE(e.net.empty());
    const PadNets expected = as_ipc_holds(nets_of_netlist(e.net, d.pads_by_letter));
    ASSERT_FALSE(expected.empty());
    for (const char* importer : {"tEDAx", "eeschema"}) {
        std::string log;
        const std::string ipc = pcb_rnd_connectivity(
            dir.path(), importer, std::string(importer) == "tEDAx" ? "GEN.tdx" : "GEN.kicad", log);
        ASSERT_FALSE(ipc.empty()) << importer << ": " << log;
        EXPECT_EQ(nets_of_ipc(ipc), expected) << importer << "\n" << e.net << "\n" << log;
    }
}

TEST_P(GeneratedDesigns, JsonValidatesAgainstItsSchemaAndHoldsTheNetsOfTheNetlist) {
    const ExportDesign d = export_design(GetParam());
    TempDir dir;
    const Exported e = run_exports(d, dir, "p");
    ASSERT_EQ(e.status, 0) << e.notes;
    const nlohmann::json j = nlohmann::json::parse(read_text(dir.path() / "GEN.json"));
    EXPECT_EQ(nets_of_json(j), nets_of_netlist(e.net));
    if (!program_available("python3") ||
        std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with jsonschema is not installed";
    const std::string command =
        "python3 -c 'import json,sys,jsonschema; "
        "jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))"
        ".validate(json.load(open(sys.argv[2])))' '" +
        SCHEMA.string() + "' '" + dir.str() + "/GEN.json' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// One electrical truth through every reader: pcb-rnd's boards of the tEDAx
// and KiCad netlists (IPC-D-356), lepton-netlist's nets of the Lepton
// conversion and the JSON board section all part the pads into the same nets,
// the netlist file's with the nets that share a pad joined.
TEST_P(GeneratedDesigns, EveryReaderPartsThePadsAsTheNetlistDoes) {
    if (!program_available("pcb-rnd") || !program_present("lepton-netlist"))
        GTEST_SKIP() << "pcb-rnd or lepton-netlist is not installed";
    const ExportDesign d = export_design(GetParam());
    TempDir dir;
    const Exported e = run_exports(d, dir, "p", {"--lepton", dir.str() + "/lepton"});
    ASSERT_EQ(e.status, 0) << e.notes;
    const PadNets netlist = nets_of_netlist(e.net, d.pads_by_letter);
    const Partition truth = joined_partition(netlist);
    ASSERT_FALSE(truth.empty());
    const Partition truth_ipc = joined_partition(as_ipc_holds(netlist));
    for (const char* importer : {"tEDAx", "eeschema"}) {
        std::string log;
        const std::string ipc = pcb_rnd_connectivity(
            dir.path(), importer, std::string(importer) == "tEDAx" ? "GEN.tdx" : "GEN.kicad", log);
        ASSERT_FALSE(ipc.empty()) << importer << ": " << log;
        EXPECT_EQ(partition_difference(joined_partition(nets_of_ipc(ipc)), truth_ipc), "")
            << importer;
    }
    const nlohmann::json j = nlohmann::json::parse(read_text(dir.path() / "GEN.json"));
    std::vector<std::set<std::string>> board;
    for (const auto& net : j["board"]["nets"]) {
        board.emplace_back();
        for (const auto& node : net["nodes"])
            board.back().insert(node["designator"].get<std::string>() + "-" +
                                node["pad"].get<std::string>());
    }
    EXPECT_EQ(partition_difference(joined_partition(board), truth), "") << "JSON";
    std::string geda;
    ASSERT_EQ(lepton_netlist(dir.str() + "/lepton", geda), "");
    // Lepton names pins by their numbers: "u1 7" is pad 7 of u1, through the map.
    std::vector<std::set<std::string>> lepton;
    for (const std::set<std::string>& pins : lepton_partition(lepton_pin_sets(geda))) {
        lepton.emplace_back();
        for (const std::string& pin : pins) {
            const std::string ref = pin.substr(0, pin.find(' '));
            std::string pad = pin.substr(pin.find(' ') + 1);
            const std::string letters = ref.substr(0, ref.find_first_of("0123456789"));
            if (auto map = d.pads_by_letter.find(letters); map != d.pads_by_letter.end())
                if (auto p = map->second.find(pad); p != map->second.end()) pad = p->second;
            lepton.back().insert(ref + "-" + pad);
        }
    }
    EXPECT_EQ(partition_difference(joined_partition(lepton), truth), "") << "Lepton\n" << geda;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedDesigns, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace pavo::testing
