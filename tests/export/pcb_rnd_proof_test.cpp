// SPDX-License-Identifier: MIT
// Generated designs exported and read back by real programs: pcb-rnd imports
// the KiCad and tEDAx netlists and writes the board's connectivity as
// IPC-D-356, which must hold the nets of the netlist file; the JSON document
// must validate against its schema and hold the same nets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/pavo_main.h"
#include "pictext/picture_text.h"
#include "support/export_designs.h"
#include "support/kicad_cli.h"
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

bool jsonschema_present() {
    return program_available("python3") &&
           std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0;
}

// Does the document validate against the schema? Without python3-jsonschema
// it is not checked (true), and `skipped` says so.
bool json_valid(const std::string& document, std::string& skipped) {
    if (!jsonschema_present()) {
        skipped += "python3 with jsonschema is not installed: the JSON is not validated\n";
        return true;
    }
    const std::string command =
        "python3 -c 'import json,sys,jsonschema; "
        "jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))"
        ".validate(json.load(open(sys.argv[2])))' '" +
        SCHEMA.string() + "' '" + document + "' 2>&1";
    return std::system(command.c_str()) == 0;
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
    if (!jsonschema_present()) GTEST_SKIP() << "python3 with jsonschema is not installed";
    std::string skipped;
    EXPECT_TRUE(json_valid(dir.str() + "/GEN.json", skipped));
}

// The nets a reader made, as a partition; `faults` gets every node it puts
// in more than one net, or twice in one net.
Partition reader_partition(const std::vector<std::vector<std::string>>& nets,
                           const std::string& reader, std::string& faults) {
    std::map<std::string, int> seen;
    std::vector<std::set<std::string>> sets;
    for (const std::vector<std::string>& net : nets) {
        sets.emplace_back(net.begin(), net.end());
        for (const std::string& node : net)
            if (++seen[node] == 2) faults += reader + " lists " + node + " more than once\n";
    }
    return joined_partition(sets);
}
std::vector<std::vector<std::string>> as_lists(const PadNets& nets) {
    std::vector<std::vector<std::string>> out;
    for (const auto& [name, nodes] : nets) out.emplace_back(nodes.begin(), nodes.end());
    return out;
}
std::vector<std::vector<std::string>> as_lists(const LeptonNets& nets) {
    std::vector<std::vector<std::string>> out = as_lists(nets.named);
    for (const std::set<std::string>& nodes : nets.unnamed)
        out.emplace_back(nodes.begin(), nodes.end());
    return out;
}

// "ref pin" as lepton-netlist and kicad-cli name a pin, as "ref-pin".
std::vector<std::vector<std::string>> dashed(std::vector<std::vector<std::string>> nets) {
    for (auto& net : nets)
        for (std::string& node : net) node[node.find(' ')] = '-';
    return nets;
}

// The nodes of each net of PAVO's KiCad netlist, as listed.
std::vector<std::vector<std::string>> kicad_file_nets(const std::string& text) {
    std::vector<std::vector<std::string>> nets;
    for (std::size_t at = text.find("(nets"); at != std::string::npos;) {
        const std::size_t net = text.find("(net (code", at);
        if (net == std::string::npos) break;
        const std::size_t end = text.find("(net (code", net + 1);
        nets.emplace_back();
        for (std::size_t node = text.find("(node (ref ", net); node < end;
             node = text.find("(node (ref ", node)) {
            const std::string ref = next_quoted(text, node);
            std::size_t pin_at = text.find("(pin ", node);
            nets.back().push_back(ref + "-" + next_quoted(text, pin_at));
            node = pin_at;
        }
        at = end;
    }
    return nets;
}

// The nodes of each net of PAVO's tEDAx netlist ("conn NET REF PAD"), as listed.
std::vector<std::vector<std::string>> tedax_file_nets(const std::string& text) {
    std::map<std::string, std::vector<std::string>> by_name;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("conn ", 0) != 0) continue;
        // The net name may hold escaped blanks ("n\ 1"): the last two words are the node.
        const std::size_t pad = line.rfind(' '), ref = line.rfind(' ', pad - 1);
        by_name[line.substr(5, ref - 5)].push_back(line.substr(ref + 1, pad - ref - 1) + "-" +
                                                   line.substr(pad + 1));
    }
    std::vector<std::vector<std::string>> nets;
    for (auto& [name, nodes] : by_name) nets.push_back(std::move(nodes));
    return nets;
}

// One electrical truth through every reader: pcb-rnd's boards of the tEDAx
// and KiCad netlists (IPC-D-356), the netlist files themselves, the JSON
// board section (which must validate), lepton-netlist's nets of the Lepton
// conversion and kicad-cli's nets of the KiCad project all part the nodes
// as the netlist file does with the nets that share a node joined, each
// node in one net and listed once; the JSON has no net without members.
// Boards and the KiCad project name nodes by pad, Lepton by pin number.
// Returns what differs ("" when all agree).
std::string every_reader_differences(const ExportDesign& d) {
    TempDir dir;
    const Exported e = run_exports(
        d, dir, "p", {"--lepton", dir.str() + "/lepton", "--kicad-sch", dir.str() + "/kicad-sch"});
    if (e.status != 0) return "status " + std::to_string(e.status) + "\n" + e.notes;
    const PadNets netlist = nets_of_netlist(e.net, d.pads_by_letter);
    const Partition by_pad = joined_partition(netlist);
    const Partition by_pin = joined_partition(nets_of_netlist(e.net));
    if (by_pad.empty()) return "the netlist holds no net\n" + e.net;
    std::string faults;
    // A reader may list a node that no net of the netlist holds as a net of
    // its own (KiCad's "unconnected-(r1-Pad1)").
    auto compare = [&](const std::string& reader, Partition got, const Partition& want) {
        std::set<std::string> in_nets;
        for (const auto& net : want) in_nets.insert(net.begin(), net.end());
        std::erase_if(got, [&](const std::set<std::string>& net) {
            return net.size() == 1 && !in_nets.count(*net.begin());
        });
        const std::string diff = partition_difference(got, want);
        if (!diff.empty()) faults += reader + ":\n" + diff;
    };
    const Partition by_ipc_pad = joined_partition(as_ipc_holds(netlist));
    for (const char* importer : {"tEDAx", "eeschema"}) {
        std::string log;
        const std::string ipc = pcb_rnd_connectivity(
            dir.path(), importer, std::string(importer) == "tEDAx" ? "GEN.tdx" : "GEN.kicad", log);
        if (ipc.empty()) return std::string(importer) + ": pcb-rnd failed: " + log;
        compare(std::string("pcb-rnd ") + importer,
                reader_partition(as_lists(nets_of_ipc(ipc)), importer, faults), by_ipc_pad);
    }
    compare("KiCad netlist",
            reader_partition(kicad_file_nets(read_text(dir.path() / "GEN.kicad")), "KiCad netlist",
                             faults),
            by_pad);
    compare("tEDAx netlist",
            reader_partition(tedax_file_nets(read_text(dir.path() / "GEN.tdx")), "tEDAx netlist",
                             faults),
            by_pad);
    const nlohmann::json j = nlohmann::json::parse(read_text(dir.path() / "GEN.json"));
    std::vector<std::vector<std::string>> board;
    for (const auto& net : j["board"]["nets"]) {
        board.emplace_back();
        for (const auto& node : net["nodes"])
            board.back().push_back(node["designator"].get<std::string>() + "-" +
                                   node["pad"].get<std::string>());
    }
    compare("JSON board", reader_partition(board, "JSON board", faults), by_pad);
    for (const auto& net : j["nets"])
        if (net["members"].empty())
            faults += "JSON net " + net["name"].get<std::string>() + " has no members\n";
    std::string unchecked;  // without the validator the schema is not checked
    if (!json_valid(dir.str() + "/GEN.json", unchecked)) faults += "the JSON does not validate\n";
    std::string geda;
    const std::string lepton_error = lepton_netlist(dir.str() + "/lepton", geda);
    if (!lepton_error.empty()) return faults + lepton_error;
    compare("Lepton", reader_partition(dashed(as_lists(lepton_pin_sets(geda))), "Lepton", faults),
            by_pin);
    std::string root, kicad;
    for (const auto& f : fs::directory_iterator(dir.path() / "kicad-sch"))
        if (f.path().extension() == ".kicad_pro") root = f.path().stem().string();
    const std::string kicad_error = kicad_netlist(dir.str() + "/kicad-sch", root, kicad);
    if (!kicad_error.empty()) return faults + kicad_error;
    compare("kicad-cli",
            reader_partition(dashed(as_lists(kicad_pin_sets(kicad))), "kicad-cli", faults), by_pad);
    return faults.empty() ? "" : faults + "netlist:\n" + e.net;
}

bool readers_present() {
    return program_available("pcb-rnd") && program_present("lepton-netlist") && kicad_cli_present();
}

TEST_P(GeneratedDesigns, EveryReaderPartsTheNodesAsTheNetlistDoes) {
    if (!readers_present()) GTEST_SKIP() << "pcb-rnd, lepton-netlist or kicad-cli is not installed";
    EXPECT_EQ(every_reader_differences(export_design(GetParam())), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedDesigns, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// Designs whose nets share nodes: power pins drawn on wires and on ground
// symbols, a designator drawn twice, two pins on one pad, nets without
// members. PAVO_TRUTH_SEEDS=A-B (or N for 1-N) runs other seeds than the
// few below, for longer hunts outside CI.
std::vector<unsigned> truth_seeds() {
    unsigned first = 1, last = 6;
    if (const char* env = std::getenv("PAVO_TRUTH_SEEDS")) {
        const std::string range = env;
        const std::size_t dash = range.find('-');
        first = dash == std::string::npos ? 1u : static_cast<unsigned>(std::stoul(range));
        last = static_cast<unsigned>(
            std::stoul(dash == std::string::npos ? range : range.substr(dash + 1)));
    }
    std::vector<unsigned> seeds;
    for (unsigned s = first; s <= last; ++s) seeds.push_back(s);
    return seeds;
}

class SharedNodeDesigns : public ::testing::TestWithParam<unsigned> {};

TEST_P(SharedNodeDesigns, EveryReaderPartsTheNodesAsTheNetlistDoes) {
    if (!readers_present()) GTEST_SKIP() << "pcb-rnd, lepton-netlist or kicad-cli is not installed";
    EXPECT_EQ(every_reader_differences(shared_pin_design(GetParam())), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, SharedNodeDesigns, ::testing::ValuesIn(truth_seeds()));

}  // namespace
}  // namespace pavo::testing
