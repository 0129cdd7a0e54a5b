// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "export/schematic_wiring.h"
#include "model/element.h"

// The text objects of Lepton EDA's schematic and symbol files.
namespace pavo::lepton {

// The version line that Lepton EDA 1.9.18 writes when it saves a file.
constexpr const char* FILE_VERSION = "v 20220529 2";
// One drawing unit of a page is this many mils.
constexpr int MILS_PER_UNIT = 10;
// Page y grows downwards, Lepton's upwards: page y is mirrored about this.
constexpr int FLIP_Y = 1000;

// Colours of the file format.
constexpr int COLOR_PIN = 1;
constexpr int COLOR_GRAPHIC = 3;
constexpr int COLOR_NET = 4;
constexpr int COLOR_ATTRIBUTE = 5;
constexpr int COLOR_TEXT = 9;

// Text alignments: of the point, the text's lower left corner, or the middle
// of its lower edge.
constexpr int ALIGN_LOWER_LEFT = 0;
constexpr int ALIGN_LOWER_MIDDLE = 3;

// Text sizes (points).
constexpr int TEXT_SIZE = 10;
constexpr int PIN_TEXT_SIZE = 8;

// A page point in mils.
inline int page_x(int x) {
    return x * MILS_PER_UNIT;
}
inline int page_y(int y) {
    return (FLIP_Y - y) * MILS_PER_UNIT;
}

// Lepton's rotation angle for a placement orientation (quarter turns).
int orientation_angle(int orientation);

// A drawing text (code page 437) as Lepton text. One rule for every text
// and attribute value of the conversion, so that Lepton reads back what the
// drawing says and distinct texts stay distinct:
//   - bytes above 127 become their code page 437 characters in UTF-8, as in
//     every other export;
//   - a control byte becomes its Unicode control picture (TAB "\u2409", ESC
//     "\u241b"), DEL "\u2421": a file line holds one text line, and Lepton
//     refuses an attribute whose value begins with a control character;
//   - a blank that leads or ends the text becomes "\u2420": Lepton refuses an
//     attribute value that begins with a blank and drops a final one;
//   - an empty text is "?".
// Apart from the empty text the rule is one-to-one (code page 437 has none
// of these pictures).
std::string lepton_text(const std::string& dos_text);
// A text that is shown and is no attribute (a note on the page): the same
// rule, except that its final blanks are dropped and its leading ones kept.
std::string lepton_shown_text(const std::string& dos_text);

// A drawn text that Lepton must not read as an attribute ("R=1k"): a blank
// after its first '=' when that has no blank on either side.
std::string plain_text(const std::string& text);

std::string line_object(int x1, int y1, int x2, int y2, int color = COLOR_GRAPHIC);
std::string circle_object(int x, int y, int radius);
// An ellipse as a closed path of four Bezier curves.
std::string ellipse_object(int x, int y, int rx, int ry);
// A drawing's line, box, filled box, arc (model/shapes.h) or ellipse (its
// point the centre, its second point the radii) as Lepton graphics, its
// points mapped to mils by `frame` ("" for a shape of no size, and for other
// kinds).
struct MilsFrame {
    int origin_x = 0;  // mils x = (x + origin_x) * MILS_PER_UNIT
    int flip_y = 0;    // mils y = (flip_y - y) * MILS_PER_UNIT
    int x(int px) const { return (px + origin_x) * MILS_PER_UNIT; }
    int y(int py) const { return (flip_y - py) * MILS_PER_UNIT; }
};
std::string shape_object(const Element& e, const MilsFrame& frame);
std::string net_object(int x1, int y1, int x2, int y2);
// A pin whose active end (where nets attach) is (x1, y1).
std::string pin_object(int x1, int y1, int x2, int y2);
std::string component_object(int x, int y, int angle, const std::string& symbol);
// A text object of a drawing text (written by `lepton_shown_text`).
std::string text_object(int x, int y, const std::string& text, bool visible = true,
                        int color = COLOR_TEXT, int size = TEXT_SIZE, int alignment = 0,
                        int angle = 0);
// An attribute "name=value" as a text object that shows only its value when
// shown; the value is a drawing text (written by `lepton_text`).
std::string attribute_object(int x, int y, const std::string& name, const std::string& value,
                             bool visible, int size = TEXT_SIZE, int alignment = 0, int angle = 0);
// The same for a value that is Lepton text already (made of `lepton_text`
// pieces, such as "GROUND:7" of a net= attribute).
std::string lepton_attribute_object(int x, int y, const std::string& name,
                                    const std::string& lepton_value, bool visible,
                                    int size = TEXT_SIZE, int alignment = 0, int angle = 0);

}  // namespace pavo::lepton
