// SPDX-License-Identifier: MIT
#include "export/svg/svg_page.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/picture_designs.h"

namespace pavo::svg {
namespace {

using testing::attribute;
using testing::element_with;
using testing::tags;

std::string render(const design::Design& d, int page = 0,
                   const std::vector<design::Finding>* findings = nullptr) {
    std::ostringstream out;
    PageOptions options;
    options.findings = findings;
    write_page_svg(d, page, options, out);
    std::string why;
    EXPECT_TRUE(testing::well_formed(out.str(), &why)) << why;
    return out.str();
}

bool has_wire(const std::string& xml, int x1, int y1, int x2, int y2) {
    for (const auto& [a, b, c, e] : testing::wire_segments(xml))
        if ((a == x1 && b == y1 && c == x2 && e == y2) ||
            (a == x2 && b == y2 && c == x1 && e == y1))
            return true;
    return false;
}

bool has_line(const std::string& xml, int x1, int y1, int x2, int y2) {
    for (const std::string& t : tags(xml, "line")) {
        const int a = std::stoi(attribute(t, "x1")), b = std::stoi(attribute(t, "y1"));
        const int c = std::stoi(attribute(t, "x2")), e = std::stoi(attribute(t, "y2"));
        if ((a == x1 && b == y1 && c == x2 && e == y2) ||
            (a == x2 && b == y2 && c == x1 && e == y1))
            return true;
    }
    return false;
}

// The lines of a part's group, its shared drawing (<use> of a group in the
// page's <defs>) placed where the use puts it.
std::string placed_lines(const std::string& svg, const std::string& part) {
    std::string lines = part;
    for (const std::string& use : tags(part, "use")) {
        const std::string id = attribute(use, "href").substr(1);
        const int dx = std::stoi(attribute(use, "x")), dy = std::stoi(attribute(use, "y"));
        for (const std::string& t : tags(element_with(svg, "id=\"" + id + "\""), "line"))
            lines += "<line x1=\"" + std::to_string(std::stoi(attribute(t, "x1")) + dx) +
                     "\" y1=\"" + std::to_string(std::stoi(attribute(t, "y1")) + dy) + "\" x2=\"" +
                     std::to_string(std::stoi(attribute(t, "x2")) + dx) + "\" y2=\"" +
                     std::to_string(std::stoi(attribute(t, "y2")) + dy) + "\"/>";
    }
    return lines;
}

struct OrientationCase {
    int orientation;
    int pin1[4];  // pin 1 on the page
    int body[4];  // the body line (-246,-116)-(-206,-116)
    int pin2_outer[2];
};

// The part at (100, 50); the library origin (-246, -111) lands there.
const OrientationCase ORIENTATIONS[] = {
    {0, {80, 50, 100, 50}, {100, 45, 140, 45}, {160, 50}},
    {1, {100, 30, 100, 50}, {105, 50, 105, 90}, {100, 110}},
    {2, {120, 50, 100, 50}, {100, 55, 60, 55}, {40, 50}},
    {3, {100, 70, 100, 50}, {95, 50, 95, 10}, {100, -10}},
};

TEST(SvgPage, PlacesThePartDrawingInEachOrientation) {
    for (const OrientationCase& c : ORIENTATIONS) {
        SCOPED_TRACE(c.orientation);
        const std::string svg = render(testing::one_part_design(c.orientation));
        // The drawing is shared: one <use> of it in the part's group.
        const std::string part = placed_lines(svg, element_with(svg, "data-part=\"u1\""));
        EXPECT_TRUE(has_line(part, c.body[0], c.body[1], c.body[2], c.body[3])) << part;
        EXPECT_TRUE(has_line(part, c.pin1[0], c.pin1[1], c.pin1[2], c.pin1[3]));
        // Pin 1 is in the net CLK: drawn again in the net's group, named.
        const std::string net = element_with(svg, "data-net=\"CLK\"");
        EXPECT_TRUE(has_wire(net, c.pin1[0], c.pin1[1], c.pin1[2], c.pin1[3])) << net;
        EXPECT_NE(std::string::npos, net.find("data-member=\"u1-1\""));
        // Pin 2 ended in no net: a ring on its outer end.
        const std::string loose = element_with(svg, "class=\"pv-nonet\"");
        EXPECT_NE(std::string::npos, loose.find("data-member=\"u1-2\""));
        const std::vector<std::string> ring = tags(loose, "circle");
        ASSERT_EQ(1u, ring.size());
        EXPECT_EQ(std::to_string(c.pin2_outer[0]), attribute(ring[0], "cx"));
        EXPECT_EQ(std::to_string(c.pin2_outer[1]), attribute(ring[0], "cy"));
    }
}

TEST(SvgPage, PartTextsShowTheDesignatorAndTypeUpright) {
    for (int orientation = 0; orientation < 4; ++orientation) {
        const std::string part =
            element_with(render(testing::one_part_design(orientation)), "data-part=\"u1\"");
        EXPECT_NE(std::string::npos, part.find(">u1</text>"));
        EXPECT_NE(std::string::npos, part.find(">PART</text>"));
        EXPECT_EQ(std::string::npos, part.find("u?"));
        // Turned a quarter, a text reads upwards; never upside down.
        for (const std::string& t : tags(part, "text")) {
            const std::string transform = attribute(t, "transform");
            EXPECT_TRUE(transform.empty() || transform.find("rotate(-90)") != std::string::npos)
                << t;
            EXPECT_EQ(orientation % 2 == 1, !transform.empty()) << t;
        }
    }
}

TEST(SvgPage, NetGroupHoldsItsLinesDotsAndPinsUnderItsName) {
    const std::string svg = render(testing::one_part_design());
    const std::string net = element_with(svg, "data-net=\"CLK\"");
    EXPECT_NE(std::string::npos, net.find("<title>CLK</title>"));
    // Its wires in one path, which the page's own file gives their slots
    // in the page table; its dots in another.
    std::vector<std::string> wires;
    for (const std::string& t : tags(net, "path"))
        if (attribute(t, "class").empty()) wires.push_back(t);
    ASSERT_EQ(1u, wires.size());
    EXPECT_TRUE(has_wire(wires[0], 40, 50, 80, 50));
    EXPECT_EQ("1", attribute(wires[0], "data-slots"));
    const std::string dots = tags(net, "path class=\"pv-dot\"").at(0);
    EXPECT_EQ("M40 50h0", attribute(dots, "d"));  // the dot on its line
    // Its colour as presentation attributes: lines take the stroke, the dot
    // and texts the fill, in every SVG reader.
    const std::string group = tags(net, "g")[0];
    EXPECT_EQ('#', attribute(group, "stroke")[0]);
    EXPECT_EQ(attribute(group, "stroke"), attribute(group, "fill"));
    // The page's own text, drawn where it stands.
    EXPECT_NE(std::string::npos, svg.find("x=\"62\" y=\"44.5\">CLK</text>"));
    EXPECT_NE(std::string::npos, svg.find("SHEET - page 1 (SHEET.pic) - run of 2026-12-22 09:05"));
}

TEST(SvgPage, SplitNetKeepsOneGroupAndOneColour) {
    design::Design d = testing::one_part_design();
    design::Net more = d.nets[0];
    more.lines = {design::NetLines{0, {1}}};
    more.members.clear();
    d.nets.push_back(more);
    const std::string svg = render(d);
    std::size_t groups = 0;
    for (const std::string& g : tags(svg, "g"))
        if (attribute(g, "data-net") == "CLK") ++groups;
    EXPECT_EQ(1u, groups);
}

TEST(SvgPage, LabelWrittenByTheRunIsMarked) {
    design::Design d = testing::one_part_design();
    d.nets[0].name = "def0";
    Element label = testing::make_text(80, 50, "def0");
    label.xv = 100;
    label.yv = 50;
    label.ref = DEF_NET_MARK;
    d.pages[0].default_labels = {testing::add_element(d.pages[0], label)};
    const std::string net = element_with(render(d), "data-net=\"def0\"");
    const std::string written = element_with(net, "data-written=\"pavo\"");
    EXPECT_NE(std::string::npos, written.find(">def0</text>"));
    EXPECT_NE(std::string::npos, written.find("name given by PAVO"));
}

TEST(SvgPage, ConnectorShowsTheNetItCarriesAndGroundGetsItsSymbol) {
    design::Design d = testing::one_part_design();
    design::Instance conn;
    conn.page = 0;
    conn.name = conn.type = "CONN";
    conn.is_connector = conn.traced = true;
    conn.x = 20;
    conn.y = 50;
    Element pin = testing::make_line(-276, -111, -216, -111);
    pin.kind = KIND_PIN;
    conn.drawing = static_cast<int>(d.drawings.size());
    d.drawings.push_back({{pin}, {}});
    conn.pins = {static_cast<int>(d.pins.size())};
    design::Pin cp;
    cp.instance = 1;
    cp.placed = {-10, 50, 50, 50};
    d.pins.push_back(cp);
    d.instances.push_back(conn);
    d.nets[0].members.push_back({design::MemberKind::connector, "CLK", 1, -1, "", 0, -1});
    design::Instance ground;
    ground.page = 0;
    ground.name = "GND";
    ground.is_ground = ground.traced = true;
    ground.x = 200;
    ground.y = 80;
    d.instances.push_back(ground);
    d.pages[0].instances = {0, 1, 2};
    const std::string svg = render(d);
    const std::string conn_group = element_with(svg, "data-carries=\"CLK\"");
    EXPECT_NE(std::string::npos, conn_group.find(">CLK</text>"));
    EXPECT_EQ(conn_group, element_with(element_with(svg, "data-net=\"CLK\""), "data-carries"));
    EXPECT_TRUE(has_line(svg, 200, 80, 200, 90));  // the ground symbol's stem
    // A connector in a net is not marked as a loose pin.
    EXPECT_EQ(std::string::npos, svg.find("data-member=\"CLK\"><title>"));
}

TEST(SvgPage, NetErrorMarksTheStartPinAndTheEnteredLines) {
    design::Design d = testing::one_part_design();
    d.fatal.ended = d.fatal.net_error = true;
    d.fatal.page = 0;
    d.fatal.start_pin = "u1-1";
    d.fatal.entered_lines = {1};
    d.fatal.stack_lines = {1, 999, -4};
    d.time.weekday = -1;
    const std::string svg = render(d);
    const std::string trace = element_with(svg, "class=\"pv-trace\"");
    EXPECT_EQ("u1-1", attribute(tags(trace, "g")[0], "data-start"));
    EXPECT_NE(std::string::npos, trace.find("data-slot=\"1\""));
    EXPECT_EQ(std::string::npos, trace.find("data-slot=\"999\""));
    EXPECT_NE(std::string::npos, element_with(trace, "class=\"pv-start\"").find("u1-1"));
    EXPECT_NE(std::string::npos,
              svg.find("The trace from pin u1-1 did not end: look for a missing junction dot, a "
                       "break in the line or a line too short."));
    EXPECT_EQ(std::string::npos, svg.find("run of"));  // the run never reached its summary
}

TEST(SvgPage, NetErrorPageDrawsThePartsTheRunDidNotReach) {
    // A second part of the same type the run never reached, and one of a
    // type it never loaded.
    design::Design d = testing::one_part_design();
    d.fatal.ended = d.fatal.net_error = true;
    d.fatal.page = 0;
    d.fatal.start_pin = "u1-1";
    design::Page& page = d.pages[0];
    for (const auto& [type, x] : {std::pair<std::string, int>{"PART", 300}, {"OTHER", 500}}) {
        Element part;
        part.kind = KIND_PART + 1;
        part.xu = static_cast<std::int16_t>(x);
        part.yu = 200;
        part.name = "u";
        design::Instance in;
        in.page = 0;
        in.slot = testing::add_element(page, part);
        in.type = type;
        in.name = "u";
        in.x = part.xu;
        in.y = part.yu;
        page.instances.push_back(static_cast<int>(d.instances.size()));
        d.instances.push_back(in);
    }
    struct Case {
        bool ended;
        const char* type;
        bool drawn;  // as the traced part of its type
    };
    for (const Case& c :
         {Case{true, "PART", true}, Case{true, "OTHER", false}, Case{false, "PART", false}}) {
        SCOPED_TRACE(std::string(c.type) + (c.ended ? ", run ended" : ""));
        d.fatal.ended = d.fatal.net_error = c.ended;
        const std::string svg = render(d);
        std::string group;
        for (const std::string& g : tags(svg, "g"))
            if (attribute(g, "data-type") == c.type && attribute(g, "data-part").empty())
                group = element_with(svg, g.substr(0, g.size() - 1));
        ASSERT_FALSE(group.empty());
        const std::string traced = element_with(svg, "data-part=\"u1\"");
        const std::string use = tags(group, "use").empty() ? "" : tags(group, "use")[0];
        EXPECT_EQ(c.drawn, !use.empty() &&
                               attribute(use, "href") == attribute(tags(traced, "use")[0], "href"));
        // Said of both when the run ended first; the type never loaded stays a square.
        EXPECT_EQ(c.ended, group.find("pv-untraced") != std::string::npos);
        EXPECT_EQ(c.ended, group.find("not traced: the run ended first") != std::string::npos);
        EXPECT_EQ(!c.drawn, group.find("pv-unknown") != std::string::npos);
    }
}

TEST(SvgPage, FindingsOfThePageAreMarkedWithCodeAndMessage) {
    const design::Design d = testing::one_part_design();
    std::vector<design::Finding> findings(2);
    findings[0].code = "W103";
    findings[0].page = 0;
    findings[0].x = 60;
    findings[0].y = 60;
    findings[0].message = "Dot & line <apart>";
    findings[1].code = "E200";
    findings[1].page = 1;  // another page
    const std::string svg = render(d, 0, &findings);
    const std::string marker = element_with(svg, "data-code=\"W103\"");
    EXPECT_NE(std::string::npos, marker.find("<title>W103: Dot &amp; line &lt;apart&gt;</title>"));
    EXPECT_NE(std::string::npos, marker.find("pv-finding warning"));
    EXPECT_EQ(std::string::npos, svg.find("E200"));
}

// Markers never hide the drawing: a marker stands off its point with a
// leader, clear of the page's texts; the findings of one point share one
// marker that counts them.
TEST(SvgPage, FindingsAtOnePointShareOneMarkerBesideIt) {
    const design::Design d = testing::one_part_design();
    std::vector<design::Finding> findings(3);
    for (design::Finding& f : findings) {
        f.page = 0;
        f.x = 52;  // on the text "CLK" (50,46): its box 50..74 x 38..46
        f.y = 46;
        f.severity = design::Severity::note;
    }
    findings[0].code = "N205";
    findings[1].code = "W103";
    findings[1].severity = design::Severity::warning;
    findings[2].code = "N206";
    const std::string svg = render(d, 0, &findings);
    const std::vector<std::string> markers = tags(svg, "g");
    std::string marker;
    int count = 0;
    for (const std::string& g : markers)
        if (g.find("pv-finding") != std::string::npos) {
            ++count;
            marker = element_with(svg, g.substr(1, g.size() - 2));
        }
    ASSERT_EQ(1, count);
    EXPECT_NE(std::string::npos, marker.find("pv-finding warning"));  // the worst of them
    EXPECT_NE(std::string::npos, marker.find("data-index=\"0\" data-also=\"1 2\""));
    EXPECT_NE(std::string::npos, marker.find(">N205 +2</text>"));
    EXPECT_NE(std::string::npos, marker.find("W103: "));
    const std::string leader = tags(marker, "line").at(0);
    EXPECT_EQ("52", attribute(leader, "x1"));
    EXPECT_EQ("46", attribute(leader, "y1"));
    // The marker's code is written clear of the text CLK.
    const std::string code = tags(marker, "text").at(0);
    const int x = std::stoi(attribute(code, "x")), y = std::stoi(attribute(code, "y"));
    EXPECT_FALSE(x >= 42 && x <= 82 && y >= 34 && y <= 50) << code;
}

// A crowded page: rows of texts 10 units apart, as a part's pin texts
// stand, in columns 40 apart, and a finding at every other row's end. No marker (its triangle
// and its code) covers a text: each goes further out until a place is free.
TEST(SvgPage, MarkersOnACrowdedPageCoverNoText) {
    design::Design d = testing::one_part_design();
    std::vector<design::Finding> findings;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 3; ++column) {
            const int x = 300 + 40 * column, y = 300 + 10 * row;
            testing::add_element(d.pages[0], testing::make_text(x, y, "P" + std::to_string(row)));
            if (row % 2 == 0) {
                design::Finding f;
                f.page = 0;
                f.x = x + 20;
                f.y = y - 4;
                f.code = "E206";
                f.severity = design::Severity::error;
                findings.push_back(f);
            }
        }
    const std::string svg = render(d, 0, &findings);
    struct Box {
        double left, top, right, bottom;
    };
    auto covers = [](const Box& a, const Box& b) {  // by more than a unit
        return a.left + 1 < b.right && b.left + 1 < a.right && a.top + 1 < b.bottom &&
               b.top + 1 < a.bottom;
    };
    auto text_box = [](const std::string& t, const std::string& words, double size, bool middle) {
        const double x = std::stod(attribute(t, "x")), y = std::stod(attribute(t, "y"));
        const double width = 0.6 * size * static_cast<double>(words.size());
        const double left = middle ? x - width / 2 : x;
        return Box{left, y - 0.7 * size, left + width, y};
    };
    std::vector<Box> texts, markers;
    for (const std::string& g : tags(svg, "g")) {
        if (g.find("pv-finding") == std::string::npos) continue;
        const std::string marker = element_with(svg, g.substr(1, g.size() - 2));
        std::istringstream points(attribute(tags(marker, "polygon").at(0), "points"));
        Box b{1e9, 1e9, -1e9, -1e9};
        for (std::string xy; points >> xy;) {
            const double x = std::stod(xy), y = std::stod(xy.substr(xy.find(',') + 1));
            b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                 std::max(b.bottom, y)};
        }
        markers.push_back(b);
        const std::string code = tags(marker, "text").at(0);
        markers.push_back(text_box(code, "E206", 8, false));
    }
    ASSERT_EQ(findings.size() * 2, markers.size());
    const std::string elements = element_with(svg, "class=\"pv-elements\"");
    for (const std::string& t : tags(elements, "text")) {
        const std::size_t from = elements.find(t) + t.size();
        const std::string words = elements.substr(from, elements.find('<', from) - from);
        texts.push_back(text_box(t, words, testing::font_size(t), true));
    }
    ASSERT_GE(texts.size(), 24u);
    int covered = 0;
    for (const Box& m : markers)
        for (const Box& t : texts) covered += covers(m, t);
    EXPECT_EQ(0, covered);
}

// The type text ("p?") kept clear of an inversion bubble beside it: moved
// along its line into the body, not over the bubble.
TEST(SvgPage, TypeTextStandsClearOfABubble) {
    auto type_x = [](const design::Design& d) {
        for (const std::string& t : tags(render(d), "text"))
            if (testing::font_size(t) == 9) return std::stod(attribute(t, "x"));
        ADD_FAILURE() << "no type text";
        return 0.0;
    };
    design::Design d = testing::one_part_design();
    const double before = type_x(d);
    Element* type = nullptr;
    std::vector<Element>& drawing = d.drawings[d.instances[0].drawing].elements;
    for (Element& e : drawing)
        if (e.kind == KIND_TEXT && e.name == "p?") type = &e;
    ASSERT_NE(nullptr, type);
    // A bubble of radius 2 where the text's last letter would stand.
    const int type_x_lib = type->xu;  // the drawing grows below: no pointer into it after
    Element bubble;
    bubble.kind = KIND_ELLIPSE;
    bubble.xu = static_cast<std::int16_t>(type_x_lib + 14);
    bubble.yu = static_cast<std::int16_t>(type->yu - 4);
    bubble.xv = 2;
    bubble.yv = 2;
    drawing.push_back(bubble);
    const double after = type_x(d);
    EXPECT_LT(after, before);
    // Its four letters (three quarters of 8 units each, about its middle)
    // end before the bubble begins; the part stands at x 100, the drawing's
    // origin at -246.
    EXPECT_LE(after + 12, 100 + (type_x_lib + 14 + 246) - 2);
}

TEST(SvgPage, DamagedDataDrawsWhatCanBeRead) {
    design::Design d = testing::one_part_design();
    design::Page& page = d.pages[0];
    testing::add_element(page, testing::make_text(10, 10, std::string("A\x01<&\xff\"") + '\0'));
    Element odd;
    odd.kind = 3;
    odd.xu = -32768;
    odd.yu = 32767;
    testing::add_element(page, odd);
    Element ellipse;
    ellipse.kind = KIND_ELLIPSE;
    ellipse.xu = 30;
    ellipse.yu = 30;
    ellipse.xv = -32768;
    ellipse.yv = 5;
    testing::add_element(page, ellipse);
    page.instances.push_back(42);
    d.instances[0].pins.push_back(-3);
    d.instances[0].pins.push_back(1000);
    d.nets[0].lines.push_back({0, {0, -1, 5000}});
    d.nets[0].members.push_back({design::MemberKind::pin, "x", -1, 777, "", 0, -1});
    d.nets[0].members.push_back({design::MemberKind::connector, "y", 555, -1, "", 0, -1});
    d.fatal = {true, 3, "Net error", 0, true, "u1-1", {-1, 70000}, {123456}, {}};
    const std::string svg = render(d);
    EXPECT_NE(std::string::npos, svg.find("element of kind 3"));
    EXPECT_NE(std::string::npos, svg.find("A\xEF\xBF\xBD&lt;&amp;\xC2\xA0&quot;"));
    // A page index outside the design writes nothing.
    std::ostringstream none;
    write_page_svg(d, 5, PageOptions{}, none);
    EXPECT_EQ("", none.str());
}

TEST(SvgPage, PageThatCouldNotBeOpenedSaysSo) {
    design::Design d = testing::one_part_design();
    d.pages[0].loaded = false;
    d.pages[0].elements.clear();
    d.pages[0].instances.clear();
    EXPECT_NE(std::string::npos, render(d).find("SHEET.pic could not be opened."));
}

}  // namespace
}  // namespace pavo::svg
