// SPDX-License-Identifier: MIT
#include "export/lepton/lepton_symbols.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "design/page_view.h"
#include "export/lepton/lepton_format.h"
#include "export/lepton/lepton_names.h"
#include "model/geometry.h"
#include "model/joining.h"
#include "model/strings.h"

namespace pavo::lepton {

std::string pin_label(const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma != std::string::npos && comma > 0) return text.substr(0, comma);
    if (text.size() > 1 && is_lower_ascii(text.back())) return text.substr(text.size() - 1);
    return text;
}

bool is_pin_text_of(const Element& text, const Element& pin) {
    return text.kind == KIND_TEXT && text.name == pin.name &&
           near_segment(text.xu, text.yu, pin.xu, pin.yu, pin.xv, pin.yv, 1);
}

namespace {

// A name for a file: letters, digits and "-_.+" kept, the rest '_'.
std::string file_stem(const std::string& type) {
    std::string s;
    for (char c : type) {
        bool ok = (c >= 'A' && c <= 'Z') || is_lower_ascii(c) || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '+' || c == '.';
        s += ok ? c : '_';
    }
    if (s.empty() || s[0] == '.') s = "_" + s;
    return s;
}

std::string symbol_text(Symbol& sym, const design::PartDrawing& part, LeftOut& left_out) {
    std::string s = std::string(FILE_VERSION) + "\n";
    const std::vector<Element>& drawing = part.elements;
    std::set<std::size_t> used_texts;
    std::vector<std::size_t> pin_elements;
    for (std::size_t i = 0; i < drawing.size(); ++i)
        if (drawing[i].kind == KIND_PIN) pin_elements.push_back(i);
    // Pin texts.
    std::vector<int> text_of_pin(pin_elements.size(), -1);
    for (std::size_t j = 0; j < pin_elements.size(); ++j) {
        const Element& pin = drawing[pin_elements[j]];
        for (std::size_t i = 0; i < drawing.size(); ++i) {
            if (used_texts.count(i) || !is_pin_text_of(drawing[i], pin)) continue;
            text_of_pin[j] = static_cast<int>(i);
            used_texts.insert(i);
            break;
        }
    }
    std::string refdes_prefix = "U";
    sym.refdes_at = {-LIB_ORIGIN_X, -LIB_ORIGIN_Y - 10};
    int refdes_x = symbol_x(-LIB_ORIGIN_X), refdes_y = symbol_y(-LIB_ORIGIN_Y) + 100;
    const int refdes_index = designator_text(drawing);
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const Element& e = drawing[i];
        switch (e.kind) {
            case KIND_LINE:
            case KIND_BOX:
            case KIND_FILLED_BOX:
            case KIND_ARC:
            case KIND_ELLIPSE:
                s += shape_object(e, MilsFrame{LIB_ORIGIN_X, -LIB_ORIGIN_Y});
                break;
            case KIND_TEXT:
                if (used_texts.count(i) || e.name.empty()) break;
                if (e.name.size() == 2 && e.name[1] == '?') {
                    if (static_cast<int>(i) == refdes_index) {
                        refdes_prefix = std::string(1, e.name[0]);
                        refdes_x = symbol_x(e.xu);
                        refdes_y = symbol_y(e.yu);
                        sym.refdes_at = {e.xu, e.yu};
                        sym.has_refdes_at = true;
                    }
                    break;
                }
                {
                    // Where the drawing has it (design/page_view.h).
                    const Point at = design::drawn_text_point(part, i);
                    s += text_object(symbol_x(at.x), symbol_y(at.y), plain_text(e.name), true,
                                     COLOR_TEXT, TEXT_SIZE);
                }
                break;
            case KIND_PIN:
            case KIND_DELETED:
                break;
            default:
                left_out.add(e);
                break;
        }
    }
    // Pins.
    const std::vector<std::string>& numbers = sym.slot_numbers.begin()->second;
    for (std::size_t j = 0; j < pin_elements.size(); ++j) {
        const Element& pin = drawing[pin_elements[j]];
        const SymbolPin& shape = sym.pins[j];
        s += pin_object(symbol_x(shape.active.x), symbol_y(shape.active.y), symbol_x(shape.inner.x),
                        symbol_y(shape.inner.y));
        int tx = symbol_x((shape.active.x + shape.inner.x) / 2);
        int ty = symbol_y((shape.active.y + shape.inner.y) / 2) + 50;
        if (text_of_pin[j] >= 0) {
            tx = symbol_x(drawing[text_of_pin[j]].xu);
            ty = symbol_y(drawing[text_of_pin[j]].yu);
        }
        const std::string number = j < numbers.size() ? numbers[j] : std::to_string(j + 1);
        s += "{\n";
        s += lepton_attribute_object(tx, ty, "pinnumber", lepton_pin_number(number), true,
                                     PIN_TEXT_SIZE);
        s += attribute_object(tx, ty, "pinseq", std::to_string(j + 1), false, PIN_TEXT_SIZE);
        s += attribute_object(tx, ty, "pinlabel", pin_label(pin.name), false, PIN_TEXT_SIZE);
        s += attribute_object(tx, ty, "pintype", "pas", false, PIN_TEXT_SIZE);
        s += "}\n";
    }
    s += attribute_object(refdes_x, refdes_y, "refdes", refdes_prefix + "?", true);
    s += attribute_object(refdes_x, refdes_y - 200, "device", sym.type, false);
    if (sym.units > 1) {
        s += attribute_object(refdes_x, refdes_y - 200, "numslots", std::to_string(sym.units),
                              false);
        for (const auto& [unit, nums] : sym.slot_numbers) {
            std::string list;
            for (const std::string& n : nums) {
                if (!list.empty()) list += ',';
                list += lepton_pin_number(n);
            }
            s += lepton_attribute_object(refdes_x, refdes_y - 200, "slotdef",
                                         std::to_string(unit) + ":" + list, false);
        }
    }
    return s;
}

}  // namespace

int designator_text(const std::vector<Element>& drawing) {
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const Element& e = drawing[i];
        if (e.kind == KIND_TEXT && e.name.size() == 2 && e.name[1] == '?' && e.name[0] != 'p')
            return static_cast<int>(i);
    }
    return -1;
}

int symbol_x(int x) {
    return (x + LIB_ORIGIN_X) * MILS_PER_UNIT;
}
int symbol_y(int y) {
    return -(y + LIB_ORIGIN_Y) * MILS_PER_UNIT;
}

std::string pin_number_value(const std::string& number) {
    std::string s;
    for (char c : number) {
        unsigned char u = static_cast<unsigned char>(c);
        s += (u <= 32 || u == 127 || c == ',') ? '_' : c;
    }
    return s.empty() ? "_" : s;
}

std::string pin_number_of(const design::Pin& pin) {
    std::string n = pin.item.empty() ? pin.number : pin.item;
    if (n.size() > 1 && is_lower_ascii(n.back())) n.pop_back();
    return pin_number_value(n);
}

SymbolSet build_symbols(const design::Design& d) {
    SymbolSet set;
    set.of_instance.assign(d.instances.size(), -1);
    // Instances whose items use the number after a pin text's comma name
    // their pins differently, so they get a symbol of their own.
    std::map<std::tuple<std::string, int, bool>, int> by_type;
    std::set<std::string> files;
    // Reference instance per symbol: the first with unit 1, else the first.
    std::vector<int> reference;
    for (std::size_t i = 0; i < d.instances.size(); ++i) {
        const design::Instance& in = d.instances[i];
        const std::vector<Element>& drawing = drawing_of(d, in).elements;
        if (in.is_connector || in.is_ground || drawing.empty()) continue;
        if (in.designator.empty()) continue;
        auto key = std::make_tuple(in.type, in.section, in.pin_number_bit);
        auto it = by_type.find(key);
        int index;
        if (it == by_type.end()) {
            Symbol sym;
            sym.type = in.type;
            sym.section = in.section;
            std::string stem = file_stem(in.type);
            if (in.section > 0) stem += "_s" + std::to_string(in.section);
            if (in.pin_number_bit) stem += "_n";
            std::string file = stem + ".sym";
            for (int n = 2; files.count(file); ++n) file = stem + "_" + std::to_string(n) + ".sym";
            files.insert(file);
            sym.file = file;
            for (const Element& e : drawing)
                if (e.kind == KIND_PIN) sym.pins.push_back(wiring::pin_ends(e, drawing));
            index = static_cast<int>(set.symbols.size());
            set.symbols.push_back(std::move(sym));
            reference.push_back(static_cast<int>(i));
            by_type.emplace(key, index);
        } else {
            index = it->second;
        }
        Symbol& sym = set.symbols[index];
        // A drawing whose pins differ from the symbol's cannot share it.
        int pin_count = 0;
        for (const Element& e : drawing) pin_count += e.kind == KIND_PIN;
        if (pin_count != static_cast<int>(sym.pins.size())) continue;
        set.of_instance[i] = index;
        sym.units = std::max({sym.units, in.units, in.unit});
        if (!sym.slot_numbers.count(in.unit)) {
            std::vector<std::string> nums;
            for (int p : in.pins) nums.push_back(pin_number_of(d.pins[p]));
            sym.slot_numbers[in.unit] = nums;
        }
        if (in.unit == 1 && d.instances[reference[index]].unit != 1)
            reference[index] = static_cast<int>(i);
    }
    for (std::size_t k = 0; k < set.symbols.size(); ++k) {
        Symbol& sym = set.symbols[k];
        if (sym.slot_numbers.empty()) sym.slot_numbers[1] = {};
        LeftOut left_out;
        sym.text = symbol_text(sym, drawing_of(d, d.instances[reference[k]]), left_out);
        if (!left_out.empty()) set.left_out.emplace_back(static_cast<int>(k), left_out);
    }
    return set;
}

namespace {

// A pin whose active end is (x1, y1), with its number 1.
std::string glyph_pin(int x1, int y1, int x2, int y2, const char* type) {
    std::string s = pin_object(x1, y1, x2, y2);
    s += "{\n";
    s += attribute_object(x1, y1, "pinnumber", "1", false, PIN_TEXT_SIZE);
    s += attribute_object(x1, y1, "pinseq", "1", false, PIN_TEXT_SIZE);
    s += attribute_object(x1, y1, "pinlabel", "1", false, PIN_TEXT_SIZE);
    s += attribute_object(x1, y1, "pintype", type, false, PIN_TEXT_SIZE);
    s += "}\n";
    return s;
}

std::string ground_text(bool with_pin) {
    std::string s = std::string(FILE_VERSION) + "\n";
    const int u = MILS_PER_UNIT;
    s += with_pin ? glyph_pin(0, 0, 0, -10 * u, "pwr") : line_object(0, 0, 0, -10 * u);
    s += line_object(-10 * u, -10 * u, 10 * u, -10 * u);
    s += line_object(-6 * u, -14 * u, 6 * u, -14 * u);
    s += line_object(-2 * u, -18 * u, 2 * u, -18 * u);
    if (with_pin)
        s += attribute_object(0, 0, "net", std::string(GROUND_NET) + ":1", false);
    else
        s += attribute_object(0, 0, "graphical", "1", false);
    return s;
}

// The connector's frame along its pin (CONNECTOR_PIN_REACH either side of
// its point), and a short pin from the point where it finds its wire.
std::string connector_text(int probe) {
    std::string s = std::string(FILE_VERSION) + "\n";
    const int u = MILS_PER_UNIT;
    s += line_object(-30 * u, 0, -20 * u, 0);
    s += line_object(-20 * u, 6 * u, 24 * u, 6 * u);
    s += line_object(24 * u, 6 * u, 30 * u, 0);
    s += line_object(30 * u, 0, 24 * u, -6 * u);
    s += line_object(24 * u, -6 * u, -20 * u, -6 * u);
    s += line_object(-20 * u, -6 * u, -20 * u, 6 * u);
    if (probe == CONNECTOR_LEFT_PROBE)
        s += glyph_pin(probe * u, 0, probe * u + 2 * u, 0, "pas");
    else if (probe == CONNECTOR_RIGHT_PROBE)
        s += glyph_pin(probe * u, 0, probe * u - 2 * u, 0, "pas");
    s += attribute_object(0, 0, "graphical", "1", false);
    s += attribute_object(0, 0, "device", "off-page connector", false);
    return s;
}

// A short pin and a cross beyond it, along +x from its end.
std::string no_connect_text() {
    std::string s = std::string(FILE_VERSION) + "\n";
    const int u = MILS_PER_UNIT;
    s += glyph_pin(0, 0, 4 * u, 0, "pas");
    s += line_object(4 * u, -3 * u, 10 * u, 3 * u);
    s += line_object(4 * u, 3 * u, 10 * u, -3 * u);
    s += attribute_object(0, 0, "symbol", "nc", false);
    s += attribute_object(0, 0, "graphical", "1", false);
    s += attribute_object(0, 0, "value", "NoConnection", false);
    return s;
}

}  // namespace

std::vector<std::string> glyph_files() {
    return {GROUND_SYMBOL,          GROUND_GLYPH,    CONNECTOR_SYMBOL,
            CONNECTOR_RIGHT_SYMBOL, CONNECTOR_GLYPH, NO_CONNECT_SYMBOL};
}

std::string glyph_text(const std::string& file) {
    if (file == GROUND_SYMBOL) return ground_text(true);
    if (file == GROUND_GLYPH) return ground_text(false);
    if (file == CONNECTOR_SYMBOL) return connector_text(CONNECTOR_LEFT_PROBE);
    if (file == CONNECTOR_RIGHT_SYMBOL) return connector_text(CONNECTOR_RIGHT_PROBE);
    if (file == CONNECTOR_GLYPH) return connector_text(0);
    if (file == NO_CONNECT_SYMBOL) return no_connect_text();
    return "";
}

}  // namespace pavo::lepton
