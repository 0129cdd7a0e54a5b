// SPDX-License-Identifier: MIT
#include "export/lepton/lepton.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "export/left_out.h"
#include "export/lepton/lepton_format.h"
#include "export/lepton/lepton_names.h"
#include "export/lepton/lepton_symbols.h"
#include "export/schematic_wiring.h"
#include "model/geometry.h"
#include "model/text_stream.h"

namespace pavo {

namespace {

using lepton::page_stem;
using lepton::Spot;
using wiring::Wire;

const wiring::Target LEPTON{"Lepton", "net", lepton::pin_number_of};

// The netname attributes of a wire, as file text.
std::string label_attributes(const Wire& w, const lepton::NetNames& names) {
    using namespace lepton;
    std::string s;
    for (const wiring::Label& l : w.labels) {
        const bool shown = l.kind != wiring::LabelKind::hidden;
        const int size = l.kind == wiring::LabelKind::stub ? PIN_TEXT_SIZE : TEXT_SIZE;
        s += lepton_attribute_object(page_x(l.at.x), page_y(l.at.y), "netname", names(l.name),
                                     shown, size);
    }
    return s;
}

// The report's lines in UTF-8: what it quotes of the drawing is written by
// the same text rule as the files.
struct Report {
    std::vector<std::string> lines;
    void add(const std::string& page, Spot at, const std::string& what) {
        note(page + " " + at_text(at) + ": " + what);
    }
    void note(const std::string& drawing_text) {
        lines.push_back(lepton::lepton_text(drawing_text));
    }
};

// The net= attributes of the parts' power pins, per instance, named after
// their electrical nets.
std::map<int, std::vector<std::string>> power_attributes(const design::Design& d,
                                                         const design::ElectricalNets& nets,
                                                         const lepton::NetNames& names) {
    std::map<int, std::vector<std::string>> out;
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t j = 0; j < d.power_nets.size(); ++j) {
        if (nets.of_power_net[j] < 0) continue;
        const std::string& name = nets.nets[nets.of_power_net[j]].name;
        for (const design::Member& m : d.power_nets[j].members) {
            if (m.kind != design::MemberKind::power_pin || m.instance < 0) continue;
            const design::Instance& in = d.instances[m.instance];
            std::string value = names(name) + ":" + lepton::lepton_pin_number(m.pin_number);
            if (!seen.insert({in.designator, value}).second) continue;
            out[m.instance].push_back(value);
        }
    }
    return out;
}

// Drawing elements of a page that are neither wiring nor parts.
void page_graphics(const design::Page& page, std::ostream& s, LeftOut& left_out) {
    using namespace lepton;
    for (std::size_t i = 1; i < page.elements.size(); ++i) {
        const Element& e = page.elements[i];
        switch (e.kind) {
            case KIND_BOX:
            case KIND_FILLED_BOX:
            case KIND_ARC:
                s << shape_object(e, MilsFrame{0, FLIP_Y});
                break;
            case KIND_ELLIPSE: {
                int rx = std::abs(static_cast<int>(e.xv)) * MILS_PER_UNIT;
                int ry = std::abs(static_cast<int>(e.yv)) * MILS_PER_UNIT;
                if (rx == 0 && ry == 0) break;
                if (rx == ry)
                    s << circle_object(page_x(e.xu), page_y(e.yu), rx);
                else
                    s << ellipse_object(page_x(e.xu), page_y(e.yu), rx, ry);
                break;
            }
            case KIND_DELETED:
            case KIND_LINE:
            case KIND_TEXT:
            case KIND_DOT:
                break;
            default:
                if (!e.is_part()) left_out.add(e);
                break;
        }
    }
}

std::string page_schematic(const design::Design& d, const design::PageView& view,
                           const lepton::SymbolSet& symbols, const wiring::PageWiring& laid,
                           const std::map<int, std::vector<std::string>>& power,
                           const lepton::NetNames& names, Report& report,
                           const std::string& page_name) {
    using namespace lepton;
    const design::Page& page = d.pages[view.page];
    TextStream s;
    s << FILE_VERSION << "\n";
    // Texts that are not labels.
    for (std::size_t i = 1; i < page.elements.size(); ++i) {
        const Element& e = page.elements[i];
        if (e.kind != KIND_TEXT || view.default_label(static_cast<int>(i)) || e.name.empty())
            continue;
        if (laid.label_slots.count(static_cast<int>(i))) continue;
        s << text_object(page_x(e.xu), page_y(e.yu), plain_text(e.name));
    }
    LeftOut left_out;
    page_graphics(page, s, left_out);
    for (const std::string& line : left_out.lines(page_name, "Lepton")) report.note(line);
    for (const design::ViewInstance& vi : view.instances) {
        const int i = vi.instance;
        const design::Instance& in = d.instances[i];
        const int x = page_x(in.x), y = page_y(in.y);
        if (in.is_connector) {
            s << component_object(x, y, 0, CONNECTOR_SYMBOL);
            // The text it carries, opposite the side its wire meets.
            const design::ViewConnector& c = view.connectors[vi.connector];
            if (c.net >= 0 && !c.text.empty()) {
                const bool left = c.side != design::Side::right;
                s << text_object(page_x(left ? in.x + 14 : in.x - 28), page_y(in.y - 3),
                                 plain_text(c.text));
            }
            continue;
        }
        if (in.is_ground) {
            s << component_object(x, y, 0, GROUND_SYMBOL);
            if (in.name != "GND")
                s << text_object(page_x(in.x + 12), page_y(in.y + 12), plain_text(in.name));
            continue;
        }
        const int k = symbols.of_instance[i];
        if (k < 0 && power.count(i))
            report.add(page_name, {in.x, in.y},
                       "the power pins of " + in.designator +
                           " are left out: the part has no symbol to carry them");
        if (k < 0) {
            const int u = MILS_PER_UNIT;
            s << line_object(x - 10 * u, y - 10 * u, x + 10 * u, y - 10 * u);
            s << line_object(x + 10 * u, y - 10 * u, x + 10 * u, y + 10 * u);
            s << line_object(x + 10 * u, y + 10 * u, x - 10 * u, y + 10 * u);
            s << line_object(x - 10 * u, y + 10 * u, x - 10 * u, y - 10 * u);
            s << text_object(x - 8 * u, y - 4 * u, plain_text(in.name.empty() ? in.type : in.name));
            report.add(page_name, {in.x, in.y},
                       "part " + (in.name.empty() ? in.type : in.name) +
                           " drawn as a box: PAVO did not load its drawing, so it has no pins");
            continue;
        }
        const Symbol& sym = symbols.symbols[k];
        s << component_object(x, y, orientation_angle(in.orientation), sym.file);
        s << "{\n";
        const Spot r = place_spot(in.x, in.y, sym.refdes_at, in.orientation);
        s << attribute_object(page_x(r.x), page_y(r.y), "refdes", in.designator, true);
        if (sym.units > 1) s << attribute_object(x, y, "slot", std::to_string(in.unit), false);
        auto it = power.find(i);
        if (it != power.end())
            for (const std::string& v : it->second)
                s << lepton_attribute_object(x, y, "net", v, false);
        s << "}\n";
    }
    for (const Wire& w : laid.wires) {
        s << net_object(page_x(w.a.x), page_y(w.a.y), page_x(w.b.x), page_y(w.b.y));
        const std::string attributes = label_attributes(w, names);
        if (!attributes.empty()) s << "{\n" << attributes << "}\n";
    }
    for (const wiring::Change& c : laid.changes) report.add(page_name, c.at, c.what);
    return s.str();
}

}  // namespace

LeptonConversion convert_to_lepton(const design::Design& d) {
    using namespace lepton;
    LeptonConversion out;
    Report report;
    out.files.push_back({"gafrc",
                         ";; Lepton EDA configuration: the symbols of this conversion\n"
                         "(component-library \"" +
                             std::string(LEPTON_SYMBOL_FOLDER) + "\")\n"});
    SymbolSet symbols = build_symbols(d);
    for (const Symbol& sym : symbols.symbols)
        out.files.push_back({std::string(LEPTON_SYMBOL_FOLDER) + "/" + sym.file, sym.text});
    out.files.push_back(
        {std::string(LEPTON_SYMBOL_FOLDER) + "/" + GROUND_SYMBOL, ground_symbol_text()});
    out.files.push_back(
        {std::string(LEPTON_SYMBOL_FOLDER) + "/" + CONNECTOR_SYMBOL, connector_symbol_text()});
    for (const auto& [k, left_out] : symbols.left_out)
        for (const std::string& line :
             left_out.lines("symbol " + symbols.symbols[k].file, "Lepton"))
            report.note(line);
    const design::ElectricalNets nets = design::electrical_nets(d);
    std::vector<std::string> net_list;
    for (const design::ElectricalNet& n : nets.nets) net_list.push_back(n.name);
    const NetNames names = net_names(net_list);
    for (const std::string& line : names.renames) report.lines.push_back(line);
    const std::map<int, std::vector<std::string>> power = power_attributes(d, nets, names);
    const std::vector<design::PageView> views = design::build_page_views(d);
    std::set<std::string> stems;
    for (std::size_t p = 0; p < d.pages.size(); ++p) {
        const design::Page& page = d.pages[p];
        std::string stem = page_stem(page.file_name);
        for (int n = 2; stems.count(stem); ++n)
            stem = page_stem(page.file_name) + "_" + std::to_string(n);
        stems.insert(stem);
        if (!page.loaded) {
            report.note(stem + ": page not written: PAVO could not read " + page.file_name +
                        ".pic");
            continue;
        }
        const std::vector<wiring::PagePin> pins = wiring::page_pins(
            d, static_cast<int>(p),
            [&](int i) {
                const int k = symbols.of_instance[i];
                return k < 0 ? nullptr : &symbols.symbols[k].pins;
            },
            nets);
        const wiring::PageWiring laid = wiring::convert_wiring(d, views[p], pins, LEPTON);
        out.files.push_back({stem + ".sch", page_schematic(d, views[p], symbols, laid, power, names,
                                                           report, stem)});
    }
    for (const std::string& line : wiring::join_notes(d, nets)) report.note(line);
    TextStream r;
    r << "Conversion of the design " << d.name << " to Lepton EDA\n";
    r << "Scale: 1 drawing unit = " << MILS_PER_UNIT << " mils; y mirrored: Lepton (x, y) = ("
      << MILS_PER_UNIT << " * x, " << MILS_PER_UNIT << " * (" << FLIP_Y << " - y)) mils.\n";
    r << "Positions below are in drawing units of the page.\n";
    r << "Changes: " << report.lines.size() << "\n";
    for (const std::string& line : report.lines) r << line << "\n";
    out.changes = static_cast<int>(report.lines.size());
    out.files.push_back({LEPTON_REPORT, r.str()});
    return out;
}

}  // namespace pavo
