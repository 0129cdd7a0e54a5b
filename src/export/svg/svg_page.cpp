// SPDX-License-Identifier: MIT
#include "export/svg/svg_page.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

#include "design/page_view.h"
#include "export/svg/svg_canvas.h"
#include "export/svg/svg_colouring.h"
#include "export/svg/svg_geometry.h"
#include "export/svg/svg_style.h"
#include "export/svg/svg_text.h"
#include "model/geometry.h"
#include "model/strings.h"
#include "model/text_stream.h"

namespace pavo::svg {

namespace {

constexpr int MARGIN = 24;
constexpr int FOOTER = 34;
// The narrowest drawing, in page units.
constexpr int MIN_WIDTH = 320;
// The width of a letter of the 11-unit sans-serif lines under the drawing.
constexpr double FOOTER_CHAR_WIDTH = 6.2;
// The height of a legend line under the drawing.
constexpr int LEGEND_LINE = 16;
// CSS pixels per page unit of a page on its own.
constexpr double SCALE = 1.5;
constexpr double MAX_PIXELS = 4000;

using design::Design;
using design::Instance;
using design::member_item;
using design::Page;
using design::PageView;
using design::Pin;
using design::ViewConnector;
using design::ViewNet;
using design::ViewPin;

struct SegmentOrder {
    bool operator()(const Segment& a, const Segment& b) const {
        return std::tie(a.xu, a.yu, a.xv, a.yv) < std::tie(b.xu, b.yu, b.xv, b.yv);
    }
};

class PageDrawer {
  public:
    PageDrawer(const Design& d, int page, const PageOptions& options, PartSymbols& symbols)
        : d_(d),
          index_(page),
          page_(d.pages[page]),
          options_(options),
          own_colours_(options.prepared ? NetColours{} : net_colours(d)),
          colours_(options.prepared ? options.prepared->colours : own_colours_),
          symbols_(&symbols),
          own_view_(options.prepared ? PageView{} : design::build_page_view(d, page)),
          view_(options.prepared ? options.prepared->views()[page] : own_view_),
          own_inks_(options.prepared ? std::vector<std::string>{}
                                     : page_net_colours(d, page, view_, colours_)),
          inks_(options.prepared ? options.prepared->inks[page] : own_inks_),
          dropped_(dropped_nets_note(d, page)) {}

    DrawnPage draw() {
        draw_page_elements();
        draw_instances();
        draw_nets();
        draw_loose_pins();
        draw_net_error();
        draw_findings();
        if (canvas_.bounds.empty) canvas_.bounds.add(0, 0);
        canvas_.bounds.add(0, 0);
        const int left = canvas_.bounds.left - MARGIN;
        const int top = canvas_.bounds.top - MARGIN;
        int width = std::max(canvas_.bounds.right - canvas_.bounds.left + 2 * MARGIN, MIN_WIDTH);
        // Room for the longest line under the drawing.
        std::size_t longest = title_line(d_, index_).size();
        for (const std::string& words : legend_lines()) longest = std::max(longest, words.size());
        width = std::max(width, static_cast<int>(longest * FOOTER_CHAR_WIDTH) + 2 * MARGIN);
        const int height =
            canvas_.bounds.bottom - canvas_.bounds.top + 2 * MARGIN + FOOTER + legend_height();
        draw_footer(left, top + height - FOOTER - legend_height(), width);
        DrawnPage page;
        page.frame = {left, top, width, height};
        page.name = page_base_name(page_);
        page.title = title_line(d_, index_);
        page.body = std::move(canvas_.out).str();
        page.splices = std::move(splices_);
        return page;
    }

  private:
    // Where the page's own file and the viewer differ: a symbol's number
    // (each numbers them its own way) or markup for the own file only.
    void splice_symbol(int id) { splices_.push_back({canvas_.out.size(), id, {}}); }
    void splice_own(std::size_t at, std::string markup) {
        splices_.push_back({at, -1, std::move(markup)});
    }
    std::size_t written() { return canvas_.out.size(); }

    bool valid_slot(int slot) const {
        return slot > 0 && slot < static_cast<int>(page_.elements.size());
    }
    bool valid_pin(int pin) const { return pin >= 0 && pin < static_cast<int>(d_.pins.size()); }

    static bool starts_with_p_mark(const std::string& t) {
        return t.size() >= 2 && t[0] == 'p' && t[1] == '?';
    }

    // --- the page ---

    static bool is_wire(const Element& e) { return e.kind == KIND_LINE || e.kind == KIND_PIN; }

    void draw_page_elements() {
        canvas_.out << "<g class=\"pv-elements\">\n";
        // A net's lines, dots and written labels are drawn with the net; the
        // lines in no net are one path, under the page's other elements.
        const int slots = static_cast<int>(page_.elements.size());
        bool wires = false;
        for (int slot = 1; slot < slots; ++slot) {
            const Element& e = page_.elements[slot];
            if (!is_wire(e) || view_.net_of(slot) >= 0) continue;
            if (!wires) canvas_.out << "<path class=\"pv-wire\" d=\"";
            wires = true;
            canvas_.segment(e.xu, e.yu, e.xv, e.yv);
        }
        if (wires) canvas_.out << "\"/>\n";
        for (int slot = 1; slot < slots; ++slot) {
            const Element& e = page_.elements[slot];
            if (is_wire(e) || view_.net_of(slot) >= 0) continue;
            canvas_.element(e, nullptr, 0, e.kind == KIND_TEXT ? e.name : std::string(), "pv-wire");
        }
        canvas_.out << "</g>\n";
    }

    // The words a text of a part drawing shows on the placed instance.
    std::string drawing_words(const Instance& in, const Element& text) const {
        const std::string& t = text.name;
        if (starts_with_p_mark(t)) return in.type;
        if (t.size() == 2 && t[1] == '?' && is_lower_ascii(t[0]))
            return in.designator.empty() ? t : in.designator;
        return t;
    }

    // A drawing of the part type from another instance of it in the design,
    // for a part the run did not reach (it ended first on a net error): its
    // own unit is not known, so the first unit's drawing of its section 0.
    const Instance* drawing_of_type(const std::string& type) {
        if (!donors_built_) {
            donors_built_ = true;
            for (const Instance& other : d_.instances) {
                if (drawing_of(d_, other).elements.empty() || other.type.empty()) continue;
                auto [it, added] = donors_.try_emplace(other.type, &other);
                const Instance& had = *it->second;
                if (!added && (other.section < had.section ||
                               (other.section == had.section && other.unit < had.unit)))
                    it->second = &other;
            }
        }
        auto it = donors_.find(type);
        return it == donors_.end() ? nullptr : it->second;
    }

    void draw_instances() {
        canvas_.out << "<g class=\"pv-parts\">\n";
        for (int index : page_.instances) {
            if (index < 0 || index >= static_cast<int>(d_.instances.size())) continue;
            const Instance* drawn = &d_.instances[index];
            Instance borrowed;
            const bool untraced = !drawn->traced && drawing_of(d_, *drawn).elements.empty() &&
                                  !drawn->is_connector && !drawn->is_ground && d_.fatal.ended;
            if (untraced) {
                if (const Instance* donor = drawing_of_type(drawn->type)) {
                    borrowed = *drawn;
                    borrowed.drawing = donor->drawing;
                    borrowed.unit = donor->unit;
                    borrowed.section = donor->section;
                    borrowed.units = donor->units;
                    drawn = &borrowed;
                }
            }
            const Instance& in = *drawn;
            const std::vector<Element>& drawing = drawing_of(d_, in).elements;
            const Placement place{in.x, in.y};
            const int turns = in.orientation & 3;
            std::string title = in.designator.empty() ? in.name : in.designator;
            if (!in.type.empty() && in.type != title) title += " " + in.type;
            if (untraced)
                title += " (not traced: the run ended first)";
            else if (in.units > 1)
                title += " (unit " + std::to_string(in.unit) + ")";
            canvas_.out << "<g class=\"pv-part" << (untraced ? " pv-untraced" : "")
                        << "\" data-part=\"" << escaped(in.designator) << "\" data-type=\""
                        << escaped(in.type) << "\"><title>" << escaped(title) << "</title>\n";
            if (in.is_ground && drawing.empty()) {
                for (const Element& e : ground_glyph())
                    canvas_.element(e, &place, turns, "", "pv-ink");
            } else if (drawing.empty()) {
                // Not drawn by the run: where it stands and what it is.
                canvas_.bounds.add(in.x - 6, in.y - 6);
                canvas_.bounds.add(in.x + 6, in.y + 6);
                canvas_.out << "<rect class=\"pv-unknown\" x=\"" << in.x - 6 << "\" y=\""
                            << in.y - 6 << "\" width=\"12\" height=\"12\"/>\n";
                canvas_.text(place_text(in.x + 8, in.y - 2, in.name.size(), TextStyle{}), in.name,
                             "", 1.0, "fill:#777");
            } else if (!draw_shared(in, turns)) {
                for (std::size_t i = 0; i < drawing.size(); ++i)
                    draw_drawing_element(canvas_, in, i, place, turns);
            }
            canvas_.out << "</g>\n";
        }
        canvas_.out << "</g>\n";
    }

    // The part type's text (where "p?" stands, in smaller letters) moved
    // along its line, in the drawing's own coordinates, off a bubble or pin
    // end it would run into, as far as the drawing's body reaches.
    static int clear_type_text(const std::vector<Element>& drawing, const Element& text, Point p,
                               int length) {
        const TextStyle style = text_style(text);
        if (style.turns & 1) return p.x;
        TextPlacement box = place_text(p.x, p.y, static_cast<std::size_t>(length), style);
        // Drawn at three quarters of its box, about the box's middle.
        const int middle = (box.left + box.right) / 2, half = (box.right - box.left) * 3 / 8;
        int left = middle - half, right = middle + half;
        int body_left = INT32_MAX, body_right = INT32_MIN;
        for (const Element& e : drawing)
            if (e.kind == KIND_LINE || e.kind == KIND_BOX || e.kind == KIND_ARC) {
                body_left = std::min<int>(body_left, std::min(e.xu, e.xv));
                body_right = std::max<int>(body_right, std::max(e.xu, e.xv));
            }
        int shift = 0;
        for (const Element& e : drawing) {
            int lo = 0, hi = 0, top = 0, bottom = 0;
            if (e.kind == KIND_ELLIPSE) {
                lo = e.xu - std::abs(static_cast<int>(e.xv));
                hi = e.xu + std::abs(static_cast<int>(e.xv));
                top = e.yu - std::abs(static_cast<int>(e.yv));
                bottom = e.yu + std::abs(static_cast<int>(e.yv));
            } else {
                continue;
            }
            if (bottom < box.top || top > box.bottom || hi < left + shift || lo > right + shift)
                continue;
            // Move away from the bubble, to whichever side has the room.
            const int to_left = lo - 3 - (right + shift), to_right = hi + 3 - (left + shift);
            shift += left + shift + to_left >= body_left || right + shift + to_right > body_right
                         ? to_left
                         : to_right;
        }
        return p.x + shift;
    }

    void draw_drawing_element(Canvas& canvas, const Instance& in, std::size_t index,
                              const Placement& place, int turns) const {
        const design::PartDrawing& drawing = drawing_of(d_, in);
        const Element& e = drawing.elements[index];
        if (e.kind == KIND_TEXT) {
            Point p = design::drawn_text_point(drawing, index);
            if (starts_with_p_mark(e.name))
                p.x =
                    w16(clear_type_text(drawing.elements, e, p, static_cast<int>(in.type.size())));
            Element moved = e;
            moved.xu = p.x;
            // The part type, where "p?" stands, in smaller letters.
            canvas.element(moved, &place, turns, drawing_words(in, e), "pv-ink",
                           starts_with_p_mark(e.name) ? 0.75 : 1.0);
        } else {
            canvas.element(e, &place, turns, "", "pv-ink");
        }
    }

    // Texts that show the instance's own words (designator, type).
    static bool instance_text(const Element& e) {
        const std::string& t = e.name;
        return e.kind == KIND_TEXT &&
               (starts_with_p_mark(t) || (t.size() == 2 && t[1] == '?' && is_lower_ascii(t[0])));
    }

    // The drawing as a shared symbol placed at the instance, its own words
    // written beside; false where the page's 16-bit coordinates would wrap
    // (placed in place, the drawing then reads as the run reads it).
    bool draw_shared(const Instance& in, int turns) {
        const std::vector<Element>& drawing = drawing_of(d_, in).elements;
        // The drawing (but the instance's own words) is the same for every
        // instance of it in the same turn: drawn the first time only.
        auto [symbol, first] = symbols_->drawn.try_emplace({in.drawing, turns});
        DrawnSymbol& drawn = symbol->second;
        if (first) {
            const Placement origin{0, 0};
            for (std::size_t i = 0; i < drawing.size(); ++i)
                if (!instance_text(drawing[i]))
                    draw_drawing_element(drawn.covers, in, i, origin, turns);
            drawn.markup = std::move(drawn.covers.out).str();
        }
        const Canvas& part = drawn.covers;
        if (part.bounds.empty) return false;
        auto fits = [](int v) { return v >= -32768 && v <= 32767; };
        if (!fits(part.bounds.left + in.x) || !fits(part.bounds.right + in.x) ||
            !fits(part.bounds.top + in.y) || !fits(part.bounds.bottom + in.y))
            return false;
        if (drawn.id < 0) {
            auto [it, added] = symbols_->id_of.emplace(drawn.markup, symbols_->bodies.size());
            if (added) symbols_->bodies.push_back(it->first);
            drawn.id = it->second;
        }
        canvas_.add_placed(part, in.x, in.y);
        if (!part.body.empty) {
            Bounds body;
            body.add(part.body.left + in.x, part.body.top + in.y);
            body.add(part.body.right + in.x, part.body.bottom + in.y);
            bodies_.push_back(body);
        }
        canvas_.out << "<use href=\"#pvs";
        splice_symbol(drawn.id);
        canvas_.out << "\" x=\"" << in.x << "\" y=\"" << in.y << "\"/>\n";
        const Placement place{in.x, in.y};
        for (std::size_t i = 0; i < drawing.size(); ++i)
            if (instance_text(drawing[i])) draw_drawing_element(canvas_, in, i, place, turns);
        return true;
    }

    // A net's things in one group under its name; its colour given as
    // presentation attributes (stroke for lines, fill for dots and texts),
    // which every SVG reader takes. A page's own file gets a wide invisible
    // path over the net for the pointer; the viewer finds the nearest wire
    // itself and leaves it (and the page slots) out.
    void draw_nets() {
        const bool own = options_.standalone;
        for (std::size_t i = 0; i < view_.nets.size(); ++i) {
            const ViewNet& n = view_.nets[i];
            const std::string& colour = inks_[i];
            canvas_.out << "<g class=\"net\" data-net=\"" << escaped(n.name) << "\" stroke=\""
                        << colour << "\" fill=\"" << colour << "\"><title>" << escaped(n.name)
                        << "</title>\n";
            Markup hit;
            // The net's wires as one path, its junction dots as another.
            if (!n.lines.empty()) {
                std::string slots;
                canvas_.out << "<path d=\"";
                for (int slot : n.lines) {
                    const Element& e = page_.elements[slot];
                    canvas_.segment(e.xu, e.yu, e.xv, e.yv);
                    if (!own) continue;
                    if (!slots.empty()) slots += ' ';
                    slots += std::to_string(slot);
                    hit << 'M' << e.xu << ' ' << e.yu << 'L' << e.xv << ' ' << e.yv;
                }
                canvas_.out << '"';
                if (own) splice_own(written(), " data-slots=\"" + slots + "\"");
                canvas_.out << "/>\n";
            }
            if (!n.dots.empty()) {
                canvas_.out << "<path class=\"pv-dot\" d=\"";
                for (int slot : n.dots)
                    canvas_.dot_mark(page_.elements[slot].xu, page_.elements[slot].yu);
                canvas_.out << "\"/>\n";
            }
            for (int p : n.pins) {
                const Pin& pin = d_.pins[view_.pins[p].pin];
                const Segment& s = pin.placed;
                canvas_.out << "<path class=\"pv-pin\" d=\"";
                canvas_.segment(s.xu, s.yu, s.xv, s.yv);
                canvas_.out << "\" data-member=\"" << escaped(member_item(d_, pin)) << "\"/>\n";
                if (own) hit << 'M' << s.xu << ' ' << s.yu << 'L' << s.xv << ' ' << s.yv;
            }
            for (int slot : n.labels) draw_written_label(page_.elements[slot]);
            for (int c : n.connectors) {
                const ViewConnector& connector = view_.connectors[c];
                for (int p : d_.instances[connector.instance].pins) {
                    if (!valid_pin(p)) continue;
                    const Segment& s = d_.pins[p].placed;
                    canvas_.out << "<path class=\"pv-pin\" d=\"";
                    canvas_.segment(s.xu, s.yu, s.xv, s.yv);
                    canvas_.out << "\"/>\n";
                    if (own) hit << 'M' << s.xu << ' ' << s.yu << 'L' << s.xv << ' ' << s.yv;
                }
                draw_connector(d_.instances[connector.instance], connector.text, n.name);
            }
            if (own && !hit.view().empty())
                splice_own(written(),
                           "<path class=\"pv-hit\" d=\"" + std::move(hit).str() + "\"/>\n");
            canvas_.out << "</g>\n";
        }
    }

    // A "def" label: the run writes it on the start pin; drawn beside the
    // pin's outer end, over the wire, framed with a dashed line as PAVO's.
    void draw_written_label(const Element& label) {
        const Segment s{label.xu, label.yu, label.xv, label.yv};
        Point outer{label.xu, label.yu};
        Point inner{label.xv, label.yv};
        if (pin_on_.empty())
            for (std::size_t k = 0; k < view_.pins.size(); ++k)
                pin_on_[d_.pins[view_.pins[k].pin].placed] = static_cast<int>(k);
        if (auto it = pin_on_.find(s); it != pin_on_.end()) {
            outer = view_.pins[it->second].outer;
            inner = view_.pins[it->second].inner;
        }
        // Beside the wire, away from the part: on the side where the first
        // free place is (texts of the drawing stand over wires and pins).
        TextStyle style;
        int turns = 0;
        int x = outer.x, y = outer.y;
        int side_x = 0, side_y = 0;  // from the first place to the second
        if (outer.x != inner.x || outer.y == inner.y) {
            style.align = outer.x < inner.x ? Align::end : Align::start;
            x += outer.x < inner.x ? -3 : 3;
            y -= 3;
            side_y = 6 + CHAR_UNITS;
        } else {
            turns = 3;  // reads upwards
            style.align = outer.y > inner.y ? Align::end : Align::start;
            y += outer.y > inner.y ? 3 : -3;
            x -= 3;
            side_x = 6 + CHAR_UNITS;
        }
        // The first place that covers neither a text nor a part's body; the
        // first clear of bodies if none is clear of both.
        const int out_x = side_x ? 0 : (style.align == Align::end ? -12 : 12);
        const int out_y = side_x ? (style.align == Align::end ? 12 : -12) : 0;
        const TextPlacement places[] = {
            place_text(x, y, label.name.size(), style, turns),
            place_text(x + side_x, y + side_y, label.name.size(), style, turns),
            place_text(x + out_x, y + out_y, label.name.size(), style, turns),
            place_text(x + out_x + side_x, y + out_y + side_y, label.name.size(), style, turns),
        };
        const TextPlacement* chosen = nullptr;
        for (const TextPlacement& t : places)
            if (!on_a_body(t) && !canvas_.overlaps_text(t)) {
                chosen = &t;
                break;
            }
        for (const TextPlacement& t : places)
            if (!chosen && !on_a_body(t)) chosen = &t;
        TextPlacement p = chosen ? *chosen : places[0];
        p.font_size = 10;
        canvas_.out << "<g class=\"pv-label\" data-written=\"pavo\"><title>" << xml_text(label.name)
                    << ": name given by PAVO</title>\n";
        canvas_.out << "<rect x=\"" << p.left - 1 << "\" y=\"" << p.top << "\" width=\""
                    << p.right - p.left + 2 << "\" height=\"" << p.bottom - p.top + 1 << "\"/>\n";
        canvas_.text(p, label.name, "");
        canvas_.out << "</g>\n";
    }

    // Does the box cover the body of a part drawn on the page?
    bool on_a_body(const TextPlacement& t) const {
        for (const Bounds& b : bodies_)
            if (t.left < b.right && b.left < t.right && t.top < b.bottom && b.top < t.bottom)
                return true;
        return false;
    }

    // An off-page connector: a frame along its pin and the text it carries
    // (the run takes the text off the page when it reads it).
    void draw_connector(const Instance& in, const std::string& words, const std::string& carried) {
        Bounds box;
        const Placement place{in.x, in.y};
        for (const Element& e : drawing_of(d_, in).elements) {
            if (e.kind != KIND_PIN) continue;
            const Segment s = place_segment(place, e, in.orientation);
            box.add(s.xu, s.yu);
            box.add(s.xv, s.yv);
        }
        if (box.empty) box.add(in.x, in.y);
        const bool upright = box.bottom - box.top > box.right - box.left;
        Markup points;
        if (upright) {
            const int x = (box.left + box.right) / 2;
            points << x << ',' << box.top << ' ' << x + 6 << ',' << box.top + 8 << ' ' << x + 6
                   << ',' << box.bottom - 8 << ' ' << x << ',' << box.bottom << ' ' << x - 6 << ','
                   << box.bottom - 8 << ' ' << x - 6 << ',' << box.top + 8;
        } else {
            const int y = (box.top + box.bottom) / 2;
            points << box.left << ',' << y << ' ' << box.left + 8 << ',' << y - 6 << ' '
                   << box.right - 8 << ',' << y - 6 << ' ' << box.right << ',' << y << ' '
                   << box.right - 8 << ',' << y + 6 << ' ' << box.left + 8 << ',' << y + 6;
        }
        canvas_.out << "<g class=\"pv-conn\" data-carries=\"" << xml_text(carried) << "\"><title>"
                    << (carried.empty() ? std::string("off-page connector in no net")
                                        : "off-page connector " + xml_text(words) + ": net " +
                                              xml_text(carried))
                    << "</title>\n"
                    << "<polygon fill-opacity=\"0\" points=\"" << points.view() << "\"/>\n";
        TextStyle style;
        style.align = Align::middle;
        canvas_.text(place_text((box.left + box.right) / 2, box.bottom + 17, words.size(), style),
                     words, " font-weight=\"bold\"");
        canvas_.out << "</g>\n";
    }

    // Pins of traced parts that ended in no net: a ring on the outer end.
    // Not on a page the run ended on: the pins after that were never traced.
    void draw_loose_pins() {
        for (const ViewConnector& c : view_.connectors)
            if (c.net < 0) draw_connector(d_.instances[c.instance], "", "");
        canvas_.out << "<g class=\"pv-nonets\">\n";
        for (const design::ViewInstance& vi : view_.instances) {
            const Instance& in = d_.instances[vi.instance];
            if (!in.traced || !page_.complete) continue;
            if (vi.connector >= 0 && view_.connectors[vi.connector].net >= 0) continue;
            for (int k = vi.first_pin; k < vi.first_pin + vi.pin_count; ++k) {
                const ViewPin& vp = view_.pins[k];
                const Pin& pin = d_.pins[vp.pin];
                if (vp.net >= 0 || pin.net >= 0 || pin.power_net >= 0) continue;
                const Point outer = vp.outer;
                canvas_.bounds.add(outer.x - 4, outer.y - 4);
                canvas_.bounds.add(outer.x + 4, outer.y + 4);
                canvas_.out << "<g class=\"pv-nonet\" data-member=\""
                            << escaped(member_item(d_, pin)) << "\"><title>"
                            << escaped(member_item(d_, pin)) << ": in no net</title><circle cx=\""
                            << outer.x << "\" cy=\"" << outer.y << "\" r=\"3.5\"/></g>\n";
            }
        }
        canvas_.out << "</g>\n";
    }

    // --- what went wrong ---

    void draw_net_error() {
        if (!ends_on_net_error(d_, index_)) return;
        const design::Fatal& f = d_.fatal;
        std::vector<int> slots = f.entered_lines;
        slots.insert(slots.end(), f.stack_lines.begin(), f.stack_lines.end());
        std::sort(slots.begin(), slots.end());
        slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
        canvas_.out << "<g class=\"pv-trace\" data-start=\"" << xml_text(f.start_pin)
                    << "\"><title>" << xml_text(net_error_legend(d_)) << "</title>\n";
        for (int slot : slots) {
            if (!valid_slot(slot)) continue;
            const Element& e = page_.elements[slot];
            canvas_.line(e.xu, e.yu, e.xv, e.yv, " class=\"pv-halo\"");
            canvas_.line(e.xu, e.yu, e.xv, e.yv, " data-slot=\"" + std::to_string(slot) + "\"");
        }
        for (int index : page_.instances) {
            if (index < 0 || index >= static_cast<int>(d_.instances.size())) continue;
            for (int p : d_.instances[index].pins) {
                if (!valid_pin(p) || member_item(d_, d_.pins[p]) != f.start_pin) continue;
                const Segment& s = d_.pins[p].placed;
                canvas_.line(s.xu, s.yu, s.xv, s.yv, "");
                const int cx = (s.xu + s.xv) / 2, cy = (s.yu + s.yv) / 2;
                canvas_.bounds.add(cx - 14, cy - 14);
                canvas_.bounds.add(cx + 14, cy + 14);
                canvas_.out << "<g class=\"pv-start\" data-member=\"" << xml_text(f.start_pin)
                            << "\"><circle cx=\"" << cx << "\" cy=\"" << cy
                            << "\" r=\"12\"/></g>\n";
                TextStyle style;
                style.align = Align::middle;
                canvas_.text(place_text(cx, cy + 14 + CHAR_UNITS, f.start_pin.size() + 6, style),
                             "start " + f.start_pin, " font-weight=\"bold\"", 1.0,
                             "fill:" + std::string(WARNING));
            }
        }
        canvas_.out << "</g>\n";
    }

    // A finding's marker stands off the point it is about, joined to it by
    // a leader, at the first of a few places where it covers no text drawn
    // so far; the findings of one point share one marker that counts them.
    void draw_findings() {
        if (!options_.findings) return;
        const std::vector<design::Finding>& all = *options_.findings;
        std::vector<std::vector<std::size_t>> groups;
        std::map<std::pair<int, int>, std::size_t> group_at;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].page != index_ || !all[i].placed) continue;
            const auto [it, added] = group_at.emplace(std::pair{all[i].x, all[i].y}, groups.size());
            if (added) groups.emplace_back();
            groups[it->second].push_back(i);
        }
        for (const std::vector<std::size_t>& group : groups) draw_marker(all, group);
    }

    void draw_marker(const std::vector<design::Finding>& all,
                     const std::vector<std::size_t>& group) {
        const design::Finding& first = all[group[0]];
        design::Severity worst = first.severity;
        std::string title, also;
        for (std::size_t i : group) {
            if (static_cast<int>(all[i].severity) < static_cast<int>(worst))
                worst = all[i].severity;
            if (!title.empty()) title += '\n';
            title += xml_text(all[i].code);
            title += ": ";
            title += xml_text(all[i].message);
            if (i != group[0]) {
                if (!also.empty()) also += ' ';
                also += std::to_string(i);
            }
        }
        std::string label = first.code;
        if (group.size() > 1) label += " +" + std::to_string(group.size() - 1);
        const int x = first.x, y = first.y;
        constexpr int MARKER_AIR = 2;
        // Up right, down right, up left, down left, further up; then the
        // same further out, on a crowded page, until a place is free.
        constexpr int OFFSETS[][2] = {
            {12, -16},  {12, 18},  {-12, -16},  {-12, 18},  {0, -30},  {0, 32},
            {24, -30},  {24, 32},  {-24, -30},  {-24, 32},  {36, -2},  {-36, -2},
            {36, -44},  {36, 46},  {-36, -44},  {-36, 46},  {0, -58},  {0, 60},
            {60, -16},  {60, 18},  {-60, -16},  {-60, 18},  {48, -72}, {48, 74},
            {-48, -72}, {-48, 74}, {0, -86},    {0, 88},    {90, -2},  {-90, -2},
            {72, -100}, {72, 102}, {-72, -100}, {-72, 102}, {0, -120}, {0, 122}};
        const int width = 5 * static_cast<int>(label.size());
        int mx = x + OFFSETS[0][0], my = y + OFFSETS[0][1];
        TextPlacement box;
        for (const auto& [dx, dy] : OFFSETS) {
            TextPlacement b;
            const int tx = x + dx, ty = y + dy;
            b.left = dx < 0 ? tx - 8 - width : tx - 7;
            b.right = dx < 0 ? tx + 7 : tx + 8 + width;
            b.top = dy < 0 ? ty - 12 : ty;
            b.bottom = dy < 0 ? ty : ty + 12;
            if (dx == OFFSETS[0][0] && dy == OFFSETS[0][1]) box = b;
            TextPlacement room = b;  // a little air round the marker
            room.left -= MARKER_AIR;
            room.right += MARKER_AIR;
            room.top -= MARKER_AIR;
            room.bottom += MARKER_AIR;
            if (!canvas_.overlaps_text(room)) {
                mx = tx;
                my = ty;
                box = b;
                break;
            }
        }
        canvas_.add_box(box);
        canvas_.bounds.add(x, y);
        canvas_.bounds.add(box.left, box.top);
        canvas_.bounds.add(box.right, box.bottom);
        const int tip = my < y ? -11 : 11;  // the triangle points at the finding
        const bool left = mx < x;
        canvas_.out << "<g class=\"pv-finding " << design::severity_word(worst) << "\" data-code=\""
                    << xml_text(first.code) << "\" data-index=\"" << group[0] << "\"";
        if (!also.empty()) canvas_.out << " data-also=\"" << also << "\"";
        canvas_.out << "><title>" << title << "</title><line class=\"pv-leader\" x1=\"" << x
                    << "\" y1=\"" << y << "\" x2=\"" << mx << "\" y2=\"" << my
                    << "\" stroke=\"#222\" stroke-width=\".6\"/><circle cx=\"" << x << "\" cy=\""
                    << y << "\" r=\"1.4\" fill=\"#222\"/><polygon points=\"" << mx << ',' << my
                    << ' ' << mx - 6 << ',' << my + tip << ' ' << mx + 6 << ',' << my + tip
                    << "\"/><text x=\"" << (left ? mx - 8 : mx + 8) << "\" y=\""
                    << (tip < 0 ? my - 3 : my + 10) << "\"" << (left ? " text-anchor=\"end\"" : "")
                    << ">" << xml_text(label) << "</text></g>\n";
    }

    // --- the title block ---

    std::vector<std::string> legend_lines() const {
        std::vector<std::string> lines;
        if (ends_on_net_error(d_, index_)) lines.push_back(net_error_legend(d_));
        if (!page_.complete && d_.fatal.ended && !ends_on_net_error(d_, index_))
            lines.push_back("The run ended on this page: " + d_.fatal.message);
        if (!page_.loaded) lines.push_back(page_base_name(page_) + ".pic could not be opened.");
        if (!dropped_.empty()) lines.push_back(dropped_);
        return lines;
    }

    int legend_height() const { return LEGEND_LINE * static_cast<int>(legend_lines().size()); }

    void draw_footer(int left, int y, int width) {
        canvas_.out << "<g class=\"pv-legend\">\n";
        int line_y = y + 12;
        for (const std::string& words : legend_lines()) {
            canvas_.out << "<text x=\"" << left + MARGIN << "\" y=\"" << line_y
                        << "\" font-size=\"11\" fill=\"" << WARNING << "\">" << xml_text(words)
                        << "</text>\n";
            line_y += LEGEND_LINE;
        }
        canvas_.out << "</g>\n<g class=\"pv-title\">\n";
        const int ty = y + legend_height() + 6;
        canvas_.out << "<line x1=\"" << left + 8 << "\" y1=\"" << ty << "\" x2=\""
                    << left + width - 8 << "\" y2=\"" << ty
                    << "\" stroke=\"#999\" stroke-width=\"0.6\"/>\n";
        canvas_.out << "<text x=\"" << left + MARGIN << "\" y=\"" << ty + 16
                    << "\" font-size=\"11\" fill=\"#333\">" << xml_text(title_line(d_, index_))
                    << "</text>\n</g>\n";
    }

    const Design& d_;
    int index_;
    const Page& page_;
    const PageOptions& options_;
    NetColours own_colours_;
    const NetColours& colours_;
    PartSymbols* symbols_;
    Canvas canvas_;
    PageView own_view_;
    const PageView& view_;
    std::vector<Bounds> bodies_;
    // The page's pins by their placed segment (the last of a segment), made
    // when a written label first asks.
    std::map<Segment, int, SegmentOrder>
        pin_on_;  // the parts' bodies (their drawings but pins and texts)
    std::vector<std::string> own_inks_;
    const std::vector<std::string>& inks_;  // the colour of each of view_.nets
    std::string dropped_;
    std::vector<DrawnPage::Splice> splices_;
    std::map<std::string, const Instance*> donors_;  // drawing_of_type's, made when first asked
    bool donors_built_ = false;
};

}  // namespace

std::string page_base_name(const Page& page) {
    const std::size_t cut = page.file_name.find_last_of("/\\");
    return cut == std::string::npos ? page.file_name : page.file_name.substr(cut + 1);
}

bool ends_on_net_error(const Design& design, int page) {
    return design.fatal.ended && design.fatal.net_error && design.fatal.page == page;
}

std::string net_error_legend(const Design& design) {
    return "The trace from pin " + design.fatal.start_pin +
           " did not end: look for a missing junction dot, a break in the line or a line too "
           "short.";
}

std::string title_line(const Design& design, int page) {
    const design::RunTime& t = design.time;
    char when[64];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u", t.year % 10000u, t.month % 100u,
                  t.day % 100u, t.hour % 100u, t.minute % 100u);
    std::string line = design.name.empty() ? std::string("design") : design.name;
    if (page >= 0 && page < static_cast<int>(design.pages.size())) {
        // A drawing shown without a run (pictool) has no page number.
        const Page& p = design.pages[page];
        if (p.number > 0)
            line += " - page " + std::to_string(p.number) + " (" + page_base_name(p) + ".pic)";
        else
            line += " (" + page_base_name(p) + ".pic)";
    }
    // A run that ended early, and a page drawn without a run, have no time.
    if (t.weekday < 0) return line;
    return line + " - run of " + when;
}

namespace {

void add_inks(const Design& design, PagesPrepared& p) {
    const std::vector<design::PageView>& views = p.views();
    for (std::size_t i = 0; i < design.pages.size() && i < views.size(); ++i)
        p.inks.push_back(page_net_colours(design, static_cast<int>(i), views[i], p.colours));
}

}  // namespace

PagesPrepared prepare_pages(const Design& design) {
    PagesPrepared p{net_colours(design), {}, design::build_page_views(design), nullptr};
    add_inks(design, p);
    return p;
}

PagesPrepared prepare_pages(const Design& design, const std::vector<design::PageView>& views) {
    PagesPrepared p{net_colours(design), {}, {}, &views};
    add_inks(design, p);
    return p;
}

DrawnPage draw_page(const Design& design, int page, const PageOptions& options,
                    PartSymbols& symbols) {
    if (page < 0 || page >= static_cast<int>(design.pages.size())) return {};
    if (options.prepared && options.prepared->views().size() != design.pages.size()) return {};
    return PageDrawer(design, page, options, symbols).draw();
}

namespace {

void write_svg_head(const DrawnPage& page, bool own_file, std::ostream& out) {
    const PageFrame& f = page.frame;
    if (own_file) out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"pv-page\" data-page=\""
        << xml_text(page.name) << "\" viewBox=\"" << f.left << ' ' << f.top << ' ' << f.width << ' '
        << f.height << "\"";
    if (own_file) {
        // A page with far-flung elements (a damaged file) still opens
        // whole: at most MAX_PIXELS across.
        const double scale =
            std::min({SCALE, MAX_PIXELS / f.width, MAX_PIXELS / static_cast<double>(f.height)});
        out << " width=\"" << num(f.width * scale) << "\" height=\"" << num(f.height * scale)
            << "\"";
    }
    out << ">\n<title>" << xml_text(page.title) << "</title>\n";
}

void write_sheet(const PageFrame& f, std::ostream& out) {
    out << "<rect class=\"pv-sheet\" x=\"" << f.left << "\" y=\"" << f.top << "\" width=\""
        << f.width << "\" height=\"" << f.height << "\" fill=\"#fff\"/>\n";
}

// The body with its splices: symbol numbers through `number`, and the own
// file's markup where `own_file`.
template <typename Number>
void write_body(const DrawnPage& page, bool own_file, Number number, std::ostream& out) {
    const std::string_view body = page.body;
    std::size_t from = 0;
    for (const DrawnPage::Splice& s : page.splices) {
        if (s.symbol < 0 && !own_file) continue;
        out << body.substr(from, s.at - from);
        from = s.at;
        if (s.symbol >= 0)
            out << number(s.symbol);
        else
            out << s.own;
    }
    out << body.substr(from) << "</svg>\n";
}

}  // namespace

void write_page_file(const DrawnPage& page, const PartSymbols& symbols, std::ostream& out) {
    // The file's own symbols, numbered from 0 in the order the page first
    // shows them.
    std::map<int, int> local;
    PartSymbols own;
    for (const DrawnPage::Splice& s : page.splices)
        if (s.symbol >= 0 && local.emplace(s.symbol, static_cast<int>(own.bodies.size())).second)
            own.bodies.push_back(symbols.bodies.at(static_cast<std::size_t>(s.symbol)));
    write_svg_head(page, true, out);
    out << "<style>" << svg_css() << svg_print_css(page.frame.width > page.frame.height)
        << "</style>\n";
    write_symbols(own, out);
    write_sheet(page.frame, out);
    write_body(
        page, true, [&](int id) { return local.at(id); }, out);
}

void write_page_in_viewer(const DrawnPage& page, std::ostream& out) {
    write_svg_head(page, false, out);
    write_sheet(page.frame, out);
    write_body(
        page, false, [](int id) { return id; }, out);
}

PageFrame write_page_svg(const Design& design, int page, const PageOptions& options,
                         std::ostream& out) {
    if (page < 0 || page >= static_cast<int>(design.pages.size())) return {};
    if (options.prepared && options.prepared->views().size() != design.pages.size()) return {};
    PartSymbols own;
    PartSymbols& symbols = options.symbols ? *options.symbols : own;
    const DrawnPage drawn = draw_page(design, page, options, symbols);
    if (options.standalone)
        write_page_file(drawn, symbols, out);
    else
        write_page_in_viewer(drawn, out);
    return drawn.frame;
}

void write_symbols(const PartSymbols& symbols, std::ostream& out) {
    if (symbols.bodies.empty()) return;
    out << "<defs>\n";
    for (std::size_t i = 0; i < symbols.bodies.size(); ++i)
        out << "<g id=\"pvs" << i << "\">\n" << symbols.bodies[i] << "</g>\n";
    out << "</defs>\n";
}

std::string dropped_nets_note(const Design& design, int page) {
    int lost = 0;
    for (const design::Problem& p : design.problems)
        if (p.page == page && p.kind == design::ProblemKind::members_lost) ++lost;
    if (lost == 0) return "";
    // The net table holds 999 nets; short of that, the page's table filled.
    const bool net_table = design.nets.size() >= 999;
    return std::to_string(lost) + (lost == 1 ? " trace" : " traces") +
           " of this page went into no net: the run's " +
           (net_table ? "net table was full (" + std::to_string(design.nets.size()) + " nets)"
                      : std::string("page table was full")) +
           ", so their wires are grey and their pins ringed.";
}

}  // namespace pavo::svg
