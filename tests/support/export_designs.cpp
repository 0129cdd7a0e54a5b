// SPDX-License-Identifier: MIT
#include "support/export_designs.h"

#include <cstdint>

#include "support/design.h"

namespace pavo::testing {

namespace {

// Small, portable and deterministic.
class Random {
  public:
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    unsigned below(unsigned n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % n;
    }

  private:
    std::uint32_t state_;
};

// Net names the wires are labelled with; several wires on several pages get
// the same one. "|" reads as a blank.
const char* const LABELS[] = {"A", "B", "CLK", "DATA", "Vcc", "n|\\\"1\\\"", "EN"};

class PageWriter {
  public:
    PageWriter(Random& random, std::string& text) : random_(random), text_(text) {}

    void line(int x1, int y1, int x2, int y2) {
        text_ += "line " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                 std::to_string(x2) + " " + std::to_string(y2) + "\n";
    }
    void label(int x, int y, const std::string& name) {
        text_ += "text " + std::to_string(x) + " " + std::to_string(y) + " \"" + name + "\"\n";
    }
    void part(int x, int y, int ref, const std::string& name) {
        text_ += "part " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(ref) +
                 " \"" + name + "\"\n";
    }
    std::string any_label() { return LABELS[random_.below(sizeof LABELS / sizeof *LABELS)]; }

    // A pin whose outer end is (x, y), facing left.
    void left_pin(int x, int y) {
        const unsigned pick = random_.below(10);
        if (pick < 1) return;  // left open
        line(x - 20, y, x, y);
        if (pick < 8) label(x - 16, y - 4, any_label());
    }
    // A pin whose outer end is (x, y), facing right.
    void right_pin(int x, int y) {
        const unsigned pick = random_.below(10);
        if (pick < 1) return;
        if (pick < 3) {  // to ground
            line(x, y, x + 20, y);
            line(x + 20, y, x + 20, y + 30);
            part(x + 20, y + 30, -1, "GND");
            return;
        }
        if (pick < 5) {  // to an off-page connector
            const std::string name = any_label();
            line(x, y, x + 60, y);
            label(x + 4, y - 4, name);
            part(x + 62, y, 0, "CONN");
            label(x + 80, y - 3, name);
            return;
        }
        line(x, y, x + 20, y);
        if (pick < 9) label(x + 4, y - 4, any_label());
    }
    // A wire from a right-facing pin's end to the next part's left pin end,
    // labelled or not.
    void wire_through(int x, int to_x, int y) {
        line(x, y, to_x, y);
        if (random_.below(2) == 0) label(x + 10, y - 4, any_label());
    }
    bool chance(unsigned in_ten) { return random_.below(10) < in_ten; }
    // A left-facing pin whose outer end (x, y) is wired to a ground symbol.
    void ground_left(int x, int y) {
        line(x - 20, y, x, y);
        line(x - 20, y, x - 20, y + 30);
        part(x - 20, y + 30, -1, "GND");
    }

  private:
    Random& random_;
    std::string& text_;
};

// A cell's kind in a design with shared nodes: mostly the plain kinds 0 to
// 2, now and then a driver (3), a tap (4), a resistor drawn again (5) or a
// jumper (6).
unsigned shared_kind(Random& random) {
    const unsigned r = random.below(14);
    if (r < 9) return r % 3;
    return r < 11 ? 3 : r - 7;
}

// The designs of both generators. With `shared`, cells may also hold parts
// that share a node between nets: a driver whose input is numbered as its
// ground pin (wired, or on a ground symbol: the pin listed twice), a part
// whose input is its supply pin, a resistor drawn again under the designator
// of an earlier one, and a jumper whose two pins the map gives one pad; and a
// page may start with an off-page connector that finds no wire at its probes
// (its label makes a net with no members).
ExportDesign generate(unsigned seed, bool shared) {
    Random random(seed);
    ExportDesign d;
    const int pages = 2 + static_cast<int>(random.below(2));
    d.root = "GENp1";
    d.answers = "1 " + std::to_string(pages) + "\n";
    d.parts = {
        {"QUAD", QUAD_PART}, {"RES", RESISTOR_PART}, {"LED", LED_PART}, {"GND", GROUND_PART}};
    if (shared) {
        d.parts.insert(d.parts.end(),
                       {{"DRIVER", DRIVER_PART}, {"TAP", TAP_PART}, {"JMP", JUMPER_PART}});
        d.pads_by_letter["w"] = {{"1", "1"}, {"2", "1"}};
    }
    d.pads_by_letter["d"] = {{"A", "1"}, {"K", "2"}};
    int packages = 0, quad = 0, quad_unit = 4, resistors = 0, leds = 0, jumpers = 0;
    bool drivers = false, taps = false;
    for (int p = 1; p <= pages; ++p) {
        std::string text = "version 3\n";
        PageWriter page(random, text);
        const int rows = 2 + static_cast<int>(random.below(2));
        const int columns = 2 + static_cast<int>(random.below(2));
        if (shared && page.chance(5)) {  // first on the page, so its name is new
            const std::string name = "LONE" + std::to_string(p);
            const int cx = 310, cy = 80 + rows * 90;
            page.part(cx, cy, 0, "CONN");
            page.line(cx - 60, cy, cx - 30, cy);
            page.label(cx - 50, cy - 4, name);
            page.part(cx - 120, cy, ++resistors * 64, "r:RES");
        }
        for (int r = 0; r < rows; ++r) {
            std::vector<unsigned> kinds;
            for (int c = 0; c < columns; ++c)
                kinds.push_back(shared ? shared_kind(random) : random.below(3));
            bool wired_in = false;  // the left pin is wired from the part before
            for (int c = 0; c < columns; ++c) {
                const int x = 70 + c * 240, y = 80 + r * 90;
                // A direct wire to the next part when its left pin is level with
                // this part's right pin.
                const bool wire_out = c + 1 < columns && kinds[c + 1] != 0 && page.chance(4);
                auto right = [&](int end_x) {
                    if (wire_out)
                        page.wire_through(end_x, x + 240 - 20, y);
                    else
                        page.right_pin(end_x, y);
                };
                auto left = [&](int end_x, int end_y) {
                    if (!wired_in) page.left_pin(end_x, end_y);
                };
                // A power-numbered input: to a ground symbol now and then.
                auto power_input = [&](int end_x) {
                    if (!wired_in && page.chance(3))
                        page.ground_left(end_x, y);
                    else
                        left(end_x, y);
                };
                unsigned kind = kinds[c];
                if (kind == 5 && resistors == 0) kind = 1;  // nothing to draw again yet
                switch (kind) {
                    case 0:  // the next gate of a quad package, a new package after four
                        if (quad_unit == 4) {
                            quad = ++packages;
                            quad_unit = 0;
                        }
                        page.part(x, y, quad * 64 + quad_unit++, "u:QUAD");
                        page.left_pin(x - 20, y - 10);
                        page.left_pin(x - 20, y + 10);
                        right(x + 60);
                        break;
                    case 1:
                    case 5:  // 5: an earlier resistor's designator drawn again
                        page.part(x, y,
                                  (kind == 5 ? 1 + static_cast<int>(random.below(resistors))
                                             : ++resistors) *
                                      64,
                                  "r:RES");
                        left(x - 20, y);
                        right(x + 60);
                        break;
                    case 2:
                        page.part(x, y, ++leds * 64, "d:LED");
                        left(x - 20, y);
                        right(x + 40);
                        break;
                    case 3:  // a driver, its input on the ground pin
                    case 4:  // a tap, its input on the supply pin
                        page.part(x, y, ++packages * 64, kind == 3 ? "u:DRIVER" : "u:TAP");
                        (kind == 3 ? drivers : taps) = true;
                        power_input(x - 20);
                        right(x + 60);
                        break;
                    default:
                        page.part(x, y, ++jumpers * 64, "w:JMP");
                        left(x - 20, y);
                        right(x + 60);
                        break;
                }
                wired_in = wire_out;
            }
        }
        d.pages.emplace_back("GENp" + std::to_string(p), text);
    }
    d.parts_map =
        "version = 1\n"
        "[types.QUAD]\nfootprint = \"dip(14)\"\nvalue = \"quad NAND\"\n"
        "[types.RES]\nfootprint = \"acy(400)\"\n"
        "[types.LED]\nfootprint = \"LED5\"\npads = { A = \"1\", K = \"2\" }\n";
    if (drivers) d.parts_map += "[types.DRIVER]\nfootprint = \"dip(14)\"\n";
    if (taps) d.parts_map += "[types.TAP]\nfootprint = \"dip(14)\"\n";
    if (jumpers > 0)
        d.parts_map += "[types.JMP]\nfootprint = \"acy(200)\"\npads = { 1 = \"1\", 2 = \"1\" }\n";
    if (resistors > 0) d.parts_map += "[designators.r1]\nvalue = \"4k7\"\n";
    return d;
}

}  // namespace

ExportDesign export_design(unsigned seed) {
    return generate(seed, false);
}

ExportDesign shared_pin_design(unsigned seed) {
    return generate(seed, true);
}

}  // namespace pavo::testing
