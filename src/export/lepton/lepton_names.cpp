// SPDX-License-Identifier: MIT
#include "export/lepton/lepton_names.h"

#include <algorithm>
#include <set>

#include "export/lepton/lepton_format.h"
#include "export/lepton/lepton_symbols.h"

namespace pavo::lepton {

std::string NetNames::operator()(const std::string& pavo_name) const {
    auto it = of.find(pavo_name);
    if (it != of.end()) return it->second;
    std::string s = lepton_text(pavo_name);
    std::replace(s.begin(), s.end(), ':', '_');
    return s;
}

NetNames net_names(const std::vector<std::string>& pavo_names) {
    NetNames out;
    std::map<std::string, std::string> owner;  // Lepton name -> the PAVO name that has it
    std::vector<std::string> changed;          // names that cannot keep their written form
    // First every name that Lepton reads as written, then the others, so that
    // only the names that must change do.
    for (const std::string& name : pavo_names) {
        if (out.of.count(name)) continue;
        const std::string written = lepton_text(name);
        // An empty name is written "?": a net truly named "?" keeps that.
        if (!name.empty() && written.find(':') == std::string::npos &&
            owner.emplace(written, name).second) {
            out.of.emplace(name, written);
        } else {
            out.of.emplace(name, "");
            changed.push_back(name);
        }
    }
    for (const std::string& name : changed) {
        const std::string written = lepton_text(name);
        std::string base = written;
        std::replace(base.begin(), base.end(), ':', '_');
        std::string chosen = base;
        for (int n = 2; owner.count(chosen); ++n) chosen = base + "_" + std::to_string(n);
        std::string why;
        if (base != written) why = "Lepton ends a net name at its first ':' in a net= attribute";
        if (chosen != base) {
            if (!why.empty()) why += "; ";
            why += base + " is the Lepton name of net " + lepton_text(owner.at(base));
        }
        owner.emplace(chosen, name);
        out.of[name] = chosen;
        if (chosen == written) continue;
        out.renames.push_back("net " + (name.empty() ? std::string("without a name") : written) +
                              " is named " + chosen + " in Lepton: " + why);
    }
    return out;
}

std::string lepton_pin_number(const std::string& number) {
    std::string s = lepton_text(pin_number_value(number));
    std::replace(s.begin(), s.end(), ';', '_');
    return s;
}

}  // namespace pavo::lepton
