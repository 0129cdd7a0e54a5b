// SPDX-License-Identifier: MIT
#include "export/lepton/lepton.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "design/page_view.h"
#include "export/left_out.h"
#include "export/lepton/lepton_format.h"
#include "export/lepton/lepton_names.h"
#include "export/lepton/lepton_symbols.h"
#include "export/schematic_wiring.h"
#include "export/svg/svg_geometry.h"
#include "model/geometry.h"
#include "model/text_stream.h"

namespace pavo {

namespace {

using lepton::page_stem;
using lepton::Spot;
using wiring::Wire;

const wiring::Target LEPTON{"Lepton", "net", lepton::pin_number_of};

// The netname attributes of a wire, as file text. A label whose name a
// net= attribute gives the wire's group already (`named`) is left out, a
// drawn one written as a plain text in its place (into `texts`): Lepton lists
// a net named both ways as renamed to itself.
std::string label_attributes(const Wire& w, const lepton::NetNames& names,
                             const std::set<std::string>& named, std::string& texts) {
    using namespace lepton;
    std::string s;
    for (const wiring::Label& l : w.labels) {
        const std::string name = names(l.name);
        if (named.count(name)) {
            if (l.kind == wiring::LabelKind::text)
                texts += text_object(page_x(l.at.x), page_y(l.at.y), plain_text(l.name));
            continue;
        }
        const bool shown = l.kind != wiring::LabelKind::hidden;
        const int size = l.kind == wiring::LabelKind::stub ? PIN_TEXT_SIZE : TEXT_SIZE;
        s += lepton_attribute_object(page_x(l.at.x), page_y(l.at.y), "netname", name, shown, size);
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

// The net names that net= attributes give anywhere in the design: the
// parts' power pins, GROUND (the ground symbol's own) and the nets the lines
// at a ground carry (a ground of another net names that one). Lepton joins
// nets of one name across the pages, and lists a net named both by net= and
// by netname as renamed to itself.
std::set<std::string> attribute_names(const design::Design& d,
                                      const std::vector<design::PageView>& views,
                                      const design::ElectricalNets& nets,
                                      const lepton::NetNames& names,
                                      const std::map<int, std::vector<std::string>>& power) {
    std::set<std::string> out;
    for (const auto& [instance, values] : power)
        for (const std::string& v : values) out.insert(v.substr(0, v.find(':')));
    std::map<std::string, std::string> electrical;  // a net's name -> its electrical net's
    for (std::size_t i = 0; i < d.nets.size() && i < nets.of_net.size(); ++i)
        if (nets.of_net[i] >= 0)
            electrical.try_emplace(d.nets[i].name, nets.nets[nets.of_net[i]].name);
    for (std::size_t p = 0; p < d.pages.size() && p < views.size(); ++p) {
        const design::Page& page = d.pages[p];
        std::vector<Spot> grounds;  // sorted
        for (int i : page.instances)
            if (d.instances[i].is_ground) grounds.push_back({d.instances[i].x, d.instances[i].y});
        if (grounds.empty()) continue;
        out.insert(lepton::GROUND_NET);
        std::sort(grounds.begin(), grounds.end());
        for (std::size_t s = 1; s < page.elements.size(); ++s) {
            const Element& e = page.elements[s];
            if (e.kind != KIND_LINE) continue;
            const int n = views[p].net_of(static_cast<int>(s));
            if (n < 0) continue;
            const int x0 = std::min(e.xu, e.xv) - TOUCH_TOL, x1 = std::max(e.xu, e.xv) + TOUCH_TOL;
            const int y0 = std::min(e.yu, e.yv) - TOUCH_TOL, y1 = std::max(e.yu, e.yv) + TOUCH_TOL;
            for (auto g = std::lower_bound(grounds.begin(), grounds.end(), Spot{x0, INT_MIN});
                 g != grounds.end() && g->x <= x1; ++g) {
                if (g->y < y0 || g->y > y1) continue;
                auto it = electrical.find(views[p].nets[n].name);
                if (it != electrical.end()) out.insert(names(it->second));
                break;
            }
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
            case KIND_ELLIPSE:
                s << shape_object(e, MilsFrame{0, FLIP_Y});
                break;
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

// An instance's refdes where PAVO's pictures write its designator: at the
// drawing's "u?" text, placed and turned with the part, reading upright (or
// bottom to top where the turned text stands on end).
std::string designator_attribute(const design::Instance& in, const design::PartDrawing& drawing,
                                 const lepton::Symbol& sym) {
    using namespace lepton;
    const int t = designator_text(drawing.elements);
    if (t < 0) {
        const Spot r = place_spot(in.x, in.y, sym.refdes_at, in.orientation);
        return attribute_object(page_x(r.x), page_y(r.y), "refdes", in.designator, true);
    }
    const Point lib = design::drawn_text_point(drawing, static_cast<std::size_t>(t));
    const Spot at = place_spot(in.x, in.y, {lib.x, lib.y}, in.orientation);
    const svg::TextPlacement placed = svg::place_text(
        at.x, at.y, in.designator.size(), svg::text_style(drawing.elements[t]), in.orientation);
    // The middle of the text's baseline, in mils.
    const int x = static_cast<int>(std::lround(placed.x * MILS_PER_UNIT));
    const int y = static_cast<int>(std::lround((FLIP_Y - placed.y) * MILS_PER_UNIT));
    return attribute_object(x, y, "refdes", in.designator, true, TEXT_SIZE, ALIGN_LOWER_MIDDLE,
                            placed.vertical ? 90 : 0);
}

// The converted page as Lepton joins it: groups of wires and pins, the net
// name each group carries (a PAVO name, from its labels), its loose ends.
struct LeptonView {
    const std::vector<Wire>& wires;
    const std::vector<wiring::PagePin>& pins;
    const std::vector<int>& group;  // per wire, then per pin
    const wiring::WireIndex index;
    std::map<int, std::string> name;

    LeptonView(const wiring::PageWiring& laid, const std::vector<wiring::PagePin>& p)
        : wires(laid.wires), pins(p), group(laid.groups), index(laid.wires) {
        for (std::size_t i = 0; i < wires.size(); ++i)
            if (!wires[i].labels.empty()) name.try_emplace(group[i], wires[i].labels.front().name);
    }
};

// Where a glyph's pin goes and what it would join there.
struct GlyphPin {
    Spot at;                  // its end, on a wire where one is near enough
    std::vector<int> groups;  // the groups it would join (LeptonView::group)
};

std::vector<GlyphPin> glyph_pins(const LeptonView& v, const std::vector<Spot>& wanted, int tol) {
    const std::vector<Spot> at = wiring::wire_points_near(v.index, wanted, tol);
    const std::vector<std::vector<int>> meets =
        wiring::groups_meeting(v.index, v.pins, v.group, at);
    std::vector<GlyphPin> out;
    for (std::size_t i = 0; i < at.size(); ++i) out.push_back({at[i], meets[i]});
    return out;
}

// Lepton's angle for a direction on the page (y down).
int direction_angle(Spot out) {
    if (std::abs(out.y) > std::abs(out.x)) return out.y > 0 ? 270 : 90;
    return out.x < 0 ? 180 : 0;
}

// Lepton lists a group of pins joined by a wire as a net of its own
// (unnamed_netN) where PAVO puts those pins in no net: such a group gets
// Lepton's no-connect mark at a loose end of its wires (else at a pin's end),
// so that Lepton lists no net for it either.
void no_connect_marks(const design::Design& d, const LeptonView& v, std::ostream& s, Report& report,
                      const std::string& page_name) {
    using namespace lepton;
    const std::size_t nw = v.wires.size();
    // By group (a number below v.group.size()): has it a wire, a pin with a net?
    std::vector<char> wired(v.group.size(), 0), keyed(v.group.size(), 0);
    for (std::size_t i = 0; i < nw; ++i) wired[v.group[i]] = 1;
    std::vector<std::pair<int, int>> keyless;  // (group, pin) of the pins without a net
    for (std::size_t k = 0; k < v.pins.size(); ++k) {
        const int g = v.group[nw + k];
        if (!v.pins[k].key.empty())
            keyed[g] = 1;
        else
            keyless.push_back({g, static_cast<int>(k)});
    }
    std::sort(keyless.begin(), keyless.end());
    // The groups that get a mark, in order: [from, to) of keyless each.
    std::vector<std::pair<std::size_t, std::size_t>> marked;
    for (std::size_t r = 0; r < keyless.size();) {
        std::size_t end = r + 1;
        while (end < keyless.size() && keyless[end].first == keyless[r].first) ++end;
        const int g = keyless[r].first;
        if (!keyed[g] && !v.name.count(g) && (wired[g] || end - r >= 2)) marked.push_back({r, end});
        r = end;
    }
    if (marked.empty()) return;
    // By group: its first loose end, at a wire's end in wire order, and the wire's direction.
    std::vector<int> loose(v.group.size(), -1);  // wire * 2 + end
    const std::vector<std::array<bool, 2>> ends = wiring::loose_ends(v.index, v.pins);
    for (std::size_t i = 0; i < nw; ++i)
        for (int e = 0; e < 2; ++e)
            if (ends[i][e] && loose[v.group[i]] < 0)
                loose[v.group[i]] = static_cast<int>(2 * i) + e;
    for (const auto& [from, to] : marked) {
        const wiring::PagePin& first = v.pins[keyless[from].second];
        Spot at = first.active, out{first.active.x - first.inner.x, first.active.y - first.inner.y};
        if (const int l = loose[keyless[from].first]; l >= 0) {
            const Wire& w = v.wires[l / 2];
            at = l % 2 == 0 ? w.a : w.b;
            const Spot other = l % 2 == 0 ? w.b : w.a;
            out = {at.x - other.x, at.y - other.y};
        }
        s << component_object(page_x(at.x), page_y(at.y), direction_angle(out), NO_CONNECT_SYMBOL);
        std::string listed;
        for (std::size_t m = from; m < to; ++m) {
            const wiring::PagePin& p = v.pins[keyless[m].second];
            listed += (listed.empty() ? "" : ", ") + d.instances[p.instance].designator + "-" +
                      d.pins[p.pin].item;
        }
        report.add(page_name, at,
                   "no-connect mark added: PAVO puts pin" +
                       std::string(to - from > 1 ? "s " : " ") + listed +
                       " in no net, and Lepton lists no net for what its mark touches");
    }
}

std::string page_schematic(const design::Design& d, const design::PageView& view,
                           const lepton::SymbolSet& symbols, const wiring::PageWiring& laid,
                           const std::vector<wiring::PagePin>& pins,
                           const std::map<int, std::vector<std::string>>& power,
                           const std::set<std::string>& given, const lepton::NetNames& names,
                           Report& report, const std::string& page_name) {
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
    const LeptonView joined(laid, pins);
    // Where the pins of grounds and connectors go: a ground's on the wire at
    // its point, a connector's on the wire at the point where it found it.
    std::vector<Spot> ground_points, connector_points;
    std::vector<const design::ViewConnector*> connectors;
    for (std::size_t v = 0; v < page.instances.size(); ++v) {
        const design::Instance& in = d.instances[page.instances[v]];
        if (in.is_ground) ground_points.push_back({in.x, in.y});
        const int c = view.instances[v].connector;
        if (!in.is_connector || c < 0) continue;
        connectors.push_back(&view.connectors[c]);
        const bool right = connectors.back()->side == design::Side::right;
        connector_points.push_back(
            {in.x + (right ? CONNECTOR_RIGHT_PROBE : CONNECTOR_LEFT_PROBE), in.y});
    }
    const std::vector<GlyphPin> ground_pins = glyph_pins(joined, ground_points, TOUCH_TOL);
    const std::vector<GlyphPin> connector_pins = glyph_pins(joined, connector_points, 1);
    std::size_t next_ground = 0, next_connector = 0;
    std::map<int, std::set<std::string>> attribute_named;  // group -> names net= gives it
    auto apart = [&](const GlyphPin& g, const std::string& what) {
        std::string nets;
        for (int group : g.groups) {
            auto it = joined.name.find(group);
            nets +=
                (nets.empty() ? "" : " and ") +
                (it == joined.name.end() ? std::string("a net PAVO does not name") : it->second);
        }
        report.add(page_name, g.at,
                   what + " drawn without a pin: a pin here would join " + nets + " in Lepton");
    };
    // The names net= attributes give the groups: a ground's (as below), a
    // drawn pin whose part names its number's net.
    for (const GlyphPin& g : ground_pins) {
        if (g.groups.size() != 1) continue;
        auto named = joined.name.find(g.groups.front());
        if (named != joined.name.end())
            attribute_named[g.groups.front()].insert(names(named->second));
    }
    const std::size_t nw = laid.wires.size();
    auto names_number = [](const std::vector<std::string>& values, const std::string& number) {
        return std::any_of(values.begin(), values.end(), [&](const std::string& v) {
            return v.size() > number.size() &&
                   v.compare(v.size() - number.size(), number.size(), number) == 0;
        });
    };
    // ":N", the end of a net= value that names pin k's number.
    auto number_suffix = [&](std::size_t k) {
        std::string suffix(1, ':');
        suffix += lepton_pin_number(pin_number_of(d.pins[pins[k].pin]));
        return suffix;
    };
    for (std::size_t k = 0; k < pins.size(); ++k) {
        auto it = power.find(pins[k].instance);
        if (it == power.end()) continue;
        const std::string number = number_suffix(k);
        for (const std::string& v : it->second)
            if (names_number({v}, number))
                attribute_named[joined.group[nw + k]].insert(v.substr(0, v.size() - number.size()));
    }
    // A group that carries a name a net= attribute gives elsewhere is named by
    // net= too, on the first of its pins whose number its part does not name
    // yet (`net=Vcc:2` on a resistor wired to a Vcc label), not by netname.
    std::map<int, std::vector<std::string>> extra;  // instance -> its added net= values
    for (std::size_t k = 0; k < pins.size(); ++k) {
        const int g = joined.group[nw + k];
        auto label = joined.name.find(g);
        if (label == joined.name.end() || pins[k].key.empty()) continue;
        const std::string net = names(label->second);
        if (!given.count(net) || attribute_named[g].count(net)) continue;
        const int i = pins[k].instance;
        if (symbols.of_instance[i] < 0) continue;
        const std::string number = number_suffix(k);
        if (auto it = power.find(i); it != power.end() && names_number(it->second, number))
            continue;
        if (names_number(extra[i], number)) continue;
        extra[i].push_back(net + number);
        attribute_named[g].insert(net);
    }
    for (int i : page.instances) {
        const design::Instance& in = d.instances[i];
        const int x = page_x(in.x), y = page_y(in.y);
        if (in.is_connector) {
            if (next_connector >= connectors.size()) continue;  // not in the page's view
            const std::size_t c = next_connector++;
            const design::ViewConnector& vc = *connectors[c];
            const bool right = vc.side == design::Side::right;
            const GlyphPin& g = connector_pins[c];
            if (g.groups.size() > 1) {
                s << component_object(x, y, 0, CONNECTOR_GLYPH);
                apart(g, "off-page connector");
            } else if (g.groups.empty()) {  // nothing for a pin to meet
                s << component_object(x, y, 0, CONNECTOR_GLYPH);
            } else {  // the connector moves by at most one unit onto its wire
                const Spot shift{g.at.x - connector_points[c].x, g.at.y - connector_points[c].y};
                s << component_object(page_x(in.x + shift.x), page_y(in.y + shift.y), 0,
                                      right ? CONNECTOR_RIGHT_SYMBOL : CONNECTOR_SYMBOL);
            }
            // The text it carries, on the side away from its wire.
            if (!vc.text.empty())
                s << text_object(page_x(right ? in.x - 28 : in.x + 14), page_y(in.y - 3),
                                 plain_text(vc.text));
            continue;
        }
        if (in.is_ground) {
            const GlyphPin& g = ground_pins[next_ground++];
            if (g.groups.size() > 1) {
                s << component_object(x, y, 0, GROUND_GLYPH);
                apart(g, "ground symbol " + in.name);
            } else {  // its pin on the wire it names, at most TOUCH_TOL away
                s << component_object(page_x(g.at.x), page_y(g.at.y), 0, GROUND_SYMBOL);
                auto named =
                    g.groups.empty() ? joined.name.end() : joined.name.find(g.groups.front());
                if (named ==
                    joined.name.end()) {  // on no net PAVO names: it draws, and names nothing
                    s << "{\n"
                      << attribute_object(page_x(g.at.x), page_y(g.at.y), "graphical", "1", false)
                      << "}\n";
                } else {  // the symbol names GROUND; a ground of another net names its own
                    const std::string net = names(named->second);
                    attribute_named[g.groups.front()].insert(net);
                    if (net != GROUND_NET)
                        s << "{\n"
                          << lepton_attribute_object(page_x(g.at.x), page_y(g.at.y), "net",
                                                     net + ":1", false)
                          << "}\n";
                }
            }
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
        s << designator_attribute(in, drawing_of(d, in), sym);
        if (sym.units > 1) s << attribute_object(x, y, "slot", std::to_string(in.unit), false);
        for (const auto* values :
             std::array<const std::map<int, std::vector<std::string>>*, 2>{&power, &extra})
            if (auto it = values->find(i); it != values->end())
                for (const std::string& v : it->second)
                    s << lepton_attribute_object(x, y, "net", v, false);
        s << "}\n";
    }
    const std::set<std::string> none;
    for (std::size_t i = 0; i < nw; ++i) {
        const Wire& w = laid.wires[i];
        s << net_object(page_x(w.a.x), page_y(w.a.y), page_x(w.b.x), page_y(w.b.y));
        auto named = attribute_named.find(joined.group[i]);
        std::string texts;
        const std::string attributes = label_attributes(
            w, names, named == attribute_named.end() ? none : named->second, texts);
        if (!attributes.empty()) s << "{\n" << attributes << "}\n";
        s << texts;
    }
    no_connect_marks(d, joined, s, report, page_name);
    for (const wiring::Change& c : laid.changes) report.add(page_name, c.at, c.what);
    return s.str();
}

}  // namespace

LeptonConversion convert_to_lepton(const design::Design& d) {
    return convert_to_lepton(d, design::build_page_views(d), design::electrical_nets(d));
}

LeptonConversion convert_to_lepton(const design::Design& d,
                                   const std::vector<design::PageView>& views,
                                   const design::ElectricalNets& nets) {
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
    for (const std::string& glyph : glyph_files())
        out.files.push_back({std::string(LEPTON_SYMBOL_FOLDER) + "/" + glyph, glyph_text(glyph)});
    for (const auto& [k, left_out] : symbols.left_out)
        for (const std::string& line :
             left_out.lines("symbol " + symbols.symbols[k].file, "Lepton"))
            report.note(line);
    std::vector<std::string> net_list;
    for (const design::ElectricalNet& n : nets.nets) net_list.push_back(n.name);
    const NetNames names = net_names(net_list);
    for (const std::string& line : names.renames) report.lines.push_back(line);
    const std::map<int, std::vector<std::string>> power = power_attributes(d, nets, names);
    const std::set<std::string> given = attribute_names(d, views, nets, names, power);
    std::set<std::string> stems;
    const wiring::LineNets line_nets = wiring::line_nets(d);
    for (std::size_t p = 0; p < d.pages.size(); ++p) {
        const design::Page& page = d.pages[p];
        std::string stem = page_stem(page.file_name);
        for (int n = 2; stems.count(stem); ++n)
            stem = page_stem(page.file_name) + "_" + std::to_string(n);
        stems.insert(stem);
        if (!page.loaded || p >= views.size()) {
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
        const wiring::PageWiring laid =
            wiring::convert_wiring(d, views[p], pins, line_nets, LEPTON);
        out.files.push_back({stem + ".sch", page_schematic(d, views[p], symbols, laid, pins, power,
                                                           given, names, report, stem)});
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
