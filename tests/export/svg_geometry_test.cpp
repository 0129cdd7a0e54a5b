// SPDX-License-Identifier: MIT
#include "export/svg/svg_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "export/svg/svg_text.h"
#include "support/picture_designs.h"

namespace pavo::svg {
namespace {

// Checks where texts and the ground symbol land on the page, and how strings and numbers are
// written into the SVG. Text placement is driven by a table: text_style decodes a row's attribute
// byte, place_text adds the row's extra turns, and the box and writing point are compared. The
// remaining tests call the helpers directly, and no test changes shared state.
struct TextCase {
    const char* what;
    // Bits 0-1 hold the quarter turns, bits 2-3 the alignment and bits 4-5 the size less one: 0x05
    // is middle with one turn.
    int attr;
    int turns;  // extra quarter turns (a part's orientation)
    int left, top, right, bottom;
    bool vertical;
    // Halfway along the text and 1.5 units per size step in from the baseline: "start" gives 108
    // and 50 - 1.5 = 48.5, "size 2" gives 50 - 3 = 47.
    double x, y;
};

// The two-character text "AB" with its point at (100, 50).
const TextCase TEXT_CASES[] = {
    {"start", 0x00, 0, 100, 42, 116, 50, false, 108, 48.5},
    {"middle", 0x04, 0, 92, 42, 108, 50, false, 100, 48.5},
    {"end", 0x08, 0, 84, 42, 100, 50, false, 92, 48.5},
    {"alignment 3 is start", 0x0C, 0, 100, 42, 116, 50, false, 108, 48.5},
    {"size 2", 0x10, 0, 100, 34, 132, 50, false, 116, 47},
    {"one turn: downwards, read upwards", 0x01, 0, 100, 50, 108, 66, true, 106.5, 58},
    {"two turns: read upright", 0x02, 0, 84, 50, 100, 58, false, 92, 56.5},
    {"three turns", 0x03, 0, 92, 34, 100, 50, true, 98.5, 42},
    {"the part's turn adds to the text's", 0x01, 1, 84, 50, 100, 58, false, 92, 56.5},
    {"middle, one turn", 0x05, 0, 100, 42, 108, 58, true, 106.5, 50},
    {"end, three turns", 0x0B, 0, 92, 50, 100, 66, true, 98.5, 58},
};

TEST(TextPlacement, BoxAndWritingPointForEachAlignmentTurnAndSize) {
    for (const TextCase& c : TEXT_CASES) {
        SCOPED_TRACE(c.what);
        const Element e = testing::make_text(100, 50, "AB", c.attr);
        const TextPlacement p = place_text(e.xu, e.yu, e.name.size(), text_style(e), c.turns);
        EXPECT_EQ(c.left, p.left);
        EXPECT_EQ(c.top, p.top);
        EXPECT_EQ(c.right, p.right);
        EXPECT_EQ(c.bottom, p.bottom);
        EXPECT_EQ(c.vertical, p.vertical);
        EXPECT_DOUBLE_EQ(c.x, p.x);
        EXPECT_DOUBLE_EQ(c.y, p.y);
    }
}

TEST(TextPlacement, StyleFromTheAttributeByte) {
    // With all bits set, 3 shows that the higher bits do not leak into the turns. 0xC0 below does
    // the same for the alignment.
    EXPECT_EQ(3, text_style(testing::make_text(0, 0, "A", 0xFF)).turns);
    EXPECT_EQ(4, text_style(testing::make_text(0, 0, "A", 0x30)).size);
    EXPECT_EQ(Align::middle, text_style(testing::make_text(0, 0, "A", 0x04)).align);
    EXPECT_EQ(Align::start, text_style(testing::make_text(0, 0, "A", 0xC0)).align);
    // An over-long text stays a finite box.
    const TextPlacement p = place_text(0, 0, 100000, TextStyle{});
    // At 8 units a character the full text would be 800000 units wide, so the length has to be
    // capped.
    EXPECT_LE(p.right, 200 * CHAR_UNITS);
}

TEST(PictureGeometry, GroundGlyphHangsFromThePartOrigin) {
    const std::vector<Element>& glyph = ground_glyph();
    ASSERT_FALSE(glyph.empty());
    const Point top = place_point({100, 50}, glyph[0].xu, glyph[0].yu, 0);
    EXPECT_EQ((Point{100, 50}), top);
    // Two quarter turns flip the stem: its foot lies 10 units above the origin instead of below,
    // as y grows downwards.
    const Point foot = place_point({100, 50}, glyph[0].xv, glyph[0].yv, 2);
    EXPECT_EQ((Point{100, 40}), foot);
}

TEST(SvgText, EscapesMarkupAndMapsDosBytes) {
    EXPECT_EQ("a&lt;b&gt;&amp;&quot;&#39;", xml_text("a<b>&\"'"));
    EXPECT_EQ("\xC3\x9C", xml_text("\x9A"));                      // CP437 0x9A is U+00DC
    // XML 1.0 does not allow this byte even when escaped, so U+FFFD takes its place.
    EXPECT_EQ("\xEF\xBF\xBD", xml_text(std::string(1, '\x01')));  // control byte
}

TEST(SvgText, NumbersInHundredthsWithoutTrailingZeros) {
    // Halves round away from zero, even 2.675, whose double lies just below the half. A value that
    // rounds to zero loses its sign, and 1e20 must neither overflow an integer nor take an
    // exponent.
    const std::pair<double, const char*> cases[] = {
        {12.0, "12"},
        {1.5, "1.5"},
        {-0.001, "0"},
        {-0.004, "0"},
        {0.005, "0.01"},
        {-1.25, "-1.25"},
        {2.675, "2.68"},
        {1234.567, "1234.57"},
        {-12.3, "-12.3"},
        {0.1, "0.1"},
        {99.999, "100"},
        {-99.995, "-100"},
        {1e20, "100000000000000000000"},
        {std::nan(""), "0"},
        {32767.5, "32767.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(text, num(value)) << value;
}

}  // namespace
}  // namespace pavo::svg
