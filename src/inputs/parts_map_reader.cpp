// SPDX-License-Identifier: MIT
#include "inputs/parts_map_reader.h"

// The header-only form: no TOML library to load at start-up.
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include <stdexcept>

namespace pavo {

namespace {

// A fault in the map, with the line it is on (0: none).
struct MapFault : std::runtime_error {
    // The helpers below throw this from any depth, and read_parts_map alone turns it into the
    // error text.
    MapFault(std::size_t line, const std::string& reason)
        : std::runtime_error(reason), line(line) {}
    std::size_t line;
};

std::size_t line_of(const toml::node& node) {
    return node.source().begin.line;
}

// Takes a string or an integer, so a pad written as 3 becomes "3". value_exact does no conversion,
// so floats, booleans and dates are refused. The argument `what` is the dotted path shown in the
// message.
std::string string_of(const toml::node& node, const std::string& what) {
    std::string s;
    if (auto v = node.value_exact<std::string>()) {
        s = *v;
    } else if (auto i = node.value_exact<std::int64_t>()) {
        s = std::to_string(*i);
    } else {
        throw MapFault(line_of(node), what + " must be a string");
    }
    // Counts bytes: 120 pass and 121 fail.
    if (s.size() > PARTS_MAP_STRING_LIMIT)
        throw MapFault(line_of(node), what + " is longer than " +
                                          std::to_string(PARTS_MAP_STRING_LIMIT) + " characters");
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw MapFault(line_of(node), what + " holds a control character");
    return s;
}

// Wants exactly one colon with text on both sides: "Device:R" passes, while ":R", "Device:" and
// "A:B:C" fail.
bool is_kicad_id(const std::string& s) {
    const std::size_t colon = s.find(':');
    return colon != std::string::npos && colon > 0 && colon + 1 < s.size() &&
           s.find(':', colon + 1) == std::string::npos;
}

// Every key is optional, and a missing one leaves its field as PartInfo sets it up. An unknown key
// is an error, so a misspelt one is reported and not silently ignored.
design::PartInfo entry_of(const toml::node& node, const std::string& where) {
    const toml::table* t = node.as_table();
    if (!t) throw MapFault(line_of(node), where + " must be a table");
    design::PartInfo info;
    for (auto&& [key, value] : *t) {
        const std::string k(key.str());
        if (k == "footprint") {
            info.footprint = string_of(value, where + ".footprint");
        } else if (k == "kicad_footprint") {
            info.kicad_footprint = string_of(value, where + ".kicad_footprint");
            // An empty string fails here as well, unlike an empty footprint or value, which is
            // accepted.
            if (!is_kicad_id(info.kicad_footprint))
                throw MapFault(line_of(value), where + ".kicad_footprint must be \"library:name\"");
        } else if (k == "value") {
            info.value = string_of(value, where + ".value");
        } else if (k == "pads") {
            const toml::table* pads = value.as_table();
            if (!pads) throw MapFault(line_of(value), where + ".pads must be a table");
            // Maps each pin to a pad name, one to one entry: { 1 = "A" } stores "A" under "1".
            // TOML keys are text, so pins need no conversion.
            for (auto&& [pin, pad] : *pads) {
                const std::string what = where + ".pads." + std::string(pin.str());
                std::string p = string_of(pad, what);
                if (p.empty()) throw MapFault(line_of(pad), what + " is empty");
                if (pin.str().empty()) throw MapFault(line_of(pad), where + ".pads: empty pin");
                info.pads[std::string(pin.str())] = std::move(p);
            }
        } else {
            throw MapFault(line_of(value), "unknown key " + where + "." + k +
                                               " (footprint, kicad_footprint, value, pads)");
        }
    }
    return info;
}

void read_section(const toml::node& node, const std::string& name,
                  std::map<std::string, design::PartInfo>& into) {
    const toml::table* t = node.as_table();
    if (!t) throw MapFault(line_of(node), name + " must be a table");
    for (auto&& [key, value] : *t) {
        const std::string k(key.str());
        // TOML allows a quoted empty key, so this can occur in a file that parses.
        if (k.empty()) throw MapFault(line_of(value), name + ": empty name");
        // TOML forbids a repeated key within a table, so no entry overwrites another from the same
        // section.
        into[k] = entry_of(value, name + "." + k);
    }
}

}  // namespace

bool read_parts_map(std::string_view text, const std::string& file, design::PartsMap& map,
                    std::string& error) {
    // Filled apart from the caller's map and moved over only at the end, so a reported failure
    // leaves that map untouched.
    design::PartsMap read;
    read.file = file;
    try {
        toml::table root = toml::parse(text, file);
        for (auto&& [key, value] : root) {
            const std::string k(key.str());
            if (k == "version") {
                auto v = value.value_exact<std::int64_t>();
                // The version may be left out, but if given it must be the integer 1; "1" and 1.0
                // are refused.
                if (!v || *v != 1) throw MapFault(line_of(value), "version must be 1");
            } else if (k == "types") {
                read_section(value, "types", read.types);
            } else if (k == "designators") {
                read_section(value, "designators", read.designators);
            } else {
                throw MapFault(line_of(value),
                               "unknown key " + k + " (version, types, designators)");
            }
        }
    } catch (const toml::parse_error& e) {
        // Syntax faults come from the TOML library with their own position; faults in the content
        // arrive as MapFault below.
        error = file + ":" + std::to_string(e.source().begin.line) + ": " +
                std::string(e.description());
        return false;
    } catch (const MapFault& f) {
        error =
            file + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + f.what();
        return false;
    }
    map = std::move(read);
    return true;
}

}  // namespace pavo
