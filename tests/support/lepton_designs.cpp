// SPDX-License-Identifier: MIT
#include "support/lepton_designs.h"

#include <algorithm>
#include <functional>
#include <random>

#include "support/design.h"

namespace pavo::testing {

namespace {

class Builder {
  public:
    explicit Builder(unsigned seed) : rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin() { return pick(0, 1) == 1; }

    // A resistor with the next designator; returns its number.
    int res(std::string& page, int x, int y, bool upright = false) {
        const int n = ++resistors_;
        page += "part " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(64 * n) + " \"r:RES\"" + (upright ? " orient=1" : "") + "\n";
        return n;
    }
    static void line(std::string& page, int x1, int y1, int x2, int y2) {
        page += "line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
                " " + std::to_string(y2) + "\n";
    }
    static void dot(std::string& page, int x, int y) {
        page += "dot " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    static void text(std::string& page, int x, int y, const std::string& t) {
        page += "text " + std::to_string(x) + " " + std::to_string(y) + " \"" + t + "\"\n";
    }
    std::string label() {
        std::string name = "N";
        name += std::to_string(++labels_);
        return name;
    }
    int gate_number() { return ++gates_; }
    int connector_number() { return connectors_++; }

    std::mt19937 rng_;
    int resistors_ = 0, labels_ = 0, gates_ = 0, connectors_ = 0;
};

struct Cell {
    std::string& page;
    int x, y;  // the cell's corner; cells are 260 by 240
};

using Scenario = std::function<void(Builder&, Cell, LeptonCase&, std::string& other_page)>;

// Two resistors joined by two wires whose ends lie 1 to 3 apart.
void ends_apart(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 80, gap = b.pick(1, 3), across = b.pick(0, 2);
    b.res(c.page, c.x + 30, y);
    b.res(c.page, c.x + 170, y);
    Builder::line(c.page, c.x + 90, y, c.x + 120, y);
    if (b.coin()) {
        Builder::line(c.page, c.x + 120 + gap, y + across, c.x + 150, y + across);
    } else {  // the second wire comes down onto the first one's end
        Builder::line(c.page, c.x + 120 + gap, y - 40, c.x + 120 + gap, y + across);
        Builder::line(c.page, c.x + 120 + gap, y - 40, c.x + 150, y - 40);
        Builder::line(c.page, c.x + 150, y - 40, c.x + 150, y);
    }
    if (b.coin()) Builder::text(c.page, c.x + 95, y - 4, b.label());
    lc.rules.push_back("line ends " + std::to_string(gap) + " apart");
    lc.expected_changes.push_back("PAVO joins line ends up to 3 apart");
}

// A wire ends on the middle of another without a junction dot (a T); with a
// dot it joins.
void tee(Builder& b, Cell c, LeptonCase& lc, std::string&, bool with_dot) {
    const int y = c.y + 80;
    b.res(c.page, c.x + 30, y);
    b.res(c.page, c.x + 170, y);
    Builder::line(c.page, c.x + 90, y, c.x + 150, y);
    b.res(c.page, c.x + 120, y + 40, true);  // pin 1 from y+20 to y+40
    Builder::line(c.page, c.x + 120, y + 20, c.x + 120, y);
    if (with_dot) {
        Builder::dot(c.page, c.x + 120 + b.pick(-1, 1), y);
        lc.rules.push_back("T with a junction dot");
    } else {
        if (b.coin()) Builder::text(c.page, c.x + 123, y + 12, b.label());
        lc.rules.push_back("T without a junction dot");
        lc.expected_changes.push_back("without a junction dot");
    }
}

// Two wires cross; a junction dot on the crossing joins them.
void crossing(Builder& b, Cell c, LeptonCase& lc, std::string&, bool with_dot) {
    const int y = c.y + 80;
    b.res(c.page, c.x + 30, y);
    b.res(c.page, c.x + 170, y);
    Builder::line(c.page, c.x + 90, y, c.x + 150, y);
    b.res(c.page, c.x + 120, c.y, true);        // pin 2 outer end at c.y+60
    b.res(c.page, c.x + 120, c.y + 140, true);  // pin 1 outer end at c.y+120
    Builder::line(c.page, c.x + 120, c.y + 60, c.x + 120, c.y + 120);
    if (with_dot) {
        Builder::dot(c.page, c.x + 120, y + b.pick(-1, 1));
        lc.rules.push_back("crossing with a junction dot");
        lc.expected_changes.push_back("junction dot");
    } else {
        lc.rules.push_back("crossing without a dot");
    }
    if (b.coin()) Builder::text(c.page, c.x + 95, y - 4, b.label());
}

// A wire ends on the middle of a pin.
void pin_middle(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 80, off = b.pick(-2, 2);
    b.res(c.page, c.x + 40, y);        // pin 2 from x+80 to x+100
    b.res(c.page, c.x + 190, y + 50);  // pin 1 from x+170 to x+190
    Builder::line(c.page, c.x + 90, y + off, c.x + 90, y + 50);
    Builder::line(c.page, c.x + 90, y + 50, c.x + 170, y + 50);
    lc.rules.push_back("wire on the middle of a pin");
    lc.expected_changes.push_back("to the end of pin");
}

// A signal leaves through a connector and comes in on the other page.
void connectors(Builder& b, Cell c, LeptonCase& lc, std::string& other) {
    const int y = c.y + 80;
    const std::string name = "SIG" + std::to_string(b.pick(10, 99)) + b.label();
    const bool labelled = b.coin();
    b.res(c.page, c.x + 40, y);  // pin 2 outer end at x+100
    Builder::line(c.page, c.x + 100, y, c.x + 150, y);
    c.page += "part " + std::to_string(c.x + 152) + " " + std::to_string(y) + " 0 \"CONN\"\n";
    Builder::text(c.page, c.x + 168, y - 3, name);
    // The other page keeps a column of its own for the incoming ends.
    const int ox = 820, oy = 120 + 80 * b.connector_number();
    other += "part " + std::to_string(ox + 40) + " " + std::to_string(oy) + " 0 \"CONN\"\n";
    Builder::text(other, ox + 20, oy - 3, name);
    Builder::line(other, ox + 60, oy, ox + 110, oy);
    b.res(other, ox + 130, oy);  // pin 1 from x+110 to x+130
    if (labelled) {
        Builder::text(c.page, c.x + 110, y - 4, name);
        Builder::text(other, ox + 85, oy - 4, name);
    }
    lc.rules.push_back(std::string("connectors across pages, ") +
                       (labelled ? "labelled" : "unlabelled"));
}

// Two units of one package, joined, with power pins; a resistor to ground.
void package(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 80, n = b.gate_number();
    c.page += "part " + std::to_string(c.x + 40) + " " + std::to_string(y) + " " +
              std::to_string(64 * n) + " \"u:GATE2\"\n";
    c.page += "part " + std::to_string(c.x + 180) + " " + std::to_string(y) + " " +
              std::to_string(64 * n + 1) + " \"u:GATE2\"\n";
    // Output of unit 1 to input a of unit 2.
    Builder::line(c.page, c.x + 100, y, c.x + 120, y);
    Builder::line(c.page, c.x + 120, y, c.x + 120, y - 10);
    Builder::line(c.page, c.x + 120, y - 10, c.x + 160, y - 10);
    // Input b of unit 2 through a resistor to ground.
    b.res(c.page, c.x + 140, y + 40, true);  // pin 1 from y+20 to y+40
    Builder::line(c.page, c.x + 140, y + 20, c.x + 140, y + 10);
    Builder::line(c.page, c.x + 140, y + 10, c.x + 160, y + 10);
    Builder::line(c.page, c.x + 140, y + 100, c.x + 140, y + 120);
    c.page += "part " + std::to_string(c.x + 140) + " " + std::to_string(y + 120) + " -1 \"GND\"\n";
    // Input a of unit 1 to the supply.
    Builder::line(c.page, c.x + 20, y - 10, c.x, y - 10);
    Builder::text(c.page, c.x + 4, y - 14, "Vcc");
    lc.rules.push_back("package of two units with power pins and a ground symbol");
}

// A bundle of two wires between two pairs of resistors.
void bundle(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 60;
    b.res(c.page, c.x + 40, y);  // pin 2 outer end at x+100
    b.res(c.page, c.x + 40, y + 20);
    c.page += "part " + std::to_string(c.x + 100) + " " + std::to_string(y) + " -1 \"BUS2LINES\"\n";
    b.res(c.page, c.x + 160, y);  // pin 1 outer end at x+140
    b.res(c.page, c.x + 160, y + 20);
    lc.rules.push_back("line bundle");
}

// Two labels on one wire, one of them on a pin: each trace takes the first
// name it meets, so the wire's two pins end up in two nets.
void two_names(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 80;
    Builder::text(c.page, c.x + 100, y - 4, b.label());  // on the wire, before the parts
    Builder::text(c.page, c.x + 155, y - 3, b.label());  // on the pin of the second part
    b.res(c.page, c.x + 30, y);
    b.res(c.page, c.x + 170, y);
    Builder::line(c.page, c.x + 90, y, c.x + 150, y);
    lc.rules.push_back("two names on one wire");
    lc.expected_changes.push_back("nets moved off the end of pin");
}

// A wire passes over the end of a pin without ending there.
void over_pin_end(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 80;
    b.res(c.page, c.x + 30, y);
    b.res(c.page, c.x + 170, y);
    Builder::line(c.page, c.x + 90, y, c.x + 150, y);
    b.res(c.page, c.x + 120, y + 20, true);  // pin 1 from y to y+20
    if (b.coin()) Builder::line(c.page, c.x + 120, y + 80, c.x + 120, y + 120);
    lc.rules.push_back("wire over the end of a pin");
    lc.expected_changes.push_back("nets moved off the end of pin");
}

// Parts turned half and three quarters round, and two parts pin to pin.
void turned(Builder& b, Cell c, LeptonCase& lc, std::string&) {
    const int y = c.y + 80;
    c.page += "part " + std::to_string(c.x + 150) + " " + std::to_string(y) + " " +
              std::to_string(64 * ++b.resistors_) + " \"r:RES\" orient=2\n";
    c.page += "part " + std::to_string(c.x + 40) + " " + std::to_string(y + 60) + " " +
              std::to_string(64 * ++b.resistors_) + " \"r:RES\" orient=3\n";
    Builder::line(c.page, c.x + 90, y, c.x + 40, y);
    // Pin 1 of the first (outer end x+170) meets pin 1 of another end to end.
    b.res(c.page, c.x + 190, y);
    lc.rules.push_back("turned parts, pins end to end");
}

}  // namespace

LeptonCase generate_lepton_design(unsigned seed) {
    Builder b(seed);
    LeptonCase lc;
    lc.root = "GENp1";
    lc.answer = "1 2\n";
    lc.parts = {{"RES", RESISTOR_BOXED_PART},
                {"GATE2", GATE2_PART},
                {"GND", GROUND_PART},
                {"BUS2LINES", BUNDLE_PART}};
    std::vector<Scenario> all = {
        ends_apart,
        [](Builder& b, Cell c, LeptonCase& lc, std::string& o) { tee(b, c, lc, o, false); },
        [](Builder& b, Cell c, LeptonCase& lc, std::string& o) { tee(b, c, lc, o, true); },
        [](Builder& b, Cell c, LeptonCase& lc, std::string& o) { crossing(b, c, lc, o, true); },
        [](Builder& b, Cell c, LeptonCase& lc, std::string& o) { crossing(b, c, lc, o, false); },
        pin_middle,
        connectors,
        package,
        bundle,
        two_names,
        over_pin_end,
        turned,
    };
    std::vector<Scenario> order = all;
    for (int extra = b.pick(1, 4); extra > 0; --extra)
        order.push_back(all[static_cast<std::size_t>(b.pick(0, int(all.size()) - 1))]);
    std::shuffle(order.begin(), order.end(), b.rng_);
    std::string pages[2] = {"version 3\n", "version 3\n"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int p = static_cast<int>(i % 2);
        const int slot = static_cast<int>(i / 2);
        Cell cell{pages[p], 40 + (slot % 3) * 260, 40 + (slot / 3) * 240};
        order[i](b, cell, lc, pages[1 - p]);
    }
    lc.pages["GENp1"] = pages[0];
    lc.pages["GENp2"] = pages[1];
    return lc;
}

LeptonCase generate_lepton_tangle(unsigned seed) {
    Builder b(seed);
    LeptonCase lc;
    lc.root = "TANGLE";
    lc.parts = {{"RES", RESISTOR_BOXED_PART}, {"GATE2", GATE2_PART}, {"GND", GROUND_PART}};
    std::string page = "version 3\n";
    auto grid = [&](int n) { return 40 + 20 * b.pick(0, n); };
    auto jitter = [&]() { return b.pick(0, 3) == 0 ? b.pick(-3, 3) : 0; };
    std::vector<std::pair<int, int>> points;
    for (int i = b.pick(3, 6); i > 0; --i) {
        const int x = grid(12), y = grid(12);
        page += "part " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(64 * ++b.resistors_) +
                " \"r:RES\" orient=" + std::to_string(b.pick(0, 3)) + "\n";
        points.push_back({x, y});
    }
    if (b.coin())
        page += "part " + std::to_string(grid(12)) + " " + std::to_string(grid(12)) +
                " 64 \"u:GATE2\"\n";
    for (int i = b.pick(6, 14); i > 0; --i) {
        int x = grid(14), y = grid(14);
        if (b.coin() && !points.empty()) {  // start at a part or a line end
            const auto& p = points[static_cast<std::size_t>(b.pick(0, int(points.size()) - 1))];
            x = p.first;
            y = p.second;
        }
        const int len = 20 * b.pick(1, 5) * (b.coin() ? 1 : -1);
        const bool across = b.coin();
        const int x2 = across ? x + len : x + jitter(), y2 = across ? y + jitter() : y + len;
        Builder::line(page, x + jitter(), y + jitter(), x2, y2);
        points.push_back({x2, y2});
        if (b.pick(0, 3) == 0) Builder::dot(page, x2 + jitter(), y2 + jitter());
        if (b.pick(0, 5) == 0)
            Builder::text(page, (x + x2) / 2, (y + y2) / 2 - 4, "T" + std::to_string(b.pick(1, 3)));
    }
    if (b.coin())
        page +=
            "part " + std::to_string(grid(12)) + " " + std::to_string(grid(12)) + " -1 \"GND\"\n";
    lc.pages["TANGLE"] = page;
    lc.rules.push_back("tangle " + std::to_string(seed));
    return lc;
}

}  // namespace pavo::testing
