// SPDX-License-Identifier: MIT
// A net whose member list reaches the netlist's 990-character limit: the
// netlist leaves that part out (and lists the pins traced after it under a
// second net of the same name); every export holds the whole net.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/pavo_main.h"
#include "support/design.h"
#include "support/export_designs.h"

namespace pavo::testing {
namespace {

constexpr int RESISTORS = 200;

// RESISTORS resistors whose pin 1 is on a wire labelled BIG.
std::string long_net_page() {
    std::string text = "version 3\n";
    for (int k = 0; k < RESISTORS; ++k) {
        const int x = 60 + (k % 20) * 120, y = 60 + (k / 20) * 40;
        text += "line " + std::to_string(x - 40) + " " + std::to_string(y) + " " +
                std::to_string(x - 20) + " " + std::to_string(y) + "\n";
        text += "text " + std::to_string(x - 36) + " " + std::to_string(y - 4) + " \"BIG\"\n";
        text += "part " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string((k + 1) * 64) + " \"r:RES\"\n";
    }
    return text;
}

TEST(LongNet, EveryExportHoldsTheWholeNetThatTheNetlistCut) {
    Design design;
    design.page("LONG", long_net_page());
    design.part("RES", RESISTOR_PART);
    const std::string at = design.dir() + "/";
    TestRun t;
    const int status =
        pavo_main(t.platform, {"--kicad", at + "out.kicad", "--tedax", at + "out.tdx", "--json",
                               at + "out.json", at + "LONG", "p", design.lib_dir()});
    ASSERT_EQ(status, 0) << t.console.notes;
    EXPECT_NE(t.console.output.find("Too many pins in net BIG"), std::string::npos);
    EXPECT_NE(t.console.notes.find("pavo: warning: net BIG: left out of the netlist for its "
                                   "length, exported whole\n"),
              std::string::npos)
        << t.console.notes;

    const PadNets in_netlist = nets_of_netlist(read_text(at + "LONG.net"));
    ASSERT_EQ(in_netlist.count("BIG"), 1u);
    EXPECT_LT(in_netlist.at("BIG").size(), static_cast<std::size_t>(RESISTORS));

    std::set<std::string> whole;
    for (int k = 1; k <= RESISTORS; ++k) whole.insert("r" + std::to_string(k) + "-1");
    std::set<std::string> in_tedax;
    std::istringstream lines(read_text(at + "out.tdx"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string conn, net, ref, pad;
        if (fields >> conn >> net >> ref >> pad && conn == "conn" && net == "BIG")
            in_tedax.insert(ref + "-" + pad);
    }
    EXPECT_EQ(in_tedax, whole);
    const std::string kicad = read_text(at + "out.kicad");
    std::size_t nodes = 0;
    for (std::size_t p = kicad.find("(node "); p != std::string::npos;
         p = kicad.find("(node ", p + 1))
        ++nodes;
    EXPECT_EQ(nodes, static_cast<std::size_t>(RESISTORS));
    EXPECT_NE(kicad.find("(node (ref \"r200\") (pin \"1\"))"), std::string::npos);
    const auto j = nlohmann::json::parse(read_text(at + "out.json"));
    ASSERT_EQ(j["board"]["nets"].size(), 1u);
    EXPECT_EQ(j["board"]["nets"][0]["nodes"].size(), static_cast<std::size_t>(RESISTORS));
    // The JSON's table of drawn nets: BIG split for length is one net in
    // several entries, the first listing them, the others naming the first;
    // no entry without members; every pin in BIG points at one of its entries.
    const auto& nets = j["nets"];
    std::vector<int> big;
    for (std::size_t k = 0; k < nets.size(); ++k) {
        EXPECT_FALSE(nets[k]["members"].empty()) << nets[k].dump();
        if (nets[k]["name"] == "BIG") big.push_back(static_cast<int>(k));
    }
    ASSERT_GE(big.size(), 2u) << nets.dump();
    EXPECT_EQ(nets[big[0]]["parts"].get<std::vector<int>>(), big);
    EXPECT_FALSE(nets[big[0]].contains("part_of"));
    for (std::size_t k = 1; k < big.size(); ++k) {
        EXPECT_EQ(nets[big[k]]["part_of"], big[0]);
        EXPECT_FALSE(nets[big[k]].contains("parts"));
    }
    std::size_t pins_in_big = 0;
    for (const auto& pin : j["pins"])
        if (pin["net"].get<int>() >= 0) {
            ASSERT_LT(pin["net"].get<std::size_t>(), nets.size());
            EXPECT_EQ(nets[pin["net"].get<std::size_t>()]["name"], "BIG");
            ++pins_in_big;
        }
    EXPECT_EQ(pins_in_big, static_cast<std::size_t>(RESISTORS));
}

}  // namespace
}  // namespace pavo::testing
