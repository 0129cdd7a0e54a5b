// SPDX-License-Identifier: MIT
#include "support/bench_designs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace pavo::bench {

namespace {

using std::int16_t;

// A prefix and a number ("N12").
std::string numbered(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

int16_t s16(int v) {
    return static_cast<int16_t>(v);
}

// Pins of the library drawings: a pin `n` from (x1, y1) to (x2, y2) with its
// number text on it.
void add_pin(PictureContent& part, int x1, int y1, int x2, int y2, int n) {
    part.records.push_back(line_record(s16(x1), s16(y1), s16(x2), s16(y2)));
    part.records.push_back(text_record(s16((x1 + x2) / 2), s16((y1 + y2) / 2), std::to_string(n)));
}

// 14 pins, 20 apart: 1..7 down the left side, 8..14 up the right side; the
// pin ends are 20 left and 60 right of the placement point.
PictureContent dip14() {
    PictureContent part;
    for (int i = 0; i < 7; ++i) {
        add_pin(part, -266, -111 + 20 * i, -246, -111 + 20 * i, i + 1);
        add_pin(part, -206, -111 + 20 * i, -186, -111 + 20 * i, 14 - i);
    }
    part.records.push_back(text_record(-230, -100, "u?"));
    part.records.push_back(text_record(0, 0, "g=7"));
    part.records.push_back(text_record(0, 0, "v=14"));
    return part;
}

// Two pins on one row, ends as dip14's.
PictureContent resistor() {
    PictureContent part;
    add_pin(part, -266, -111, -246, -111, 1);
    add_pin(part, -206, -111, -186, -111, 2);
    part.records.push_back(text_record(-230, -100, "r?"));
    return part;
}

// `pins` pins, 10 apart, half down the left side and half down the right.
PictureContent big_part(int pins) {
    PictureContent part;
    const int half = (pins + 1) / 2;
    for (int i = 0; i < half; ++i) add_pin(part, -266, -111 + 10 * i, -246, -111 + 10 * i, i + 1);
    for (int i = 0; half + i < pins; ++i)
        add_pin(part, -206, -111 + 10 * i, -186, -111 + 10 * i, half + i + 1);
    part.records.push_back(text_record(-230, -100, "x?"));
    return part;
}

// One pin pointing up: from 20 above the placement point down to it.
PictureContent tap() {
    PictureContent part;
    add_pin(part, -246, -131, -246, -111, 1);
    part.records.push_back(text_record(-230, -100, "t?"));
    return part;
}

struct PinEnd {
    int x;
    int y;
    bool left;  // the wire leaves the pin towards smaller x
};

// Elements of a full page, leaving room for the labels the netlister writes
// back onto unnamed nets (a full table records no more nets).
constexpr int PAGE_LIMIT = 1960;

}  // namespace

PictureContent realistic_page(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PictureContent page;
    auto& r = page.records;
    const int columns = 8, pitch_x = 240, rows = 26;
    int ref = 1;
    // Pin ends facing each channel (channel c lies right of column c).
    std::vector<std::vector<PinEnd>> channel(columns - 1);
    for (int c = 0; c < columns; ++c) {
        const int x = 200 + c * pitch_x;
        int y = 100 + (c % 2) * 10;
        for (int row = 0; row < rows && y < 4000; ++row) {
            const bool package = pick(0, 3) == 0;
            const int ref_word = ref++ << 6;
            r.push_back(part_record(s16(x), s16(y), s16(ref_word), package ? "u:DIP14" : "r:RES"));
            const int pins_per_side = package ? 7 : 1;
            for (int i = 0; i < pins_per_side; ++i) {
                if (c > 0) channel[c - 1].push_back({x - 20, y + 20 * i, true});
                if (c + 1 < columns) channel[c].push_back({x + 60, y + 20 * i, false});
            }
            y += 20 * pins_per_side + 20;
        }
    }
    int net = 0;
    for (int c = 0; c + 1 < columns && static_cast<int>(r.size()) < PAGE_LIMIT - 40; ++c) {
        auto& pins = channel[c];
        std::sort(pins.begin(), pins.end(),
                  [](const PinEnd& a, const PinEnd& b) { return a.y < b.y; });
        const int left_edge = 200 + c * pitch_x + 60;
        std::size_t i = 0;
        int track = 0;
        while (i < pins.size() && static_cast<int>(r.size()) < PAGE_LIMIT - 40) {
            const std::size_t size = std::min<std::size_t>(pins.size() - i, pick(2, 6));
            if (pick(0, 9) == 0) {  // an unconnected pin
                ++i;
                continue;
            }
            const int tx = left_edge + 40 + 20 * (track++ % 4);
            const int y_lo = pins[i].y, y_hi = pins[i + size - 1].y;
            // The trunk, sometimes in two pieces through a dot.
            if (size > 2 && pick(0, 2) == 0) {
                const int mid = pins[i + 1].y + 5;
                r.push_back(line_record(s16(tx), s16(y_lo), s16(tx), s16(mid)));
                r.push_back(line_record(s16(tx), s16(mid), s16(tx), s16(y_hi)));
                r.push_back(dot_record(s16(tx), s16(mid)));
            } else {
                r.push_back(line_record(s16(tx), s16(y_lo), s16(tx), s16(y_hi)));
            }
            for (std::size_t k = i; k < i + size; ++k) {
                r.push_back(line_record(s16(pins[k].x), s16(pins[k].y), s16(tx), s16(pins[k].y)));
                if (k != i && k != i + size - 1) r.push_back(dot_record(s16(tx), s16(pins[k].y)));
            }
            // Most nets are labelled; some are ground or Vcc; a few stay unnamed.
            const int kind = pick(0, 19);
            const PinEnd& first = pins[i];
            const int label_x = first.left ? first.x - 8 : first.x + 8;
            if (kind < 14) {
                r.push_back(text_record(s16(label_x), s16(first.y), numbered("N", net % 400)));
            } else if (kind < 16) {
                r.push_back(part_record(s16(label_x), s16(first.y), -1, "GND"));
            } else if (kind < 19) {
                r.push_back(text_record(s16(label_x), s16(first.y), "Vcc"));
            }
            ++net;
            i += size;
        }
    }
    // Title block and notes up to the size of a full page.
    for (int n = 0; static_cast<int>(r.size()) < PAGE_LIMIT; ++n)
        r.push_back(
            text_record(s16(100 + 60 * (n % 30)), s16(4200 + 20 * (n / 30)), numbered("note", n)));
    return page;
}

BenchDesign realistic_design(int pages) {
    BenchDesign d;
    d.pictures["lib/DIP14.pic"] = dip14();
    d.pictures["lib/RES.pic"] = resistor();
    if (pages == 1) {
        d.pictures["REAL.pic"] = realistic_page(1);
        d.args = {"REAL", "p", "lib/"};
        return d;
    }
    for (int p = 1; p <= pages; ++p)
        d.pictures[numbered("REALp", p) + ".pic"] = realistic_page(static_cast<unsigned>(p));
    d.args = {"REALP1", "p", "lib/"};
    d.answers = "1\n" + std::to_string(pages) + "\n";
    return d;
}

BenchDesign unwired_copies(int copies, int pins) {
    BenchDesign d;
    d.pictures["lib/BIG.pic"] = big_part(pins);
    PictureContent page;
    const int per_row = 30, height = 10 * ((pins + 1) / 2) + 40;
    for (int i = 0; i < copies; ++i)
        page.records.push_back(part_record(s16(100 + 100 * (i % per_row)),
                                           s16(100 + height * (i / per_row)), s16((i + 1) << 6),
                                           "x:BIG"));
    d.pictures["UNWIRED.pic"] = page;
    d.args = {"UNWIRED", "p", "lib/"};
    return d;
}

BenchDesign comb(int teeth) {
    BenchDesign d;
    d.pictures["lib/TAP.pic"] = tap();
    PictureContent page;
    const int x0 = 100, step = 20, y = 100;
    page.records.push_back(line_record(s16(x0 - 10), s16(y), s16(x0 + step * teeth), s16(y)));
    for (int i = 0; i < teeth; ++i) {
        const int x = x0 + step * i;
        // The pin runs from y + 40 to y + 60; its tooth from the wire down to it.
        page.records.push_back(part_record(s16(x), s16(y + 60), s16((i + 1) << 6), "t:TAP"));
        page.records.push_back(line_record(s16(x), s16(y), s16(x), s16(y + 40)));
        page.records.push_back(dot_record(s16(x), s16(y)));
    }
    // The name is on the last tooth, so that every trace walks the whole comb.
    page.records.push_back(text_record(s16(x0 + step * (teeth - 1)), s16(y + 20), "COMB"));
    d.pictures["COMB.pic"] = page;
    d.args = {"COMB", "p", "lib/"};
    return d;
}

BenchDesign stacked_dots(int dots) {
    BenchDesign d;
    d.pictures["lib/RES.pic"] = resistor();
    PictureContent page;
    // Resistors hanging from a long wire, and a tap in its middle where the
    // dots are: every trace that reaches the wire enters the tap once per dot.
    const int y = 100, parts = 60;
    page.records.push_back(line_record(160, s16(y), s16(200 + 40 * parts), s16(y)));
    for (int i = 0; i < parts; ++i) {
        const int x = 200 + 40 * i;
        page.records.push_back(part_record(s16(x + 20), s16(y + 60), s16((i + 1) << 6), "r:RES"));
        page.records.push_back(line_record(s16(x), s16(y), s16(x), s16(y + 60)));
        page.records.push_back(dot_record(s16(x), s16(y)));
    }
    const int tap = 200 + 20 * parts + 10;
    page.records.push_back(line_record(s16(tap), s16(y), s16(tap), s16(y - 200)));
    page.records.push_back(line_record(s16(tap), s16(y - 200), s16(tap + 60), s16(y - 200)));
    page.records.push_back(
        part_record(s16(tap + 80), s16(y - 200), s16((parts + 1) << 6), "r:RES"));
    for (int i = 0; i < dots; ++i) page.records.push_back(dot_record(s16(tap), s16(y)));
    d.pictures["STACK.pic"] = page;
    d.args = {"STACK", "p", "lib/"};
    return d;
}

BenchDesign stacked_copies(int copies, int pins) {
    BenchDesign d;
    d.pictures["lib/BIG.pic"] = big_part(pins);
    PictureContent page;
    for (int i = 0; i < copies; ++i)
        page.records.push_back(part_record(100, 100, s16((i + 1) << 6), "x:BIG"));
    d.pictures["PILE.pic"] = page;
    d.args = {"PILE", "p", "lib/"};
    return d;
}

BenchDesign stacked_dots_spanning(int dots, int lines, int connectors) {
    BenchDesign d;
    d.pictures["lib/NONE.pic"] = PictureContent{};
    PictureContent page;
    const int far = 31000;
    for (int i = 0; i < lines; ++i) {
        page.records.push_back(line_record(s16(-far), s16(10 * i), s16(far), s16(10 * i)));
        page.records.push_back(line_record(s16(10 * i), s16(-far), s16(10 * i), s16(far)));
    }
    for (int i = 0; i < dots; ++i) page.records.push_back(dot_record(0, 0));
    // A connector's pin runs from 276 to 216 left of its point, at 111 above it.
    for (int i = 0; i < connectors; ++i) {
        const int y = 10 * (i % lines);
        page.records.push_back(part_record(s16(-far + 400 + 100 * i), s16(y + 111), 0, "CONN"));
        page.records.push_back(text_record(s16(-far + 400 + 100 * i), s16(y + 120), "C"));
    }
    d.pictures["SPAN.pic"] = page;
    d.args = {"SPAN", "p", "lib/"};
    return d;
}

BenchDesign crossing_dots(int dots, int lines) {
    BenchDesign d;
    d.pictures["lib/RES.pic"] = resistor();
    PictureContent page;
    const int far = 31000, x = -1480;
    // A resistor's pin 1 ends where each line begins: (60, 0) and (x, far).
    page.records.push_back(part_record(80, 0, 1 << 6, "r:RES"));
    page.records.push_back(part_record(s16(x + 20), s16(far), 2 << 6, "r:RES"));
    page.records.push_back(line_record(s16(-far), 0, 60, 0));
    page.records.push_back(line_record(s16(x), s16(-far), s16(x), s16(far)));
    for (int i = 1; i <= lines; ++i) {
        page.records.push_back(line_record(s16(-far), s16(40 * i), s16(far), s16(40 * i)));
        page.records.push_back(line_record(s16(40 * i), s16(-far), s16(40 * i), s16(far - 100)));
    }
    for (int i = 0; i < dots; ++i) page.records.push_back(dot_record(s16(x), 0));
    d.pictures["CROSS.pic"] = page;
    d.args = {"CROSS", "p", "lib/"};
    return d;
}

BenchDesign long_diagonal_lines(int lines, int parts) {
    BenchDesign d;
    d.pictures["lib/RES.pic"] = resistor();
    PictureContent page;
    // The clean-up keeps a line whose ends lie 32768 apart across: in 16 bits
    // that distance reads as none, so it passes for a vertical line.
    for (int i = 0; i < lines; ++i)
        page.records.push_back(
            line_record(s16(-16400 + 10 * i), s16(-30000 + 20 * i), s16(16368 + 10 * i), 30000));
    // A resistor's pin 1 ends 20 left of its point.
    for (int i = 0; i < parts; ++i) {
        const int x = -10000 + 200 * (i % 50), y = 300 * (i / 50);
        page.records.push_back(part_record(s16(x + 20), s16(y), s16((i + 1) << 6), "r:RES"));
        page.records.push_back(line_record(s16(x - 60), s16(y), s16(x), s16(y)));
        page.records.push_back(text_record(s16(x - 30), s16(y), "N" + std::to_string(i)));
    }
    d.pictures["DIAG.pic"] = page;
    d.args = {"DIAG", "p", "lib/"};
    return d;
}

BenchDesign missing_pages(int files) {
    BenchDesign d;
    for (int i = 0; i < files; ++i) d.other_files.push_back(numbered("other", i) + ".pic");
    d.args = {"GONEP1", "p", "lib/"};
    d.answers = "1\n32767\n";
    return d;
}

void write_design(const BenchDesign& design, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir) / "lib");
    for (const auto& [name, content] : design.pictures)
        write_picture(content, (fs::path(dir) / name).string());
    for (const std::string& name : design.other_files) std::ofstream(fs::path(dir) / name);
    std::ofstream(fs::path(dir) / "args.txt")
        << design.args[0] << " " << design.args[1] << " " << design.args[2] << "\n";
    std::ofstream(fs::path(dir) / "stdin.txt") << design.answers;
}

}  // namespace pavo::bench
