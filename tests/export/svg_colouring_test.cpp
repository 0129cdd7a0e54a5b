// SPDX-License-Identifier: MIT
#include "export/svg/svg_colouring.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/picture_designs.h"

namespace pavo::svg {
namespace {

using Rgb = std::array<double, 3>;  // linear light, 0..1

// Reads two hex digits at offsets 1, 3 and 5, so it needs the full "#rrggbb" form, and undoes the
// sRGB curve. Luminance and Lab are sums of light and would come out wrong on the raw bytes.
Rgb linear(const std::string& hex) {
    Rgb c{};
    for (int i = 0; i < 3; ++i) {
        const double v = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        // The curve is a straight line near black: 0x0A (0.0392) is divided by 12.92, while 0x0B
        // (0.0431) already takes the power.
        c[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return c;
}

double luminance(const Rgb& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// Goes through XYZ scaled to the D65 white, so white comes out near L* 100 with a* and b* near 0.
std::array<double, 3> lab(const Rgb& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    // The straight piece replaces the cube root near zero, where that is too steep. Black gives f
    // = 16/116, hence L* 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Colour-blind sight simulated on linear light (Machado, Oliveira and
// Fernandes 2009, severity 1), clipped to the screen's range.
Rgb seen(const Rgb& c, const double (&m)[3][3]) {
    Rgb r{};
    // The matrices have negative entries and can leave 0..1: pure green under PROTANOPIA gives red
    // 1.052583 and blue -0.048116, clipped to 1 and 0.
    for (int i = 0; i < 3; ++i)
        r[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return r;
}

// The identity lets ordinary sight run through the same loop as the two simulated ones.
constexpr double NORMAL[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Each row adds up to 1 within rounding, here and in PROTANOPIA, so greys stay grey.
constexpr double DEUTERANOPIA[3][3] = {{0.367322, 0.860646, -0.227968},
                                       {0.280085, 0.672501, 0.047413},
                                       {-0.011820, 0.042940, 0.968881}};
constexpr double PROTANOPIA[3][3] = {{0.152286, 1.052583, -0.204868},
                                     {0.114503, 0.786281, 0.099216},
                                     {-0.003882, -0.048116, 1.051998}};

// The order of the arguments does not matter. The result runs from 1 for equal luminance to 1.05 /
// 0.05 = 21 for black on white.
double contrast(const std::string& a, const std::string& b) {
    const double la = luminance(linear(a)), lb = luminance(linear(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(NetPalette, ReadsOnItsPaperAndStaysApartForColourBlindEyes) {
    struct Case {
        const char* name;
        const std::vector<std::string>& colours;
        std::string paper;
        double min_lightness, max_lightness;  // L*
    };
    // On white the contrast check is the tighter one: 4.5 allows a luminance of at most 0.183,
    // about L* 50, below the limit of 55.
    const Case cases[] = {{"light", palette(), "#ffffff", 0, 55},
                          {"dark", dark_palette(), DARK_PAPER, 55, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string>& pal = c.colours;
        ASSERT_GE(pal.size(), 8u);
        for (const std::string& colour : pal) {
            SCOPED_TRACE(colour);
            EXPECT_GE(contrast(colour, c.paper), 4.5);  // WCAG AA
            EXPECT_GE(lab(linear(colour))[0], c.min_lightness);
            EXPECT_LE(lab(linear(colour))[0], c.max_lightness);
        }
        // Pointers keep the 3x3 array type that seen() takes by reference. Starting j after i
        // compares each pair once: 28 pairs per sight for eight colours.
        for (const auto* sight : {&NORMAL, &DEUTERANOPIA, &PROTANOPIA})
            for (std::size_t i = 0; i < pal.size(); ++i)
                for (std::size_t j = i + 1; j < pal.size(); ++j) {
                    const auto a = lab(seen(linear(pal[i]), *sight));
                    const auto b = lab(seen(linear(pal[j]), *sight));
                    const double distance =
                        std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);  // CIE76
                    EXPECT_GE(distance, 20.0) << pal[i] << " and " << pal[j];
                }
    }
    // Colour for colour: a page's colouring holds on either paper.
    EXPECT_EQ(palette().size(), dark_palette().size());
}

// A page of horizontal wires, one net each, 40 units apart, and one wire
// crossing them all.
design::Design striped_page(int nets) {
    design::Design d = testing::one_part_design();
    // Without the design's own nets, net n stands at index n, which the tests below rely on.
    d.nets.clear();
    design::Page& page = d.pages[0];
    for (int n = 0; n < nets; ++n) {
        // A net refers to its wire by the slot in the page, so the wire must be added first.
        const int slot =
            testing::add_element(page, testing::make_line(0, 1000 + 40 * n, 200, 1000 + 40 * n));
        design::Net net;
        net.name = "N" + std::to_string(n);
        net.lines.push_back({0, {slot}});
        d.nets.push_back(net);
    }
    return d;
}

TEST(PageColouring, NetsThatCrossOrRunCloseNeverShareAColour) {
    const std::size_t size = palette().size();
    // Net 0 and net `size` have one colour in the design; apart on the page
    // they keep it.
    design::Design d = striped_page(static_cast<int>(size) + 1);
    // Both the colours and the page view are built from the design, so they are built again after
    // each change to it below.
    NetColours colours = net_colours(d);
    design::PageView nets = design::build_page_view(d, 0);
    std::vector<std::string> inks = page_net_colours(d, 0, nets, colours);
    // inks runs parallel to nets.nets. The sizes must agree before the loop indexes both.
    ASSERT_EQ(size + 1, inks.size());
    for (std::size_t i = 0; i < inks.size(); ++i) EXPECT_EQ(colours.of(nets.nets[i].name), inks[i]);
    // A wire crossing net 0 and net `size`: the second gets another colour.
    const int cross = testing::add_element(
        d.pages[0], testing::make_line(100, 990, 100, 1010 + 40 * static_cast<int>(size)));
    d.nets[0].lines[0].slots.push_back(cross);
    colours = net_colours(d);
    nets = design::build_page_view(d, 0);
    inks = page_net_colours(d, 0, nets, colours);
    EXPECT_NE(inks[0], inks[size]);
    // Two wires 6 units apart run close: not one colour either.
    const int close = testing::add_element(d.pages[0], testing::make_line(300, 1000, 500, 1000));
    const int beside = testing::add_element(d.pages[0], testing::make_line(300, 1006, 500, 1006));
    design::Net a, b;
    a.name = "A";
    a.lines.push_back({0, {close}});
    b.name = "B";
    b.lines.push_back({0, {beside}});
    // With eight colours, A takes index 8, the fillers F9 to F15 follow and B lands on 16, one
    // full round after A. The fillers have no lines and only use up indices.
    d.nets.resize(size);  // B comes round to A's colour in the design
    d.nets.push_back(a);
    for (std::size_t i = d.nets.size(); i < 2 * size; ++i)
        d.nets.push_back(design::Net{"F" + std::to_string(i), "", {}, {}, false});
    d.nets.push_back(b);
    colours = net_colours(d);
    // If the two did not start with one colour, the final check would prove nothing about the
    // page's recolouring.
    ASSERT_EQ(colours.of("A"), colours.of("B"));
    nets = design::build_page_view(d, 0);
    inks = page_net_colours(d, 0, nets, colours);
    // Looked up by name, so the check does not depend on where the page view puts A and B.
    std::string ink_a, ink_b;
    for (std::size_t i = 0; i < nets.nets.size(); ++i) {
        if (nets.nets[i].name == "A") ink_a = inks[i];
        if (nets.nets[i].name == "B") ink_b = inks[i];
    }
    EXPECT_NE(ink_a, ink_b);
}

}  // namespace
}  // namespace pavo::svg
