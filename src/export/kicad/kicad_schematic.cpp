// SPDX-License-Identifier: MIT
#include "export/kicad/kicad_schematic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "design/electrical_nets.h"
#include "export/board/kicad_netlist.h"
#include "export/board/kicad_sexpr.h"
#include "export/kicad/kicad_shapes.h"
#include "export/kicad/kicad_symbols.h"
#include "export/left_out.h"
#include "export/lepton/lepton_symbols.h"
#include "export/schematic_wiring.h"
#include "export/svg/svg_geometry.h"
#include "model/geometry.h"
#include "model/text_stream.h"

namespace pavo {

namespace {

using kicad::mm;
using kicad::mm_hundredths;
using wiring::Spot;
using wiring::Wire;

// Text sizes in hundredths of a unit.
constexpr int PAGE_TEXT_SIZE = svg::CHAR_UNITS * 75;  // a drawn text, per size step
constexpr int LABEL_SIZE = 300;                       // a label from a drawn text
constexpr int NAME_SIZE = 150;                        // a label PAVO's name needed
constexpr int FIELD_SIZE = 400;
// Margin round the drawing on a page, in units.
constexpr int MARGIN = 40;

std::string at(Spot p, int angle = 0) {
    std::string s = "(at ";
    s += mm(p.x);
    s += ' ';
    s += mm(p.y);
    s += ' ';
    s += std::to_string(angle);
    s += ')';
    return s;
}

std::string stroke() {
    return "(stroke (width 0) (type default))";
}

struct Report {
    std::vector<std::string> lines;
    void add(const std::string& page, Spot p, const std::string& what) {
        lines.push_back(page + " " + wiring::at_text(p) + ": " + what);
    }
};

// The point of wire w nearest to p (ends of a slanted wire only).
Spot onto_wire(const Wire& w, Spot p) {
    if (w.a.y == w.b.y)
        return {std::clamp(p.x, std::min(w.a.x, w.b.x), std::max(w.a.x, w.b.x)), w.a.y};
    if (w.a.x == w.b.x)
        return {w.a.x, std::clamp(p.y, std::min(w.a.y, w.b.y), std::max(w.a.y, w.b.y))};
    const long da = std::labs(p.x - w.a.x) + std::labs(p.y - w.a.y);
    const long db = std::labs(p.x - w.b.x) + std::labs(p.y - w.b.y);
    return da <= db ? w.a : w.b;
}

// One page as the conversion lays it out before writing.
struct PageLayout {
    int index = -1;
    std::string stem;  // file and sheet name
    std::vector<wiring::PagePin> pins;
    wiring::PageWiring laid;
    std::vector<int> groups;             // per wire, then per pin
    std::map<int, std::string> key_of;   // group -> PAVO's net name
    std::map<int, std::string> grounds;  // ground instance -> net name
    std::map<int, int> ground_wire;      // ground instance -> wire
    std::map<int, int> connector_wire;   // connector instance -> wire
    const design::PageView* view = nullptr;
    std::map<int, int> connector_of;  // connector instance -> view.connectors
    std::string sheet_id, file_id;
};

// The wire a ground symbol stands on: within 5 across and 1 along, as a
// ground names a line.
int ground_wire(const std::vector<Wire>& wires, const design::Instance& in) {
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const Wire& w = wires[i];
        if (near_segment(in.x, in.y, w16(w.a.x), w16(w.a.y), w16(w.b.x), w16(w.b.y), TEXT_ALONG))
            return static_cast<int>(i);
    }
    return -1;
}

// The nets with nodes as the symbols number them, where the parts map gives
// pads: pins the map gives one pad are one node there. Without pads the
// design's own electrical nets are the same.
std::optional<design::ElectricalNets> pad_keyed_nets(const design::Design& d,
                                                     const design::PartsMap& parts) {
    for (const auto& [type, info] : parts.types)
        if (!info.pads.empty())
            return design::electrical_nets_by_text(
                d, [&](const design::Member& m) { return kicad::symbol_node_key(d, parts, m); });
    return std::nullopt;
}

class Converter {
  public:
    Converter(const design::Design& d, const BoardNetlist& board, const design::PartsMap& parts,
              const std::vector<design::PageView>& views, const design::ElectricalNets& nets)
        : d_(d),
          parts_(parts),
          views_(views),
          pad_nets_(pad_keyed_nets(d, parts)),
          nets_(pad_nets_ ? *pad_nets_ : nets),
          ids_("pavo/" + d.name) {
        for (const BoardComponent& c : board.components) components_[c.designator] = &c;
        root_ = lepton::page_stem(d.name.empty() ? std::string("pavo") : d.name);
    }

    KicadConversion run() {
        set_ = lepton::build_symbols(d_);
        for (const auto& [k, left_out] : set_.left_out)
            for (const std::string& line :
                 left_out.lines("symbol " + set_.symbols[k].type, "KiCad"))
                report_.lines.push_back(line);
        lay_out_pages();
        for (const std::string& line : wiring::join_notes(d_, nets_)) report_.lines.push_back(line);
        std::vector<std::string> ground_nets;
        for (const PageLayout& p : pages_)
            for (const auto& [i, net] : p.grounds) ground_nets.push_back(net);
        lib_ = kicad::build_library(d_, set_, ground_nets, parts_, nets_);
        for (const std::string& note : lib_.notes) report_.lines.push_back(note);
        choose_global_names();
        root_id_ = ids_.of("root");
        for (const PageLayout& p : pages_) out_.files.push_back({p.stem + ".kicad_sch", page(p)});
        out_.files.insert(out_.files.begin(), {root_ + ".kicad_sch", root_file()});
        out_.files.insert(out_.files.begin(), {root_ + ".kicad_pro", project_file()});
        out_.files.push_back({root_ + ".kicad_sym", kicad::library_file(lib_)});
        out_.files.push_back({"sym-lib-table", library_table()});
        out_.files.push_back({KICAD_REPORT, report_text()});
        return std::move(out_);
    }

  private:
    void lay_out_pages() {
        const wiring::Target target{"KiCad", "wire", lepton::pin_number_of};
        std::set<std::string> names{root_};
        const wiring::LineNets line_nets = wiring::line_nets(d_);
        for (std::size_t p = 0; p < d_.pages.size(); ++p) {
            const design::Page& page = d_.pages[p];
            std::string stem = lepton::page_stem(page.file_name);
            for (int n = 2; names.count(stem); ++n)
                stem = lepton::page_stem(page.file_name) + "_" + std::to_string(n);
            names.insert(stem);
            if (!page.loaded || p >= views_.size()) {
                report_.lines.push_back(stem + ": page not written: PAVO could not read " +
                                        page.file_name + ".pic");
                continue;
            }
            PageLayout l;
            l.index = static_cast<int>(p);
            l.stem = stem;
            l.pins = wiring::page_pins(
                d_, l.index,
                [&](int i) {
                    const int k = set_.of_instance[i];
                    return k < 0 ? nullptr : &set_.symbols[k].pins;
                },
                nets_);
            l.view = &views_[p];
            for (std::size_t c = 0; c < l.view->connectors.size(); ++c)
                l.connector_of[l.view->connectors[c].instance] = static_cast<int>(c);
            l.laid = wiring::convert_wiring(d_, *l.view, l.pins, line_nets, target);
            l.groups = l.laid.groups;
            for (std::size_t w = 0; w < l.laid.wires.size(); ++w)
                if (!l.laid.wires[w].labels.empty())
                    l.key_of.emplace(l.groups[w], l.laid.wires[w].labels.front().name);
            for (int i : page.instances) {
                const design::Instance& in = d_.instances[i];
                if (in.is_connector) l.connector_wire[i] = wiring::connector_wire(l.laid.wires, in);
                if (!in.is_ground) continue;
                const int w = ground_wire(l.laid.wires, in);
                l.ground_wire[i] = w;
                std::string net = in.name;
                if (w >= 0 && l.key_of.count(l.groups[w])) net = l.key_of[l.groups[w]];
                l.grounds[i] = net;
            }
            l.sheet_id = ids_.of("sheet/" + stem);
            l.file_id = ids_.of("file/" + stem);
            pages_.push_back(std::move(l));
        }
    }

    // Names that join pages are global labels: power nets, names on more
    // than one page, and the names of off-page connectors.
    void choose_global_names() {
        for (const design::PowerNet& net : d_.power_nets) global_.insert(net.name);
        std::map<std::string, std::set<int>> pages_of;
        for (const PageLayout& p : pages_) {
            for (const auto& [g, key] : p.key_of) pages_of[key].insert(p.index);
            for (const auto& [i, w] : p.connector_wire)
                if (!connector_label(p, i).empty()) global_.insert(connector_label(p, i));
        }
        for (const auto& [name, pages] : pages_of)
            if (pages.size() > 1) global_.insert(name);
    }

    // The net name an off-page connector carries: its wire's, or the text
    // it carries; none where it carries no net (design/page_view.h).
    std::string connector_label(const PageLayout& p, int i) const {
        auto at = p.connector_of.find(i);
        if (at == p.connector_of.end()) return "";
        const design::ViewConnector* c = &p.view->connectors[at->second];
        if (c->net < 0) return "";
        auto it = p.connector_wire.find(i);
        if (it != p.connector_wire.end() && it->second >= 0) {
            auto k = p.key_of.find(p.groups[it->second]);
            if (k != p.key_of.end()) return k->second;
        }
        return c->text;
    }

    std::string lib_id(int symbol) const { return root_ + ":" + lib_.symbols[symbol].name; }

    // A label's effects by its size: global, its sheet references (hidden), local.
    const std::array<std::string, 3>& label_effects(int size) {
        auto [it, fresh] = label_effects_.try_emplace(size);
        if (fresh)
            it->second = {kicad::effects(size, false, "left"), kicad::effects(size, true),
                          kicad::effects(size, false, "left bottom")};
        return it->second;
    }

    std::string label(const std::string& name, Spot p, int size) {
        const std::array<std::string, 3>& effects = label_effects(size);
        std::string s = global_.count(name) ? "\t(global_label " : "\t(label ";
        s += kicad::text(wiring::one_line(name));
        if (global_.count(name)) {
            s += " (shape bidirectional) ";
            s += at(p);
            s += " (fields_autoplaced yes) ";
            s += effects[0];
            s += " (uuid \"";
            s += ids_.next();
            s += "\") (property \"Intersheetrefs\" \"${INTERSHEET_REFS}\" ";
            s += at(p);
            s += ' ';
            s += effects[1];
            s += "))\n";
            return s;
        }
        s += ' ';
        s += at(p);
        s += " (fields_autoplaced yes) ";
        s += effects[2];
        s += " (uuid \"";
        s += ids_.next();
        s += "\"))\n";
        return s;
    }

    void add_property(std::string& s, const std::string& key, const std::string& value, Spot p,
                      bool hidden) {
        s += "\t\t(property ";
        s += kicad_quoted(key);
        s += ' ';
        s += kicad::text(value);
        s += ' ';
        s += at(p);
        s += ' ';
        s += field_effects_[hidden ? 1 : 0];
        s += ")\n";
    }

    std::string instance_path(const PageLayout& p, const std::string& reference, int unit) {
        return "\t\t(instances (project " + kicad::text(root_) + " (path \"/" + root_id_ + "/" +
               p.sheet_id + "\" (reference " + kicad::text(reference) + ") (unit " +
               std::to_string(unit) + "))))\n";
    }

    std::string placed_symbol(const PageLayout& p, int symbol, Spot where, int angle, int unit,
                              const std::string& reference, const std::string& value,
                              const std::string& footprint, Spot ref_at, bool power) {
        std::string s = "\t(symbol (lib_id " + kicad::text(lib_id(symbol)) + ") " +
                        at(where, angle) + " (unit " + std::to_string(unit) +
                        ") (exclude_from_sim no) (in_bom " + (power ? "no" : "yes") +
                        ") (on_board " + (power ? "no" : "yes") + ") (dnp no) (uuid \"" +
                        ids_.next() + "\")\n";
        add_property(s, "Reference", reference, ref_at, power);
        add_property(s, "Value", value, power ? Spot{where.x, where.y + 22} : where, !power);
        add_property(s, "Footprint", footprint, where, true);
        add_property(s, "Datasheet", "", where, true);
        s += instance_path(p, reference, unit);
        s += "\t)\n";
        return s;
    }

    std::string page_texts_and_graphics(const design::Page& page, const PageLayout& l,
                                        LeftOut& left_out) {
        std::string s;
        for (std::size_t i = 1; i < page.elements.size(); ++i) {
            const Element& e = page.elements[i];
            switch (e.kind) {
                case KIND_TEXT: {
                    if (l.view->default_label(static_cast<int>(i)) || e.name.empty()) break;
                    if (l.laid.label_slots.count(static_cast<int>(i))) break;
                    const svg::TextStyle style = svg::text_style(e);
                    const svg::TextPlacement t = svg::place_text(e.xu, e.yu, e.name.size(), style);
                    const long x = (t.left + t.right) * 50L, y = (t.top + t.bottom) * 50L;
                    s += "\t(text " + kicad::text(e.name) + " (exclude_from_sim no) (at " +
                         mm_hundredths(x) + " " + mm_hundredths(y) + " " +
                         (t.vertical ? "90" : "0") + ") " +
                         kicad::effects(PAGE_TEXT_SIZE * std::max(1, style.size)) + " (uuid \"" +
                         ids_.next() + "\"))\n";
                    break;
                }
                case KIND_BOX:
                case KIND_FILLED_BOX:
                case KIND_ARC:
                    if (e.xu == e.xv && e.yu == e.yv) break;
                    s += "\t" +
                         kicad::shape_item(e, kicad::ShapeFrame{},
                                           " (uuid \"" + ids_.next() + "\")") +
                         "\n";
                    break;
                case KIND_ELLIPSE: {
                    const int rx = std::abs(static_cast<int>(e.xv)),
                              ry = std::abs(static_cast<int>(e.yv));
                    if (rx == 0 && ry == 0) break;
                    if (rx != ry)
                        report_.add(l.stem, {e.xu, e.yu},
                                    "an ellipse is drawn as a circle: KiCad's schematic has no "
                                    "ellipse");
                    s += "\t(circle (center " + mm(e.xu) + " " + mm(e.yu) + ") (radius " +
                         mm(std::max(rx, ry)) + ") " + stroke() + " (fill (type none)) (uuid \"" +
                         ids_.next() + "\"))\n";
                    break;
                }
                case KIND_DELETED:
                case KIND_LINE:
                case KIND_DOT:
                    break;
                default:
                    if (!e.is_part()) left_out.add(e);
                    break;
            }
        }
        return s;
    }

    std::string page(const PageLayout& l) {
        const design::Page& page = d_.pages[l.index];
        const std::vector<Wire>& wires = l.laid.wires;
        std::string body;
        std::set<int> used;  // library symbols placed on the page
        LeftOut left_out;
        body += page_texts_and_graphics(page, l, left_out);
        for (const std::string& line : left_out.lines(l.stem, "KiCad"))
            report_.lines.push_back(line);
        std::set<Spot> junctions;
        const wiring::WireIndex index(wires);
        for (Spot j : wiring::junctions(index, l.pins)) junctions.insert(j);
        // Parts, grounds and connectors.
        for (int i : page.instances) {
            const design::Instance& in = d_.instances[i];
            const Spot place{in.x, in.y};
            if (in.is_connector) {
                const int w = l.connector_wire.at(i);
                const std::string name = connector_label(l, i);
                if (name.empty()) {
                    // PAVO's netlist gives it no net: a text, no label.
                    body += "\t(text " + kicad::text(in.name) + " (exclude_from_sim no) " +
                            at(place) + " " + kicad::effects(FIELD_SIZE) + " (uuid \"" +
                            ids_.next() + "\"))\n";
                    report_.add(l.stem, place,
                                "off-page connector in no net of PAVO's netlist: drawn as a text, "
                                "not a global label");
                    continue;
                }
                Spot p = place;
                if (w >= 0) {
                    const Wire& wire = wires[w];
                    const long da = std::labs(wire.a.x - in.x) + std::labs(wire.a.y - in.y);
                    const long db = std::labs(wire.b.x - in.x) + std::labs(wire.b.y - in.y);
                    p = da <= db ? wire.a : wire.b;
                } else {
                    report_.add(l.stem, place,
                                "off-page connector " + wiring::one_line(name) +
                                    " has no wire; its global label stands alone");
                }
                body += label(name, p, FIELD_SIZE);
                continue;
            }
            if (in.is_ground) {
                const std::string& net = l.grounds.at(i);
                const int w = l.ground_wire.at(i);
                Spot p = place;
                if (w >= 0) {
                    p = onto_wire(wires[w], place);
                    if (wiring::interior(wires[w], p)) junctions.insert(p);
                    if (!(p == place))
                        report_.add(l.stem, place,
                                    "ground symbol moved onto its wire at " + wiring::at_text(p) +
                                        ": KiCad joins a power symbol by its pin");
                } else {
                    report_.add(l.stem, place, "ground symbol on no wire");
                }
                const int k = lib_.grounds.at(net);
                used.insert(k);
                body += placed_symbol(l, k, p, 0, 1, "#PWR" + std::to_string(++power_count_), net,
                                      "", {p.x, p.y + 2}, true);
                continue;
            }
            const int k = set_.of_instance[i];
            if (k < 0) {
                const std::string what = in.name.empty() ? in.type : in.name;
                for (const auto& [a, b] :
                     std::vector<std::pair<Spot, Spot>>{{{-10, -10}, {10, -10}},
                                                        {{10, -10}, {10, 10}},
                                                        {{10, 10}, {-10, 10}},
                                                        {{-10, 10}, {-10, -10}}})
                    body += "\t(polyline (pts (xy " + mm(in.x + a.x) + " " + mm(in.y + a.y) +
                            ") (xy " + mm(in.x + b.x) + " " + mm(in.y + b.y) + ")) " + stroke() +
                            " (uuid \"" + ids_.next() + "\"))\n";
                body += "\t(text " + kicad::text(what) + " (exclude_from_sim no) " + at(place) +
                        " " + kicad::effects(FIELD_SIZE) + " (uuid \"" + ids_.next() + "\"))\n";
                report_.add(
                    l.stem, place,
                    "part " + what +
                        " drawn as a box: PAVO did not load its drawing, so it has no pins");
                continue;
            }
            used.insert(k);
            const lepton::Symbol& sym = set_.symbols[k];
            const Spot r = lepton::place_spot(in.x, in.y, sym.refdes_at, in.orientation);
            std::string value = in.type, footprint;
            if (auto c = components_.find(in.designator); c != components_.end()) {
                value = c->second->value;
                footprint = c->second->kicad_footprint;
            }
            body += placed_symbol(l, k, place, kicad::rotation_of(in.orientation),
                                  std::max(1, in.unit), in.designator, value, footprint, r, false);
        }
        // Points where three or more wire ends and pins meet get the dot
        // the drawing shows there.
        std::vector<Spot> wire_ends;  // sorted
        for (const Wire& w : wires) wire_ends.insert(wire_ends.end(), {w.a, w.b});
        std::sort(wire_ends.begin(), wire_ends.end());
        std::vector<std::pair<Spot, int>> pin_ends;  // (active end, pin), sorted
        for (std::size_t k = 0; k < l.pins.size(); ++k)
            pin_ends.push_back({l.pins[k].active, static_cast<int>(k)});
        std::sort(pin_ends.begin(), pin_ends.end());
        auto pins_at = [&](Spot p) {
            return std::equal_range(pin_ends.begin(), pin_ends.end(), std::pair{p, 0},
                                    [](const auto& u, const auto& v) { return u.first < v.first; });
        };
        auto ends_at = [&](Spot p) {
            const auto [from, to] = std::equal_range(wire_ends.begin(), wire_ends.end(), p);
            if (from == to) return 0L;  // pins alone make no dot
            const auto [first_pin, last_pin] = pins_at(p);
            return (to - from) + (last_pin - first_pin);
        };
        for (std::size_t e = 0; e < wire_ends.size(); ++e)
            if ((e == 0 || !(wire_ends[e - 1] == wire_ends[e])) && ends_at(wire_ends[e]) >= 3)
                junctions.insert(wire_ends[e]);
        auto free_end = [&](Spot p) {
            return ends_at(p) == 1 && !junctions.count(p) && !index.any_holding(p);
        };
        // KiCad joins a wire's middle only at a junction, and a junction
        // on a wire's middle is a place it cuts the wire itself on loading
        // (kicad-cli 9.0.8 then loses the second piece): the wires are cut
        // at every junction here, so that junctions stand on wire ends only.
        // A label joins every wire through its point: it stands where no
        // wire or pin of another net is.
        auto clear = [&](std::size_t wi, Spot p) {
            bool other = false;
            auto of_other_net = [&](int j) { other |= l.groups[j] != l.groups[wi]; };
            index.each_end_at(p, of_other_net);
            index.holding(p, of_other_net);
            const auto [first_pin, last_pin] = pins_at(p);
            for (auto it = first_pin; it != last_pin; ++it)
                of_other_net(static_cast<int>(wires.size()) + it->second);
            return !other;
        };
        auto label_spot = [&](std::size_t wi, Spot want) {
            const Wire& w = wires[wi];
            if (clear(wi, want)) return want;
            const int n = std::max(std::abs(w.b.x - w.a.x), std::abs(w.b.y - w.a.y));
            if (w.a.x == w.b.x || w.a.y == w.b.y)
                for (int t = 0; t <= n; ++t) {
                    const Spot p{w.a.x + (w.b.x - w.a.x) * t / n, w.a.y + (w.b.y - w.a.y) * t / n};
                    if (clear(wi, p)) return p;
                }
            if (clear(wi, w.b)) return w.b;
            report_.add(l.stem, want,
                        "no room for a label on its wire without touching another net");
            return want;
        };
        // The junctions in the middle of each wire, in the junctions' order.
        std::vector<std::vector<Spot>> cuts_of(wires.size());
        for (Spot j : junctions) index.holding(j, [&](int w) { cuts_of[w].push_back(j); });
        for (std::size_t wi = 0; wi < wires.size(); ++wi) {
            const Wire& w = wires[wi];
            std::vector<Spot> cuts{w.a};
            cuts.insert(cuts.end(), cuts_of[wi].begin(), cuts_of[wi].end());
            cuts.push_back(w.b);
            std::sort(cuts.begin() + 1, cuts.end() - 1, [&](Spot p, Spot q) {
                return std::labs(p.x - w.a.x) + std::labs(p.y - w.a.y) <
                       std::labs(q.x - w.a.x) + std::labs(q.y - w.a.y);
            });
            for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
                body += "\t(wire (pts (xy " + mm(cuts[c].x) + " " + mm(cuts[c].y) + ") (xy " +
                        mm(cuts[c + 1].x) + " " + mm(cuts[c + 1].y) + ")) " + stroke() +
                        " (uuid \"" + ids_.next() + "\"))\n";
            for (const wiring::Label& lab : w.labels) {
                // On the wire: at a free end of it when it has one (so that
                // the end does not dangle), else where the text stood.
                Spot p = lab.kind == wiring::LabelKind::stub ? lab.at : onto_wire(w, lab.at);
                const long da = std::labs(w.a.x - lab.at.x) + std::labs(w.a.y - lab.at.y);
                const long db = std::labs(w.b.x - lab.at.x) + std::labs(w.b.y - lab.at.y);
                const Spot near = da <= db ? w.a : w.b, far = da <= db ? w.b : w.a;
                if (lab.kind != wiring::LabelKind::stub) {
                    if (free_end(near)) {
                        p = near;
                    } else if (free_end(far)) {
                        p = far;
                    }
                }
                body += label(lab.name, label_spot(wi, p),
                              lab.kind == wiring::LabelKind::text ? LABEL_SIZE : NAME_SIZE);
            }
        }
        for (Spot j : junctions)
            body += "\t(junction (at " + mm(j.x) + " " + mm(j.y) +
                    ") (diameter 0) (color 0 0 0 0) (uuid \"" + ids_.next() + "\"))\n";
        for (const wiring::Change& c : l.laid.changes) report_.add(l.stem, c.at, c.what);

        // The page's size: the drawing and a margin, at least A4.
        int right = 0, bottom = 0;
        for (const Element& e : page.elements) {
            right = std::max({right, static_cast<int>(e.xu), static_cast<int>(e.xv)});
            bottom = std::max({bottom, static_cast<int>(e.yu), static_cast<int>(e.yv)});
        }
        const long width = std::max(29700L, (right + MARGIN) * 127L);
        const long height = std::max(21000L, (bottom + MARGIN) * 127L);
        std::string s = "(kicad_sch\n\t(version " + std::string(kicad::SCHEMATIC_VERSION) +
                        ")\n\t(generator \"pavo\")\n\t(generator_version \"" +
                        kicad::GENERATOR_VERSION + "\")\n\t(uuid \"" + l.file_id + "\")\n";
        auto millimetres = [](long hundredths) {
            const long frac = hundredths % 100;
            return std::to_string(hundredths / 100) +
                   (frac == 0 ? std::string() : (frac < 10 ? ".0" : ".") + std::to_string(frac));
        };
        s += "\t(paper \"User\" " + millimetres(width) + " " + millimetres(height) + ")\n";
        s += "\t(title_block (title " + kicad::text(d_.name + " " + l.stem) + ") (comment 1 " +
             kicad::text("converted by PAVO from " + page.file_name + ".pic") + "))\n";
        s += "\t(lib_symbols\n";
        for (int k : used) s += lib_.symbols[k].text(lib_id(k));
        s += "\t)\n" + body + ")\n";
        return s;
    }

    std::string root_file() {
        std::string s = "(kicad_sch\n\t(version " + std::string(kicad::SCHEMATIC_VERSION) +
                        ")\n\t(generator \"pavo\")\n\t(generator_version \"" +
                        kicad::GENERATOR_VERSION + "\")\n\t(uuid \"" + root_id_ +
                        "\")\n\t(paper \"A4\")\n";
        s += "\t(title_block (title " + kicad::text(d_.name) + ") (comment 1 " +
             kicad::text("converted by PAVO: one sheet per page") + "))\n";
        s += "\t(lib_symbols)\n";
        int n = 0;
        for (const PageLayout& p : pages_) {
            // Four sheets a row, 40 by 20 units each, on the grid.
            const Spot corner{20 + (n % 4) * 50, 20 + (n / 4) * 35};
            ++n;
            s += "\t(sheet " + std::string("(at ") + mm(corner.x) + " " + mm(corner.y) +
                 ") (size " + mm(40) + " " + mm(20) +
                 ") (fields_autoplaced yes) (stroke (width 0.1524) (type solid)) (fill (color 0 "
                 "0 0 0.0000)) (uuid \"" +
                 p.sheet_id + "\")\n";
            s += "\t\t(property \"Sheetname\" " + kicad::text(p.stem) + " (at " + mm(corner.x) +
                 " " + mm(corner.y - 1) + " 0) " +
                 kicad::effects(FIELD_SIZE, false, "left bottom") + ")\n";
            s += "\t\t(property \"Sheetfile\" " + kicad::text(p.stem + ".kicad_sch") + " (at " +
                 mm(corner.x) + " " + mm(corner.y + 21) + " 0) " +
                 kicad::effects(FIELD_SIZE / 2, false, "left top") + ")\n";
            s += "\t\t(instances (project " + kicad::text(root_) + " (path \"/" + root_id_ +
                 "\" (page " + kicad::text(std::to_string(n + 1)) + "))))\n\t)\n";
        }
        s += "\t(sheet_instances (path \"/\" (page \"1\")))\n\t(embedded_fonts no)\n)\n";
        return s;
    }

    std::string project_file() const {
        std::string s = "{\n  \"erc\": {\n    \"rule_severities\": {\n";
        s += "      \"power_pin_not_driven\": \"ignore\"\n    }\n  },\n";
        s += "  \"meta\": {\n    \"filename\": " + kicad_quoted(root_ + ".kicad_pro") +
             ",\n    \"version\": 3\n  },\n";
        s += "  \"sheets\": [\n    [\n      \"" + root_id_ + "\",\n      \"Root\"\n    ]";
        for (const PageLayout& p : pages_)
            s += ",\n    [\n      \"" + p.sheet_id + "\",\n      " + kicad_quoted(p.stem) +
                 "\n    ]";
        s += "\n  ]\n}\n";
        return s;
    }

    std::string library_table() const {
        return "(sym_lib_table\n\t(version 7)\n\t(lib (name " + kicad::text(root_) +
               ") (type \"KiCad\") (uri " + kicad::text("${KIPRJMOD}/" + root_ + ".kicad_sym") +
               ") (options \"\") (descr \"the symbols of the converted drawing\"))\n)\n";
    }

    std::string report_text() {
        TextStream r;
        r << "Conversion of the design " << d_.name << " to KiCad 9\n";
        r << "Scale: 1 drawing unit = 1.27 mm (50 mil, KiCad's connection grid); "
             "KiCad (x, y) = (1.27 * x, 1.27 * y) mm, y downwards as drawn.\n";
        r << "Positions below are in drawing units of the page.\n";
        r << "Changes: " << report_.lines.size() << "\n";
        for (const std::string& line : report_.lines) r << line << "\n";
        out_.changes = static_cast<int>(report_.lines.size());
        return r.str();
    }

    const design::Design& d_;
    const design::PartsMap& parts_;
    const std::vector<design::PageView>& views_;
    std::optional<design::ElectricalNets> pad_nets_;
    const design::ElectricalNets& nets_;
    kicad::Ids ids_;
    std::map<std::string, const BoardComponent*> components_;
    std::string root_, root_id_;
    lepton::SymbolSet set_;
    kicad::KicadLibrary lib_;
    std::vector<PageLayout> pages_;
    std::set<std::string> global_;
    int power_count_ = 0;
    // A field's effects, shown and hidden.
    const std::string field_effects_[2] = {kicad::effects(FIELD_SIZE, false, "left"),
                                           kicad::effects(FIELD_SIZE, true, "left")};
    std::map<int, std::array<std::string, 3>> label_effects_;
    Report report_;
    KicadConversion out_;
};

}  // namespace

KicadConversion convert_to_kicad(const design::Design& d, const BoardNetlist& board,
                                 const design::PartsMap& parts,
                                 const std::vector<design::PageView>& views,
                                 const design::ElectricalNets& nets) {
    return Converter(d, board, parts, views, nets).run();
}

KicadConversion convert_to_kicad(const design::Design& d, const BoardNetlist& board,
                                 const design::PartsMap& parts) {
    return convert_to_kicad(d, board, parts, design::build_page_views(d),
                            design::electrical_nets(d));
}

}  // namespace pavo
