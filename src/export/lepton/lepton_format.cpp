// SPDX-License-Identifier: MIT
#include "export/lepton/lepton_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "export/text_utf8.h"
#include "model/shapes.h"

namespace pavo::lepton {

namespace {

// Appends the numbers, each after a blank but the first.
void put_numbers(std::string& s, std::initializer_list<int> numbers) {
    // Lets the separator go before each number but the first, so a record never gets a doubled or
    // trailing blank; callers add whatever follows.
    bool first = true;
    for (int v : numbers) {
        if (!first) s += ' ';
        first = false;
        // Twelve characters hold the longest 32-bit int, -2147483648, which takes eleven. to_chars
        // writes no terminating zero, so the append runs up to the end pointer it returns.
        char digits[12];
        s.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    }
}

}  // namespace

// Masking with 3 keeps the index in the table for out-of-range turns: 5 counts as 1 and gives 270.
int orientation_angle(int orientation) {
    static const int ANGLES[4] = {0, 270, 180, 90};
    return ANGLES[orientation & 3];
}

namespace {

// The text rule; `value` marks an attribute value, whose blanks at either
// end are kept as pictures (a shown text drops its final blanks and keeps
// its leading ones, which Lepton shows as they are).
std::string written(std::string_view dos_text, bool value) {
    static const char* const BLANK_PICTURE = "\u2420";
    static const char* const DEL_PICTURE = "\u2421";
    if (!value)
        while (!dos_text.empty() && dos_text.back() == ' ') dos_text.remove_suffix(1);
    // Most texts are plain ASCII and stay as they are.
    const bool plain =
        std::all_of(dos_text.begin(), dos_text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    // An empty text also passes the all_of test, so it is excluded here to reach the "?" at the
    // end. A value with a blank at either end takes the long way too.
    if (plain && !dos_text.empty() &&
        !(value && (dos_text.front() == ' ' || dos_text.back() == ' ')))
        return std::string(dos_text);
    // For the value "  a b ", first is 2 and last is 4: the blanks at 0, 1 and 5 become pictures
    // and the one at 3 stays. In an all-blank value first is npos, and every blank is replaced.
    const std::size_t first = dos_text.find_first_not_of(' ');
    const std::size_t last = dos_text.find_last_not_of(' ');
    std::string out;
    out.reserve(dos_text.size());
    for (std::size_t i = 0; i < dos_text.size(); ++i) {
        // Taken as unsigned, since bytes from 0x80 up could be negative as plain char and pass for
        // control characters below.
        const auto c = static_cast<unsigned char>(dos_text[i]);
        if (c == ' ' && value && (first == std::string::npos || i < first || i > last)) {
            out += BLANK_PICTURE;
        } else if (c < 0x20) {  // the control picture U+2400 + c
            // A tab, 0x09, becomes E2 90 89, which is U+2409. Line breaks become pictures the same
            // way, which keeps the result on a single line.
            out += "\xE2\x90";
            out += static_cast<char>(0x80 + c);
        } else if (c == 0x7F) {
            out += DEL_PICTURE;
        } else {
            append_utf8_of(out, static_cast<char>(c));
        }
    }
    // A text object needs a line of text, so an empty value, or a shown text made only of blanks,
    // is written as "?".
    return out.empty() ? "?" : out;
}

}  // namespace

std::string lepton_text(const std::string& dos_text) {
    return written(dos_text, true);
}

std::string lepton_shown_text(const std::string& dos_text) {
    return written(dos_text, false);
}

// Keeps a drawing's text from being read as a name=value attribute by putting a blank after its
// first '=': "A=B" becomes "A= B". Texts where that '=' stands first, last or beside a blank are
// returned unchanged.
std::string plain_text(const std::string& text) {
    std::string s = text;
    const std::size_t eq = s.find('=');
    if (eq != std::string::npos && eq > 0 && eq + 1 < s.size() && s[eq - 1] != ' ' &&
        s[eq + 1] != ' ')
        s = s.substr(0, eq + 1) + ' ' + s.substr(eq + 1);
    return s;
}

std::string line_object(int x1, int y1, int x2, int y2, int color) {
    std::string s = "L ";
    put_numbers(s, {x1, y1, x2, y2, color});
    s += " 0 0 0 -1 -1\n";
    return s;
}

std::string circle_object(int x, int y, int radius) {
    return "V " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(radius) +
           " 3 0 0 0 -1 -1 0 -1 -1 -1 -1 -1\n";
}

// Draws the outline as four quarter curves from the rightmost point, each starting where the one
// before ended. Centre and radii are in mils.
std::string ellipse_object(int x, int y, int rx, int ry) {
    // Control points at 0.5523 of the radius give a close circle-like arc.
    const int kx = static_cast<int>(std::lround(rx * 0.5523));
    const int ky = static_cast<int>(std::lround(ry * 0.5523));
    auto pt = [](int px, int py) { return std::to_string(px) + "," + std::to_string(py); };
    // The closing 6 counts the path lines that follow (M, four C and z) and must change with them.
    std::string s = "H 3 0 0 0 -1 -1 0 -1 -1 -1 -1 -1 6\n";
    s += "M " + pt(x + rx, y) + "\n";
    s += "C " + pt(x + rx, y + ky) + " " + pt(x + kx, y + ry) + " " + pt(x, y + ry) + "\n";
    s += "C " + pt(x - kx, y + ry) + " " + pt(x - rx, y + ky) + " " + pt(x - rx, y) + "\n";
    s += "C " + pt(x - rx, y - ky) + " " + pt(x - kx, y - ry) + " " + pt(x, y - ry) + "\n";
    s += "C " + pt(x + kx, y - ry) + " " + pt(x + rx, y - ky) + " " + pt(x + rx, y) + "\n";
    s += "z\n";
    return s;
}

// Turns one drawing element into its file object, mapping drawing units to mils through the frame.
// The result is empty for kinds it does not draw and for shapes without extent, so callers can
// write it out unconditionally.
std::string shape_object(const Element& e, const MilsFrame& f) {
    // An ellipse keeps its radii, not a second corner, in xv and yv. It must be handled before the
    // equal-corners test below, which would drop one centred on (10, 10) with radii 10 and 10.
    if (e.kind == KIND_ELLIPSE) {
        const int rx = std::abs(static_cast<int>(e.xv)) * MILS_PER_UNIT;
        const int ry = std::abs(static_cast<int>(e.yv)) * MILS_PER_UNIT;
        if (rx == 0 && ry == 0) return "";
        if (rx == ry) return circle_object(f.x(e.xu), f.y(e.yu), rx);
        return ellipse_object(f.x(e.xu), f.y(e.yu), rx, ry);
    }
    if (e.xu == e.xv && e.yu == e.yv) return "";
    auto pt = [](double px, double py) {
        return std::to_string(std::lround(px)) + "," + std::to_string(std::lround(py));
    };
    const shapes::Corner a{e.xu, e.yu}, b{e.xv, e.yv};
    if (shapes::is_box(e)) {
        // Mirroring y swaps which corner is lower, so the record takes the minimum of each axis:
        // (100, 500) and (300, 200) give corner 100 200 and size 200 300. A box without width or
        // height is drawn as a line.
        const int x1 = f.x(a.x), y1 = f.y(a.y), x2 = f.x(b.x), y2 = f.y(b.y);
        if (x1 == x2 || y1 == y2) return line_object(x1, y1, x2, y2);
        // Corner, size, colour, line (width, cap, dash, its length and gap),
        // fill (type, width, two angles and pitches): solid or none.
        return "B " + std::to_string(std::min(x1, x2)) + " " + std::to_string(std::min(y1, y2)) +
               " " + std::to_string(std::abs(x2 - x1)) + " " + std::to_string(std::abs(y2 - y1)) +
               " " + std::to_string(COLOR_GRAPHIC) + " 0 0 0 -1 -1 " +
               (e.kind == KIND_FILLED_BOX ? "1" : "0") + " -1 -1 -1 -1 -1\n";
    }
    if (e.kind == KIND_ARC) {
        const shapes::Arc arc = shapes::arc_of(a, b);
        if (arc.flat) return line_object(f.x(a.x), f.y(a.y), f.x(b.x), f.y(b.y));
        // An A record has a single radius, so only circular arcs fit it. With arc.start 0 the
        // angle is -90, brought to 270 by the double modulo because % keeps the sign; the 90
        // degree sweep then ends at 0.
        if (arc.rx == arc.ry) {
            // Lepton's angles turn the other way (y upwards): the arc runs
            // counter-clockwise from its end to its start.
            const int start = ((-(arc.start + 90)) % 360 + 360) % 360;
            return "A " + std::to_string(f.x(arc.centre.x)) + " " +
                   std::to_string(f.y(arc.centre.y)) + " " +
                   std::to_string(arc.rx * MILS_PER_UNIT) + " " + std::to_string(start) + " 90 " +
                   std::to_string(COLOR_GRAPHIC) + " 0 0 0 -1 -1\n";
        }
        // Arcs with unequal radii become one Bezier curve. Its control points can be fractional,
        // so they are scaled as doubles and rounded only once in mils.
        const auto c = shapes::arc_bezier(arc);
        auto at = [&](const std::array<double, 2>& p) {
            return pt((p[0] + f.origin_x) * MILS_PER_UNIT, (f.flip_y - p[1]) * MILS_PER_UNIT);
        };
        return "H " + std::to_string(COLOR_GRAPHIC) + " 0 0 0 -1 -1 0 -1 -1 -1 -1 -1 2\nM " +
               at(c[0]) + "\nC " + at(c[1]) + " " + at(c[2]) + " " + at(c[3]) + "\n";
    }
    if (e.kind == KIND_LINE) return line_object(f.x(a.x), f.y(a.y), f.x(b.x), f.y(b.y));
    return "";
}

// The record ends with its newline, so a caller can follow it directly with a braced block of
// attributes, as the page writer does for netnames.
std::string net_object(int x1, int y1, int x2, int y2) {
    std::string s = "N ";
    put_numbers(s, {x1, y1, x2, y2, 4});
    s += '\n';
    return s;
}

std::string pin_object(int x1, int y1, int x2, int y2) {
    std::string s = "P ";
    put_numbers(s, {x1, y1, x2, y2});
    s += " 1 0 0\n";
    return s;
}

// The angle is in degrees, as orientation_angle gives it. Attributes of this component go in a
// braced block straight after the record.
std::string component_object(int x, int y, int angle, const std::string& symbol) {
    std::string s = "C ";
    put_numbers(s, {x, y, 1, angle, 0});
    s += ' ';
    s += symbol;
    s += '\n';
    return s;
}

namespace {

// A text object of one line of Lepton text.
std::string text_line(int x, int y, const std::string& line, bool visible, int color, int size,
                      bool value_only, int alignment, int angle) {
    std::string s = "T ";
    s.reserve(48 + line.size());
    // The last number is the count of text lines that follow, so `line` must not contain a line
    // break.
    put_numbers(s, {x, y, color, size, visible ? 1 : 0, value_only ? 1 : 0, angle, alignment, 1});
    s += '\n';
    s += line;
    s += '\n';
    return s;
}

}  // namespace

// Takes the drawing's own text and converts it here. Text that may look like name=value has to go
// through plain_text first.
std::string text_object(int x, int y, const std::string& text, bool visible, int color, int size,
                        int alignment, int angle) {
    return text_line(x, y, lepton_shown_text(text), visible, color, size, false, alignment, angle);
}

// For values still in the drawing's encoding. One already converted belongs in
// lepton_attribute_object: a second pass would take its UTF-8 bytes for separate DOS characters.
std::string attribute_object(int x, int y, const std::string& name, const std::string& value,
                             bool visible, int size, int alignment, int angle) {
    return lepton_attribute_object(x, y, name, lepton_text(value), visible, size, alignment, angle);
}

std::string lepton_attribute_object(int x, int y, const std::string& name,
                                    const std::string& lepton_value, bool visible, int size,
                                    int alignment, int angle) {
    // The value is written as it stands, so it must already follow the rule of lepton_text. With
    // value_only set, a visible refdes=U1 shows just U1.
    std::string line = name;
    line += '=';
    line += lepton_value;
    return text_line(x, y, line, visible, COLOR_ATTRIBUTE, size, true, alignment, angle);
}

}  // namespace pavo::lepton
