// SPDX-License-Identifier: MIT
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/export_designs.h"

// Designs for the Lepton EDA conversion tests, and the means to compare the
// netlist PAVO writes with the one lepton-netlist makes of the conversion.
namespace pavo::testing {

// A generated design: picture-file descriptions of its pages and parts.
struct LeptonCase {
    std::string root;                          // the root name to run ("GENp1")
    std::map<std::string, std::string> pages;  // "GENp1" -> description
    std::map<std::string, std::string> parts;  // "RES" -> description
    std::string answer;                        // the page range typed in ("1 2\n")
    std::vector<std::string> rules;            // the joining rules it holds, for messages
    // Phrases the conversion report must hold (one per change the design needs).
    std::vector<std::string> expected_changes;
};

// A small seeded design on two pages holding every joining rule: line ends
// apart, a T without a dot, crossings with and without a dot, a wire ending on
// the middle of a pin, connectors across pages, power pins and a ground
// symbol, a package of two units, and a line bundle.
LeptonCase generate_lepton_design(unsigned seed);

// A tangle: one page of parts, lines, dots and labels thrown onto a small
// grid with ends a little off it, so that every joining rule meets every
// other. The netlister may well end such a run with a net error.
LeptonCase generate_lepton_tangle(unsigned seed);

// Nets as sets of "designator pin" pairs per net name.
using PinSets = std::map<std::string, std::set<std::string>>;

struct LeptonNets {
    PinSets named;                               // nets with a name of the design
    std::vector<std::set<std::string>> unnamed;  // the pins of nets Lepton named itself
};

// The helpers below are inline: the end-to-end tests, which link none of the
// support sources, use them too.

// The nets of a PAVO netlist (lines may end in CR LF). Items without a
// designator (off-page connectors) are left out, and so are nets left empty;
// a pin text's final lower-case designator letter is dropped ("u1-1a" is
// "u1 1").
inline PinSets pavo_pin_sets(const std::string& netlist) {
    std::vector<std::string> lines;
    std::istringstream in(netlist);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::size_t at = 5;
    if (lines.size() > 5 && lines[5].rfind("******found ", 0) == 0)
        at = 6 + std::stoul(lines[5].substr(12));
    PinSets sets;
    std::string name, list;
    auto flush = [&] {
        if (name.empty()) return;
        std::istringstream items(list);
        for (std::string item; std::getline(items, item, ',');) {
            while (!item.empty() && item.front() == ' ') item.erase(0, 1);
            const std::size_t dash = item.find('-');
            if (dash == std::string::npos || dash == 0) continue;
            std::string pin = item.substr(dash + 1);
            if (pin.size() > 1 && pin.back() >= 'a' && pin.back() <= 'z') pin.pop_back();
            sets[name].insert(item.substr(0, dash) + " " + pin);
        }
        name.clear();
        list.clear();
    };
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        const std::size_t sep = line.find("----");
        if (!line.empty() && line[0] != ' ' && sep != std::string::npos) {
            flush();
            name = line.substr(0, sep);
            list = line.substr(sep + 4);
        } else {
            list += line;
        }
    }
    flush();
    return sets;
}

// The nets section of lepton-netlist's geda netlist.
inline LeptonNets lepton_pin_sets(const std::string& netlist) {
    LeptonNets nets;
    std::istringstream in(netlist);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "START nets") inside = true;
        if (line == "END nets") inside = false;
        const std::size_t sep = line.find(" : ");
        if (!inside || sep == std::string::npos) continue;
        const std::string name = line.substr(0, sep);
        std::set<std::string> pins;
        std::istringstream items(line.substr(sep + 3));
        for (std::string item; std::getline(items, item, ',');) {
            while (!item.empty() && item.front() == ' ') item.erase(0, 1);
            if (!item.empty()) pins.insert(item);
        }
        if (name.rfind("unnamed_net", 0) == 0) {
            nets.unnamed.push_back(pins);
        } else {
            nets.named[name].insert(pins.begin(), pins.end());
        }
    }
    return nets;
}

// Runs a shell command in a directory with a private HOME; returns the exit
// status and stores standard output and error together in `output`.
inline int run_in(const std::string& dir, const std::string& command, std::string& output) {
    const std::string log = dir + "/.command.log";
    const std::string home = dir + "/.home";
    std::filesystem::create_directories(home);
    const std::string line =
        "cd " + pavo::test::shell_quote(dir) + " && HOME=" + pavo::test::shell_quote(home) +
        " GUILE_AUTO_COMPILE=0 " + command + " >" + pavo::test::shell_quote(log) + " 2>&1";
    const int raw = std::system(line.c_str());
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
    std::filesystem::remove(log);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Does the program exist on PATH?
inline bool program_present(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Lines of a tool's output that tell of trouble (its notes are not).
inline std::string trouble_in(const std::string& output) {
    std::istringstream in(output);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        std::string lower;
        for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos ||
            lower.find("warning") != std::string::npos ||
            lower.find("not found") != std::string::npos ||
            lower.find("failed") != std::string::npos)
            found += line + "\n";
    }
    return found;
}

inline std::vector<std::string> schematics_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".sch") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs lepton-netlist (geda back end) on every schematic of the folder, in
// it; "" on success, else what went wrong. `netlist` gets the netlist.
inline std::string lepton_netlist(const std::string& dir, std::string& netlist) {
    std::string files;
    // "./" first, so that a page named "-DASH" is no option to the tool.
    for (const std::string& n : schematics_in(dir))
        files += " " + pavo::test::shell_quote("./" + n);
    if (files.empty()) return "no schematic in " + dir;
    std::string output;
    const int status = run_in(dir, "lepton-netlist -g geda -o out.net" + files, output);
    if (status != 0) return "lepton-netlist ended with " + std::to_string(status) + ":\n" + output;
    const std::string trouble = trouble_in(output);
    if (!trouble.empty()) return "lepton-netlist complained:\n" + trouble;
    std::ifstream in(dir + "/out.net");
    std::ostringstream text;
    text << in.rdbuf();
    netlist = text.str();
    return "";
}

// Exports every schematic of the folder to PDF; "" on success.
inline std::string lepton_export_all(const std::string& dir) {
    std::string problems;
    for (const std::string& n : schematics_in(dir)) {
        const std::string pdf = n.substr(0, n.size() - 4) + ".pdf";
        std::string output;
        const int status = run_in(dir,
                                  "lepton-cli export -o " + pavo::test::shell_quote("./" + pdf) +
                                      " " + pavo::test::shell_quote("./" + n),
                                  output);
        const std::string trouble = trouble_in(output);
        std::error_code ec;
        const bool written = std::filesystem::file_size(dir + "/" + pdf, ec) > 0 && !ec;
        if (status != 0 || !trouble.empty() || !written)
            problems += n + ": export failed (" + std::to_string(status) + ")\n" + output;
    }
    return problems;
}

// Pins that a PAVO netlist holds in more than one net.
inline std::vector<std::string> pins_in_two_nets(const PinSets& pavo) {
    std::map<std::string, int> count;
    for (const auto& [name, pins] : pavo)
        for (const std::string& p : pins) ++count[p];
    std::vector<std::string> many;
    for (const auto& [p, n] : count)
        if (n > 1) many.push_back(p);
    return many;
}

// Leaves a pin out of both netlists (and the nets it alone made).
inline void drop_pin(PinSets& pavo, LeptonNets& lepton, const std::string& pin) {
    for (PinSets* sets : {&pavo, &lepton.named})
        for (auto it = sets->begin(); it != sets->end();) {
            it->second.erase(pin);
            it = it->second.empty() ? sets->erase(it) : std::next(it);
        }
    for (std::set<std::string>& pins : lepton.unnamed) pins.erase(pin);
}

// The pins the conversion report says it could not keep in their nets.
inline std::vector<std::string> unsettled_pins(const std::string& report) {
    std::vector<std::string> pins;
    const std::string mark = "] could not be kept apart";
    for (std::size_t at = report.find(mark); at != std::string::npos;
         at = report.find(mark, at + 1)) {
        const std::size_t open = report.rfind('[', at);
        if (open != std::string::npos) pins.push_back(report.substr(open + 1, at - open - 1));
    }
    return pins;
}

// The nets lepton-netlist made, as a partition of their pins.
inline Partition lepton_partition(const LeptonNets& lepton) {
    std::vector<std::set<std::string>> sets = lepton.unnamed;
    for (const auto& [name, pins] : lepton.named) sets.push_back(pins);
    return joined_partition(sets);
}

// A reader's partition without the nets of one pin that PAVO puts in no net
// (KiCad lists each unconnected pin as a net, "unconnected-(r1-Pad1)").
inline Partition without_lone_pins(Partition read, const PinSets& pavo) {
    std::set<std::string> in_pavo;
    for (const auto& [name, pins] : pavo) in_pavo.insert(pins.begin(), pins.end());
    std::erase_if(read, [&](const std::set<std::string>& net) {
        return net.size() == 1 && !in_pavo.count(*net.begin());
    });
    return read;
}

// The names lepton-netlist lists as renamed to themselves ("GROUND ->
// GROUND"): a net named both by a netname and by a net= attribute.
inline std::vector<std::string> self_renames(const std::string& netlist) {
    std::vector<std::string> names;
    for (std::size_t at = netlist.find(" -> "); at != std::string::npos;
         at = netlist.find(" -> ", at + 1)) {
        const std::size_t from = netlist.rfind('\n', at) + 1, to = netlist.find('\n', at);
        if (netlist.substr(from, at - from) == netlist.substr(at + 4, to - at - 4))
            names.push_back(netlist.substr(from, at - from));
    }
    return names;
}

// Compares the two; "" when equal, else the differences, one a line.
inline std::string compare_nets(const PinSets& pavo, const LeptonNets& lepton) {
    std::string diff;
    auto list = [](const std::set<std::string>& s) {
        std::string out;
        for (const std::string& p : s) out += (out.empty() ? "" : ", ") + p;
        return out;
    };
    for (const auto& [name, pins] : pavo) {
        auto it = lepton.named.find(name);
        if (it == lepton.named.end())
            diff += "net " + name + " missing in Lepton (PAVO: " + list(pins) + ")\n";
        else if (it->second != pins)
            diff += "net " + name + ": PAVO " + list(pins) + " / Lepton " + list(it->second) + "\n";
    }
    for (const auto& [name, pins] : lepton.named)
        if (!pavo.count(name)) diff += "net " + name + " only in Lepton: " + list(pins) + "\n";
    std::set<std::string> in_pavo;
    for (const auto& [name, pins] : pavo) in_pavo.insert(pins.begin(), pins.end());
    for (const std::set<std::string>& u : lepton.unnamed)
        if (u.size() > 1 || (u.size() == 1 && in_pavo.count(*u.begin())))
            diff += "Lepton joined pins that PAVO keeps in no net: " + list(u) + "\n";
    return diff;
}

}  // namespace pavo::testing
