// SPDX-License-Identifier: MIT
#include "design/page_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "checks/checks.h"
#include "checks/codes.h"
#include "export/svg/svg_page.h"
#include "support/design.h"
#include "support/picture_designs.h"

namespace pavo {
namespace {

using design::PageView;
using design::Side;
using design::ViewConnector;
using testing::attribute;
using testing::Design;
using testing::DesignRun;
using testing::GATE_PART;
using testing::tags;

// A part whose body (a box) stands above its placement point, with its one
// pin reaching down from the body towards that point: the pin's outer end is
// the lower one, (x, y - 20), though the body's end is farther from the point.
const char* const HIGH_PART = R"(
version 3
shape 2 -256 -171 -236 -151
line -246 -151 -246 -131
text -246 -141 "1"
text -230 -180 "u?"
text -230 -190 "p?"
)";

const ViewConnector* connector_at(const design::Design& d, const PageView& v, int x, int y) {
    for (const ViewConnector& c : v.connectors)
        if (d.instances[c.instance].x == x && d.instances[c.instance].y == y) return &c;
    return nullptr;
}

std::string page_svg(const design::Design& d, int page) {
    std::ostringstream out;
    svg::write_page_svg(d, page, svg::PageOptions{}, out);
    return out.str();
}

TEST(PageView, APinsOuterEndIsTheEndAwayFromThePartsBody) {
    Design d;
    d.part("HIGH", HIGH_PART);
    d.part("GATE", GATE_PART);
    // Upright, turned a half turn, and a gate (no body: its pins' middle).
    d.page("p", R"(
part 100 100 64 "u:HIGH"
part 300 100 128 "u:HIGH" orient=2
part 500 100 192 "u:GATE"
)");
    DesignRun r = d.run("p");
    ASSERT_EQ(r.status, 0) << r.console;
    const PageView v = design::build_page_view(r.design, 0);
    struct Case {
        int x, y;     // the instance
        int pin;      // its pin by order
        Point outer;  // expected
        Point inner;
    };
    const Case cases[] = {
        {100, 100, 0, {100, 80}, {100, 60}},
        {300, 100, 0, {300, 120}, {300, 140}},
        {500, 100, 0, {480, 100}, {500, 100}},
        {500, 100, 1, {560, 100}, {540, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " pin " + std::to_string(c.pin));
        const design::ViewInstance* vi = nullptr;
        for (const design::ViewInstance& i : v.instances)
            if (r.design.instances[i.instance].x == c.x) vi = &i;
        ASSERT_NE(vi, nullptr);
        ASSERT_LT(c.pin, vi->pin_count);
        const design::ViewPin& p = v.pins[vi->first_pin + c.pin];
        EXPECT_EQ(p.outer, c.outer);
        EXPECT_EQ(p.inner, c.inner);
        EXPECT_EQ(design::pin_outer_end(r.design, p.pin), c.outer);
    }
    // The picture rings each pin in no net on its outer end, and the checks
    // place their findings about those pins there too.
    const std::string svg = page_svg(r.design, 0);
    std::vector<std::pair<int, int>> rings;
    for (const std::string& t : tags(svg, "circle"))
        rings.emplace_back(std::stoi(attribute(t, "cx")), std::stoi(attribute(t, "cy")));
    for (const Case& c : cases)
        EXPECT_NE(std::find(rings.begin(), rings.end(), std::pair<int, int>{c.outer.x, c.outer.y}),
                  rings.end())
            << c.x;
    std::vector<std::pair<int, int>> unwired;
    for (const design::Finding& f : checks::check_nets(r.design))
        if (f.placed && f.code == checks::PIN_NO_NET) unwired.emplace_back(f.x, f.y);
    std::sort(unwired.begin(), unwired.end());
    std::vector<std::pair<int, int>> expected;
    for (const Case& c : cases) expected.emplace_back(c.outer.x, c.outer.y);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(unwired, expected);
}

TEST(PageView, AConnectorCarriesTheNetTheNetlistGivesItAndNoneWithoutAText) {
    Design d;
    d.part("GATE", GATE_PART);
    // Page 1: a connector wired from the left and named SIG; one wired from
    // the left but with no text (the run finds no pin number for it); one
    // unattached. Page 2: a connector wired from the right whose text the net
    // A holds already (from page 1's connector, on a wire named A there too).
    d.page("cp1", R"(
part 100 100 64 "u:GATE"
line 160 100 188 100
text 170 100 "A"
part 190 100 0 "CONN"
text 210 100 "SIG"
part 100 200 128 "u:GATE"
line 160 200 188 200
part 190 200 0 "CONN"
part 400 400 0 "CONN"
)");
    d.page("cp2", R"(
part 100 100 192 "u:GATE"
line 80 100 40 100
text 60 100 "A"
part 20 100 0 "CONN"
text 0 100 "SIG"
)");
    DesignRun r = d.run("cp1", "p", "1 2");
    ASSERT_EQ(r.status, 0) << r.console;
    ASSERT_NE(r.net.find("Can't find pin no. for connector on page 1"), std::string::npos);
    const std::vector<PageView> views = design::build_page_views(r.design);
    ASSERT_EQ(views.size(), 2u);
    struct Case {
        int page, x, y;
        Side side;
        const char* net;  // "" for none
        const char* text;
    };
    const Case cases[] = {
        {0, 190, 100, Side::left, "A", "SIG"},
        {0, 190, 200, Side::left, "", ""},
        {0, 400, 400, Side::none, "", ""},
        {1, 20, 100, Side::right, "A", "SIG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        const PageView& v = views[c.page];
        const ViewConnector* k = connector_at(r.design, v, c.x, c.y);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->side, c.side);
        EXPECT_EQ(k->net >= 0 ? v.nets[k->net].name : std::string(), c.net);
        EXPECT_EQ(k->text, c.text);
    }
    // The picture draws the textless connector as in no net.
    const std::string svg = page_svg(r.design, 0);
    int none = 0, carrying = 0;
    for (const std::string& g : tags(svg, "g"))
        if (attribute(g, "class") == "pv-conn")
            ++(attribute(g, "data-carries").empty() ? none : carrying);
    EXPECT_EQ(none, 2);
    EXPECT_EQ(carrying, 1);
}

TEST(PageView, FindsWiresNearConnectorsAndDotsOnCloseAndFarSpreadPages) {
    // The view files a page's lines in cells: one table over a page drawn
    // close together, a sorted list where a few things lie far apart.
    const std::string close = R"(
part 100 100 64 "u:GATE"
line 160 100 188 100
text 170 100 "A"
dot 175 100
part 190 100 0 "CONN"
text 210 100 "SIG"
)";
    for (const std::string& far : {std::string(), std::string("line 30000 30000 30040 30000\n"),
                                   std::string("line -30000 -30000 -30000 -29960\n")}) {
        SCOPED_TRACE(far);
        Design d;
        d.part("GATE", GATE_PART);
        d.page("cf1", close + far);
        DesignRun r = d.run("cf1", "p", "1");
        ASSERT_EQ(r.status, 0) << r.console;
        const PageView v = design::build_page_view(r.design, 0);
        const ViewConnector* k = connector_at(r.design, v, 190, 100);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->side, Side::left);
        ASSERT_GE(k->net, 0);
        EXPECT_EQ(v.nets[k->net].name, "A");
        EXPECT_EQ(v.nets[k->net].dots.size(), 1u);
    }
}

TEST(PageView, MarksTheLinesTheRunLaidAlongPinsAndTheLabelsItWrote) {
    Design d;
    d.part("GATE", GATE_PART);
    // A junction dot on the end of u1's pin 4, where a wire turns down (the
    // clean-up lays a line along the pin); the unnamed net to u2 gets a
    // "def" label.
    d.page("p", R"(
part 100 100 64 "u:GATE"
line 160 100 160 140
dot 160 100
line 160 140 200 140
part 220 140 128 "u:GATE"
)");
    DesignRun r = d.run("p");
    ASSERT_EQ(r.status, 0) << r.console;
    const design::Page& page = r.design.pages[0];
    const PageView v = design::build_page_view(r.design, 0);
    int pin_lines = 0, labels = 0, drawn_lines = 0;
    for (int slot = 1; slot < static_cast<int>(page.elements.size()); ++slot) {
        const Element& e = page.elements[slot];
        if (v.pin_line(slot)) {
            ++pin_lines;
            EXPECT_EQ(e.kind, KIND_LINE);
            EXPECT_EQ((Segment{e.xu, e.yu, e.xv, e.yv}), (Segment{140, 100, 160, 100}));
        } else if (e.kind == KIND_LINE) {
            ++drawn_lines;
        }
        if (v.default_label(slot)) {
            ++labels;
            EXPECT_EQ(e.name, "def0");
        }
    }
    EXPECT_EQ(pin_lines, 1);
    EXPECT_EQ(drawn_lines, 2);
    EXPECT_EQ(labels, 1);
}

TEST(PageView, TextsOfAPartDrawingStandWhereTheyAreDrawn) {
    Design d;
    // A two-unit part: pin texts with a name before a comma (the reader
    // moves their points past it), one with a semicolon (made a comma, not
    // moved), and the second unit's numbers from its pin list.
    d.part("DUAL", R"(
version 3
line -266 -111 -246 -111
text -290 -111 "CLK,1a"
line -206 -111 -186 -111
text -200 -111 "Q;2y"
text -230 -100 "u?"
text -230 -90 "p?"
text 0 0 "p=2"
text 0 0 "%pins 3a 4y"
)");
    d.page("p", R"(
part 100 100 64 "u:DUAL"
part 300 100 65 "u:DUAL"
)");
    DesignRun r = d.run("p");
    ASSERT_EQ(r.status, 0) << r.console;
    for (const design::Instance& in : r.design.instances) {
        SCOPED_TRACE(in.designator + " unit " + std::to_string(in.unit));
        const design::PartDrawing& drawing = drawing_of(r.design, in);
        ASSERT_EQ(drawing.text_shift.size(), drawing.elements.size());
        for (std::size_t i = 0; i < drawing.elements.size(); ++i) {
            const Element& e = drawing.elements[i];
            if (e.kind != KIND_TEXT) continue;
            const Point drawn = design::drawn_text_point(drawing, i);
            // Every pin text stands where the drawing put it; only the comma
            // text of the first unit was moved, by its five characters.
            if (e.name == "Q,2y" || e.name == "4y") {
                EXPECT_EQ(drawn, (Point{-200, -111})) << e.name;
            }
            if (e.name == "CLK,1a" || e.name == "3a") {
                EXPECT_EQ(drawn, (Point{-290, -111})) << e.name;
                EXPECT_EQ(e.xu, -290 + 8 * 4) << e.name;
            }
        }
    }
}

}  // namespace
}  // namespace pavo
