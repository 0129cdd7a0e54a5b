// SPDX-License-Identifier: MIT
#include "export/kicad/kicad_symbols.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "design/page_view.h"
#include "export/board/board_netlist.h"
#include "export/board/kicad_netlist.h"
#include "export/board/kicad_sexpr.h"
#include "export/kicad/kicad_shapes.h"
#include "export/svg/svg_geometry.h"
#include "export/text_utf8.h"
#include "model/geometry.h"

namespace pavo::kicad {

namespace {

using lepton::Spot;

// Text sizes in hundredths of a unit: a character cell of the drawing is 8
// units; KiCad's letters fill about three quarters of their size.
constexpr int FIELD_SIZE = 400;
constexpr int PIN_TEXT_SIZE = 250;

std::string xy(Spot p) {
    return "(xy " + mm(p.x) + " " + mm(p.y) + ")";
}

std::string stroke() {
    return "(stroke (width 0) (type default)) (fill (type none))";
}

std::string polyline(const std::vector<Spot>& points) {
    std::string s = "\t\t\t(polyline (pts";
    for (Spot p : points) {
        s += ' ';
        s += xy(p);
    }
    return s + ") " + stroke() + ")\n";
}

// The drawing's graphics in symbol coordinates, its texts where the drawing
// has them (design/page_view.h).
std::string graphics(const design::PartDrawing& part) {
    const std::vector<Element>& drawing = part.elements;
    std::string s;
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const Element& e = drawing[i];
        switch (e.kind) {
            case KIND_LINE:
            case KIND_BOX:
            case KIND_FILLED_BOX:
            case KIND_ARC:
                // shape_item returns an empty string for these, which would still leave a line of
                // bare tabs in the symbol, so they are dropped first.
                if (e.xu == e.xv && e.yu == e.yv) break;
                s += "\t\t\t" + shape_item(e, ShapeFrame{LIB_ORIGIN_X, LIB_ORIGIN_Y, true}) + "\n";
                break;
            case KIND_ELLIPSE: {
                // An ellipse keeps its centre in the first point and its radii in the second. The
                // radii may be negative, hence the absolute values.
                const int rx = std::abs(static_cast<int>(e.xv)),
                          ry = std::abs(static_cast<int>(e.yv));
                if (rx == 0 && ry == 0) break;
                const Spot c = symbol_point({e.xu, e.yu});
                if (rx == ry) {
                    s += "\t\t\t(circle (center " + mm(c.x) + " " + mm(c.y) + ") (radius " +
                         mm(rx) + ") " + stroke() + ")\n";
                    break;
                }
                // KiCad has no ellipse: a polygon of 24 sides, in hundredths.
                s += "\t\t\t(polyline (pts";
                // Steps of 15 degrees; k runs to 24 inclusive so that the last point repeats the
                // first and closes the outline.
                for (int k = 0; k <= 24; ++k) {
                    const double a = k * 3.14159265358979 / 12;
                    const long x = std::lround((c.x + rx * std::cos(a)) * 100);
                    const long y = std::lround((c.y + ry * std::sin(a)) * 100);
                    s += " (xy " + mm_hundredths(x) + " " + mm_hundredths(y) + ")";
                }
                s += ") " + stroke() + ")\n";
                break;
            }
            case KIND_TEXT: {
                // Two-character texts ending in a question mark, such as "U?", are left out; a
                // longer one such as "R1?" is kept.
                if (e.name.empty() || (e.name.size() == 2 && e.name[1] == '?')) break;
                // A pin's text: KiCad shows the pin's number of the unit instead.
                if (std::any_of(drawing.begin(), drawing.end(), [&](const Element& pin) {
                        return pin.kind == KIND_PIN && lepton::is_pin_text_of(e, pin);
                    }))
                    break;
                const svg::TextStyle style = svg::text_style(e);
                const Point at = design::drawn_text_point(part, i);
                const svg::TextPlacement t = svg::place_text(at.x, at.y, e.name.size(), style);
                // The box's middle, in hundredths of a unit, y up.
                const long x = (t.left + t.right + 2L * LIB_ORIGIN_X) * 50;
                const long y = -(t.top + t.bottom + 2L * LIB_ORIGIN_Y) * 50;
                // Three quarters of a character cell, in hundredths of a unit, times the text's
                // size factor. A factor of zero or less counts as 1, so the text keeps a visible
                // size.
                const int size = svg::CHAR_UNITS * 75 * std::max(1, style.size);
                // The angle of a text in a symbol is in tenths of a degree, so 900 is a quarter
                // turn, whereas pin_text writes whole degrees.
                s += "\t\t\t(text " + text(e.name) + " (at " + mm_hundredths(x) + " " +
                     mm_hundredths(y) + " " + (t.vertical ? "900" : "0") + ") " + effects(size) +
                     ")\n";
                break;
            }
            default:
                break;
        }
    }
    return s;
}

// A pin: its connection point and KiCad's direction towards the body.
std::string pin_text(const lepton::SymbolPin& pin, const std::string& name,
                     const std::string& number) {
    const Spot a = symbol_point(pin.active), b = symbol_point(pin.inner);
    // symbol_point has already turned y upwards, so a positive dy points up. The longer axis
    // decides the direction, and a tie counts as horizontal: from (0,0) to (0,30) gives angle 90
    // and length 30, and a pin of no length gives angle 0.
    const int dx = b.x - a.x, dy = b.y - a.y;
    int angle = 0, length = std::abs(dx);
    if (std::abs(dy) > std::abs(dx)) {
        angle = dy > 0 ? 90 : 270;
        length = std::abs(dy);
    } else {
        angle = dx >= 0 ? 0 : 180;
    }
    return "\t\t\t(pin passive line (at " + mm(a.x) + " " + mm(a.y) + " " + std::to_string(angle) +
           ") (length " + mm(length) + ") (name " + text(name) + " " + effects(PIN_TEXT_SIZE) +
           ") (number " + text(number) + " " + effects(PIN_TEXT_SIZE) + "))\n";
}

// With length 0 the connection point lies exactly at the given spot, so a caller placing several
// of these must give them different spots or their nets would touch.
std::string hidden_power_pin(Spot at, const std::string& net, const std::string& number) {
    return "\t\t\t(pin power_in line (at " + mm(at.x) + " " + mm(at.y) +
           " 0) (length 0) (hide yes) (name " + text(net) + " " + effects(PIN_TEXT_SIZE) +
           ") (number " + text(number) + " " + effects(PIN_TEXT_SIZE) + "))\n";
}

std::string property(const std::string& key, const std::string& value, Spot at, bool hidden) {
    return "\t\t(property " + kicad_quoted(key) + " " + text(value) + " (at " + mm(at.x) + " " +
           mm(at.y) + " 0) " + effects(FIELD_SIZE, hidden) + ")\n";
}

std::string flags() {
    return "\t\t(exclude_from_sim no)\n\t\t(in_bom yes)\n\t\t(on_board yes)\n";
}

// The drawing's middle, in symbol coordinates.
Spot body_middle(const std::vector<Element>& drawing) {
    // These zeros are used only when nothing counts, and the middle is then (0,0). The first point
    // replaces all four, so the origin does not stretch the box.
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    bool any = false;
    for (const Element& e : drawing) {
        if (e.kind == KIND_TEXT || e.kind == KIND_DELETED) continue;
        for (Spot p : {Spot{e.xu, e.yu}, Spot{e.xv, e.yv}}) {
            // The second point of an ellipse holds radii, not a position, so only its centre
            // counts.
            if (e.kind == KIND_ELLIPSE && !(p == Spot{e.xu, e.yu})) continue;
            const Spot q = symbol_point(p);
            minx = any ? std::min(minx, q.x) : q.x;
            maxx = any ? std::max(maxx, q.x) : q.x;
            miny = any ? std::min(miny, q.y) : q.y;
            maxy = any ? std::max(maxy, q.y) : q.y;
            any = true;
        }
    }
    return {(minx + maxx) / 2, (miny + maxy) / 2};
}

// The power pins of a symbol's instances: pin number -> net name.
std::map<std::string, std::string> power_pins(const design::Design& d, const lepton::SymbolSet& set,
                                              int k, std::vector<std::string>& notes,
                                              const std::set<std::string>& drawn,
                                              const design::ElectricalNets& nets) {
    std::map<std::string, std::string> pins;
    for (std::size_t j = 0; j < d.power_nets.size(); ++j) {
        const design::PowerNet& power = d.power_nets[j];
        // The index is -1 when the electrical nets have no entry for this power net. The power
        // net's own name is then used instead of the joined net's.
        const int joined = j < nets.of_power_net.size() ? nets.of_power_net[j] : -1;
        const design::PowerNet net{joined < 0 ? power.name : nets.nets[joined].name, {}, {}, {}};
        for (const design::Member& m : power.members) {
            // Keeps only power pins of instances drawn with symbol k. The range check comes before
            // the lookup in of_instance, which it protects.
            if (m.kind != design::MemberKind::power_pin || m.instance < 0 ||
                m.instance >= static_cast<int>(set.of_instance.size()) ||
                set.of_instance[m.instance] != k)
                continue;
            const std::string number = lepton::pin_number_value(m.pin_number);
            // Both numbers are still the drawing's here, before any pad is looked up. Adding the
            // hidden pin as well would give the symbol two pins of one number.
            if (drawn.count(number)) {
                notes.push_back("symbol " +
                                set.symbols[k].file.substr(0, set.symbols[k].file.size() - 4) +
                                ": power pin " + number + " of net " + net.name +
                                " is also a drawn pin; the drawn pin is kept");
                continue;
            }
            // All instances of the symbol share its pins, so a pin number can name one net only,
            // and the first one met stays. If pin 14 is in VCC for one part and in +5V for a later
            // one, VCC is kept and a note is written; the same net again passes silently.
            auto [it, fresh] = pins.emplace(number, net.name);
            if (!fresh && it->second != net.name)
                notes.push_back("symbol " + set.symbols[k].type + ": power pin " + number +
                                " is in " + it->second + " and " + net.name +
                                " for different parts; the symbol keeps " + it->second);
        }
    }
    return pins;
}

// Builds the symbol for entry k of the set in three stages: it picks a reference instance for the
// graphics, works out pads and power pins, then writes the properties, the common part and one
// sub-symbol per unit. At least one instance must use entry k, because the reference index starts
// at -1 and is used unchecked.
KicadSymbol part_symbol(const design::Design& d, const lepton::SymbolSet& set, int k,
                        std::vector<std::string>& notes, const design::PartsMap& parts,
                        const design::ElectricalNets& nets) {
    const lepton::Symbol& sym = set.symbols[k];
    // The reference drawing: an instance of unit 1, else the first.
    int ref = -1;
    for (std::size_t i = 0; i < set.of_instance.size(); ++i)
        if (set.of_instance[i] == k &&
            (ref < 0 || (d.instances[i].unit == 1 && d.instances[ref].unit != 1)))
            ref = static_cast<int>(i);
    const design::Instance& in = d.instances[ref];
    const design::PartDrawing& drawing = drawing_of(d, in);
    KicadSymbol out;
    // Drops the last four characters, the file's extension, so "7400.sym" becomes "7400".
    out.name = sym.file.substr(0, sym.file.size() - 4);
    // The type's pads in the parts map; a designator's own pads cannot be
    // a shared symbol's.
    std::map<std::string, std::string> pads;
    if (auto t = parts.types.find(sym.type); t != parts.types.end()) pads = t->second.pads;
    for (std::size_t i = 0; i < set.of_instance.size(); ++i) {
        if (set.of_instance[i] != k) continue;
        auto e = parts.designators.find(d.instances[i].designator);
        if (e != parts.designators.end() && !e->second.pads.empty() && e->second.pads != pads)
            notes.push_back("symbol " + out.name + ": the pads the parts map gives " +
                            d.instances[i].designator +
                            " are not the type's; the symbol's pin "
                            "numbers are the type's pads");
    }
    // Drawn pins and hidden power pins both get their final number here, and one without a pad
    // keeps the drawing's number. symbol_node_key follows the same rule and has to change together
    // with this.
    auto pad = [&](const std::string& number, const std::string& text) {
        const std::string p = pad_in_map(pads, number, utf8_of(text));
        return p.empty() ? number : p;
    };
    // Both lists follow the order of the pins in the drawing and are later read by index beside
    // sym.pins, so the two orders must agree.
    std::vector<std::string> pin_names, pin_texts;
    for (const Element& e : drawing.elements)
        if (e.kind == KIND_PIN) {
            pin_names.push_back(lepton::pin_label(e.name));
            pin_texts.push_back(e.name);
        }
    // Holds the numbers of all units, so a power pin is dropped even when only another unit draws
    // that number.
    std::set<std::string> drawn;
    for (const auto& [unit, numbers] : sym.slot_numbers)
        drawn.insert(numbers.begin(), numbers.end());
    const std::map<std::string, std::string> power = power_pins(d, set, k, notes, drawn, nets);
    std::string prefix = "U";
    // A designator starting with a to z gives its first letter in upper case, so "r5" gives R;
    // otherwise the prefix stays U.
    if (!in.designator.empty() && in.designator[0] >= 'a' && in.designator[0] <= 'z')
        prefix = std::string(1, static_cast<char>(in.designator[0] - 'a' + 'A'));
    const Spot ref_at = symbol_point(sym.refdes_at);
    // The text starts after the symbol's name, because KicadSymbol::text puts the name in front
    // and adds the final line break.
    std::string& s = out.rest;
    s += "\n\t\t(pin_names (offset 0) (hide yes))\n";
    s += flags();
    s += property("Reference", prefix, ref_at, false);
    s += property("Value", sym.type, ref_at, true);
    s += property("Footprint", "", ref_at, true);
    s += property("Datasheet", "", ref_at, true);
    s += property("Description", "part " + sym.type + " of the converted drawing", ref_at, true);
    // Graphics and power pins are common to the units.
    s += "\t\t(symbol " + kicad_quoted(out.name + "_0_1") + "\n" + graphics(drawing);
    Spot at = body_middle(drawing.elements);
    for (const auto& [number, net] : power) {
        s += hidden_power_pin(at, net, pad(number, ""));
        ++at.x;  // apart, so that no two nets share a point
    }
    s += "\t\t)\n";
    // A package that states no units still gets unit 1, as the pins are written inside the unit
    // sub-symbols.
    const int units = std::max(1, sym.units);
    for (int u = 1; u <= units; ++u) {
        s += "\t\t(symbol " + kicad_quoted(out.name + "_" + std::to_string(u) + "_1") + "\n";
        auto it = sym.slot_numbers.find(u);
        if (it != sym.slot_numbers.end())
            for (std::size_t j = 0; j < sym.pins.size(); ++j) {
                // When the unit lists fewer numbers than there are pins, the position counted from
                // 1 stands in, so the third pin becomes "3".
                const std::string number =
                    j < it->second.size() ? it->second[j] : std::to_string(j + 1);
                s += pin_text(sym.pins[j], j < pin_names.size() ? pin_names[j] : number,
                              pad(number, j < pin_texts.size() ? pin_texts[j] : ""));
            }
        s += "\t\t)\n";
    }
    s += "\t)";
    return out;
}

// The glyph goes into the common sub-symbol and the single pin into unit 1. The pin's name carries
// the net, which is what KiCad joins by; the Value property only shows it.
KicadSymbol ground_symbol(const std::string& name, const std::string& net) {
    KicadSymbol out;
    out.name = name;
    std::string& s = out.rest;
    s += "\n\t\t(power)\n\t\t(pin_numbers (hide yes))\n\t\t(pin_names (offset 0) (hide yes))\n";
    s += flags();
    // KiCad treats a reference starting with # as virtual and keeps it out of the netlist and the
    // bill of materials.
    s += property("Reference", "#PWR", {0, 2}, true);
    s += property("Value", net, {0, -22}, false);
    s += property("Footprint", "", {0, 0}, true);
    s += property("Datasheet", "", {0, 0}, true);
    s += property("Description", "ground of the converted drawing: net " + net, {0, 0}, true);
    s += "\t\t(symbol " + kicad_quoted(name + "_0_1") + "\n";
    for (const Element& e : svg::ground_glyph())
        s += polyline({symbol_point({e.xu, e.yu}), symbol_point({e.xv, e.yv})});
    s += "\t\t)\n\t\t(symbol " + kicad_quoted(name + "_1_1") + "\n";
    s += hidden_power_pin({0, 0}, net, "1");
    s += "\t\t)\n\t)";
    return out;
}

}  // namespace

std::string KicadSymbol::text(const std::string& full_name) const {
    return "\t(symbol " + kicad_quoted(full_name) + rest + "\n";
}

Spot symbol_point(Spot lib) {
    // shape_item maps points by the same shift and sign change. The two must stay alike, or pins
    // would part from the body they belong to.
    return {lib.x + LIB_ORIGIN_X, -(lib.y + LIB_ORIGIN_Y)};
}

int rotation_of(int orientation) {
    static const int ROTATIONS[4] = {0, 270, 180, 90};
    // KiCad counts counter-clockwise, so one clockwise quarter turn becomes 270. The mask wraps
    // other values into the table: 5 reads as 1.
    return ROTATIONS[orientation & 3];
}

KicadLibrary build_library(const design::Design& d, const lepton::SymbolSet& set,
                           const std::vector<std::string>& ground_nets,
                           const design::PartsMap& parts, const design::ElectricalNets& nets) {
    KicadLibrary lib;
    // Part symbols go in first and in set order, so a symbol's index in the set is also its index
    // in the library.
    for (std::size_t k = 0; k < set.symbols.size(); ++k)
        lib.symbols.push_back(part_symbol(d, set, static_cast<int>(k), lib.notes, parts, nets));
    for (const std::string& net : ground_nets) {
        if (lib.grounds.count(net)) continue;
        // The index is taken before the symbol is appended, and the new entry already counts in
        // the size used for the name, so the first ground is "ground_1".
        lib.grounds[net] = static_cast<int>(lib.symbols.size());
        lib.symbols.push_back(ground_symbol("ground_" + std::to_string(lib.grounds.size()), net));
    }
    return lib;
}

std::string library_file(const KicadLibrary& library) {
    std::string s = "(kicad_symbol_lib\n\t(version " + std::string(SYMBOL_VERSION) +
                    ")\n\t(generator \"pavo\")\n\t(generator_version \"" + GENERATOR_VERSION +
                    "\")\n";
    for (const KicadSymbol& sym : library.symbols) s += sym.text(sym.name);
    return s + ")\n";
}

// Repeats the pad lookup of part_symbol, so that a key built from the design matches the numbers
// the symbols carry. An empty key, or a member without a valid instance, returns the key of
// pin_node_key unchanged.
std::string symbol_node_key(const design::Design& d, const design::PartsMap& parts,
                            const design::Member& m) {
    const std::string key = design::pin_node_key(d, m);
    if (key.empty() || m.instance < 0 || m.instance >= static_cast<int>(d.instances.size()))
        return key;
    // A member with a valid pin index takes number and text from the drawn pin; otherwise its own
    // pin number is used and the pad is looked up without a text.
    const bool drawn = m.pin >= 0 && m.pin < static_cast<int>(d.pins.size());
    const std::string number =
        drawn ? lepton::pin_number_of(d.pins[m.pin]) : lepton::pin_number_value(m.pin_number);
    std::string pad;
    if (auto t = parts.types.find(d.instances[m.instance].type); t != parts.types.end())
        pad = pad_in_map(t->second.pads, number, drawn ? utf8_of(d.pins[m.pin].text) : "");
    // The zero character separates designator and pad. It must be added as a character, since a
    // string literal holding only it would append nothing.
    return design::member_designator(d, m) + '\0' + (pad.empty() ? number : pad);
}

}  // namespace pavo::kicad
