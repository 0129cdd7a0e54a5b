// SPDX-License-Identifier: MIT
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/lepton_designs.h"

// KiCad's own reading of a --kicad-sch conversion: kicad-cli's netlist of
// the root schematic as pin sets, and its electrical rules check.
namespace pavo::testing {

inline bool kicad_cli_present() {
    return program_present("kicad-cli");
}

// The strings of the S-expression text from `at` on: the next quoted one.
inline std::string next_quoted(const std::string& text, std::size_t& at) {
    const std::size_t open = text.find('"', at);
    std::string out;
    std::size_t i = open + 1;
    for (; open != std::string::npos && i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    at = i + 1;
    return out;
}

// The nets of kicad-cli's KiCad netlist: local names lose their sheet path
// ("/RADIOp1/def0" is "def0"); the names KiCad makes up are unnamed.
inline LeptonNets kicad_pin_sets(const std::string& netlist) {
    LeptonNets nets;
    std::size_t at = netlist.find("(nets");
    while (at != std::string::npos) {
        const std::size_t net = netlist.find("(net (code", at);
        if (net == std::string::npos) break;
        std::size_t name_at = netlist.find("(name ", net);
        std::string name = next_quoted(netlist, name_at);
        if (!name.empty() && name[0] == '/') name = name.substr(name.find('/', 1) + 1);
        const std::size_t end = netlist.find("(net (code", name_at);
        std::set<std::string> pins;
        for (std::size_t node = netlist.find("(node (ref ", name_at);
             node != std::string::npos && node < end; node = netlist.find("(node (ref ", node)) {
            const std::string ref = next_quoted(netlist, node);
            std::size_t pin_at = netlist.find("(pin ", node);
            const std::string pin = next_quoted(netlist, pin_at);
            node = pin_at;
            pins.insert(ref + " " + pin);
        }
        if (name.rfind("Net-(", 0) == 0 || name.rfind("unconnected-(", 0) == 0)
            nets.unnamed.push_back(pins);
        else
            nets.named[name].insert(pins.begin(), pins.end());
        at = end;
    }
    return nets;
}

// kicad-cli sch export netlist of DIR/ROOT.kicad_sch; "" on success.
inline std::string kicad_netlist(const std::string& dir, const std::string& root,
                                 std::string& netlist) {
    std::string output;
    const std::string sch = pavo::test::shell_quote("./" + root + ".kicad_sch");
    const int status = run_in(dir, "kicad-cli sch export netlist -o ./kicad.net " + sch, output);
    if (status != 0)
        return "kicad-cli netlist ended with " + std::to_string(status) + ":\n" + output;
    std::ifstream in(dir + "/kicad.net");
    std::ostringstream text;
    text << in.rdbuf();
    netlist = text.str();
    return netlist.empty() ? "kicad-cli wrote no netlist:\n" + output : "";
}

// One violation of kicad-cli's ERC: its type and its items' descriptions.
struct ErcViolation {
    std::string type;
    std::vector<std::string> items;
};

// kicad-cli sch erc --format json of DIR/ROOT.kicad_sch; "" on success.
inline std::string kicad_erc(const std::string& dir, const std::string& root,
                             std::vector<ErcViolation>& violations) {
    std::string output;
    const std::string sch = pavo::test::shell_quote("./" + root + ".kicad_sch");
    const int status = run_in(dir, "kicad-cli sch erc --format json -o ./erc.json " + sch, output);
    if (status != 0) return "kicad-cli erc ended with " + std::to_string(status) + ":\n" + output;
    std::ifstream in(dir + "/erc.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded()) return "kicad-cli erc wrote no JSON:\n" + output;
    for (const auto& sheet : report["sheets"])
        for (const auto& v : sheet["violations"]) {
            ErcViolation e;
            e.type = v["type"].get<std::string>();
            for (const auto& item : v["items"])
                e.items.push_back(item["description"].get<std::string>());
            violations.push_back(e);
        }
    return "";
}

// The violations that say KiCad leaves apart what PAVO joins: a pin PAVO
// puts in a net reported "not connected", or a label left dangling that
// names a net of PAVO's with more than one pin.
inline std::string erc_faults(const std::vector<ErcViolation>& violations, const PinSets& pavo) {
    std::set<std::string> connected;
    for (const auto& [name, pins] : pavo) connected.insert(pins.begin(), pins.end());
    std::string faults;
    for (const ErcViolation& v : violations) {
        if (v.type == "pin_not_connected") {
            // "Symbol u1 Pin 3 [y, Passive, Line]"
            for (const std::string& item : v.items) {
                std::istringstream words(item);
                std::string symbol, ref, pin_word, pin;
                words >> symbol >> ref >> pin_word >> pin;
                if (connected.count(ref + " " + pin)) faults += v.type + ": " + item + "\n";
            }
        } else if (v.type == "label_dangling" || v.type == "global_label_dangling") {
            // "Label 'VIN'": KiCad calls a label on a net of one pin dangling;
            // it is a fault only where PAVO's net of that name joins pins.
            for (const std::string& item : v.items) {
                const std::size_t open = item.find('\''), close = item.rfind('\'');
                if (open == std::string::npos || close <= open) continue;
                auto net = pavo.find(item.substr(open + 1, close - open - 1));
                if (net != pavo.end() && net->second.size() > 1)
                    faults += v.type + ": " + item + "\n";
            }
        }
    }
    return faults;
}

}  // namespace pavo::testing
