// SPDX-License-Identifier: MIT
#pragma once

// Designs for the export tests, and what the tests read the exports back
// with: the nets of a netlist file, the nets of pcb-rnd's IPC-D-356 output,
// and pcb-rnd itself.
//
// The readers are inline so that the end-to-end tests (their own program)
// can use them too.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pavo::testing {

// A generated design as picture text: pages, library parts, a parts map and
// the console answers of its run.
struct ExportDesign {
    std::string root;                                        // the root name to run with ("GENp1")
    std::string answers;                                     // console input ("1 3\n")
    std::vector<std::pair<std::string, std::string>> pages;  // file name, picture text
    std::vector<std::pair<std::string, std::string>> parts;  // part type, picture text
    std::string parts_map;                                   // TOML
    // Pin to pad, per designator letter ("d": A -> 1, K -> 2), as the map says.
    std::map<std::string, std::map<std::string, std::string>> pads_by_letter;
};

// A design of several pages with multi-unit packages spread over pages,
// power pins, ground symbols, off-page connectors, nets that share a name
// across pages, pins left open, and net names with blanks and quotes.
// The same seed gives the same design.
ExportDesign export_design(unsigned seed);

// The same kind of design with nodes shared between nets: power pins drawn
// on wires and on ground symbols (a pin listed twice), a designator drawn as
// two parts, a part whose map gives two pins one pad, and nets with no
// members (a connector that finds no wire).
ExportDesign shared_pin_design(unsigned seed);

// Nets as name -> set of "designator-pad".
using PadNets = std::map<std::string, std::set<std::string>>;

inline std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// The nets of a netlist file: entries of the same name joined, connector
// items left out, pin items cut to their number (a final lower-case pin
// designator letter removed) and mapped to pads.
inline PadNets nets_of_netlist(
    const std::string& text,
    const std::map<std::string, std::map<std::string, std::string>>& pads_by_letter = {}) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(rtrim(line));
    std::size_t at = 5;
    if (lines.size() > 5 && lines[5].rfind("******found ", 0) == 0)
        at = 6 + std::stoul(lines[5].substr(12));
    PadNets nets;
    while (at < lines.size()) {
        const std::string& head = lines[at++];
        const std::size_t sep = head.find("----");
        if (sep == std::string::npos) continue;
        const std::string name = head.substr(0, sep);
        std::string list = head.substr(sep + 4);
        while (!list.empty() && list.back() == '&' && at < lines.size()) {
            list.pop_back();
            std::string next = lines[at++];
            list += next.substr(next.find_first_not_of(' '));
        }
        std::set<std::string>& net = nets[name];
        std::istringstream items(list);
        for (std::string item; std::getline(items, item, ',');) {
            const std::size_t dash = item.find('-');
            if (dash == std::string::npos) continue;  // an off-page connector
            const std::string ref = item.substr(0, dash);
            std::string pin = item.substr(dash + 1);
            if (pin.size() > 1 && pin.back() >= 'a' && pin.back() <= 'z') pin.pop_back();
            std::string letters = ref.substr(0, ref.find_first_of("0123456789"));
            if (auto map = pads_by_letter.find(letters); map != pads_by_letter.end())
                if (auto pad = map->second.find(pin); pad != map->second.end()) pin = pad->second;
            net.insert(ref + "-" + pin);
        }
        if (net.empty()) nets.erase(name);
    }
    return nets;
}

// Nets as a partition of their members: nets that share a member are one
// (a pin is one node), each set of members once, empty ones left out.
using Partition = std::set<std::set<std::string>>;
inline Partition joined_partition(const std::vector<std::set<std::string>>& nets) {
    std::map<std::string, std::string> parent;
    auto find = [&](std::string x) {
        while (parent.at(x) != x) x = parent.at(x) = parent.at(parent.at(x));
        return x;
    };
    for (const std::set<std::string>& net : nets)
        for (const std::string& m : net) {
            parent.try_emplace(m, m);
            const std::string a = find(m), b = find(*net.begin());
            if (a != b) parent[a] = b;
        }
    std::map<std::string, std::set<std::string>> by_root;
    for (const auto& [m, up] : parent) by_root[find(m)].insert(m);
    Partition out;
    for (auto& [root, members] : by_root) out.insert(std::move(members));
    return out;
}
inline Partition joined_partition(const std::map<std::string, std::set<std::string>>& nets) {
    std::vector<std::set<std::string>> sets;
    for (const auto& [name, members] : nets) sets.push_back(members);
    return joined_partition(sets);
}

// The sets that one partition holds and the other does not, one a line.
inline std::string partition_difference(const Partition& got, const Partition& want) {
    auto list = [](const std::set<std::string>& s) {
        std::string out;
        for (const std::string& m : s) out += (out.empty() ? "" : ", ") + m;
        return out;
    };
    std::string diff;
    for (const auto& s : got)
        if (!want.count(s)) diff += "only read back: " + list(s) + "\n";
    for (const auto& s : want)
        if (!got.count(s)) diff += "only in the netlist: " + list(s) + "\n";
    return diff;
}

// The nets of an IPC-D-356 file as pcb-rnd writes it: test records (317),
// the net name in columns 4-17, the designator in 21-26 and the pad in 28-31;
// unconnected pads (N/C) left out.
inline PadNets nets_of_ipc(const std::string& text) {
    PadNets nets;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("317", 0) != 0 || line.size() < 31) continue;
        const std::string name = rtrim(line.substr(3, 14));
        if (name == "N/C") continue;
        nets[name].insert(rtrim(line.substr(20, 6)) + "-" + rtrim(line.substr(27, 4)));
    }
    return nets;
}

// The same nets as IPC-D-356 can hold them: names cut to 14 characters,
// designators to 6, pads to 4.
inline PadNets as_ipc_holds(const PadNets& nets) {
    PadNets cut;
    for (const auto& [name, pads] : nets) {
        std::set<std::string>& into = cut[name.substr(0, 14)];
        for (const std::string& p : pads) {
            const std::size_t dash = p.find('-');
            into.insert(p.substr(0, std::min<std::size_t>(dash, 6)) + "-" + p.substr(dash + 1, 4));
        }
    }
    return cut;
}

inline bool program_available(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Imports a netlist into an empty pcb-rnd board with `importer` ("tEDAx",
// "eeschema") in `dir`, saves the board and exports it as IPC-D-356. Returns
// the IPC-D-356 text ("" when pcb-rnd failed; `log` says what it printed).
inline std::string pcb_rnd_connectivity(const std::filesystem::path& dir,
                                        const std::string& importer, const std::string& netlist,
                                        std::string& log) {
    const std::string board = "import-" + importer + ".lht";
    const std::string ipc = "import-" + importer + ".net";
    const std::string quoted_dir = "'" + dir.string() + "'";
    const std::string script = "printf 'ImportSch(setup, " + importer + ", " + netlist +
                               ")\\nImportSch()\\nSaveTo(LayoutAs, " + board + ")\\n'";
    const std::string command = "cd " + quoted_dir + " && " + script +
                                " | pcb-rnd --gui batch >pcb-rnd.log 2>&1 && pcb-rnd -x "
                                "IPC-D-356 --netlistfile " +
                                ipc + " " + board + " >>pcb-rnd.log 2>&1";
    const int status = std::system(command.c_str());
    log = read_text(dir / "pcb-rnd.log");
    if (status != 0) return {};
    return read_text(dir / ipc);
}

}  // namespace pavo::testing
