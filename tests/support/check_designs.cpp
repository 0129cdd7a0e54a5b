// SPDX-License-Identifier: MIT
#include "support/check_designs.h"

#include <random>

#include "app/pavo.h"

namespace pavo::testing {

namespace {

std::string num(int v) {
    return std::to_string(v);
}

std::string line(int x1, int y1, int x2, int y2, bool reversed) {
    if (reversed) return "line " + num(x2) + " " + num(y2) + " " + num(x1) + " " + num(y1) + "\n";
    return "line " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + "\n";
}

std::string gate(int x, int y, int ref) {
    return "part " + num(x) + " " + num(y) + " " + num(ref << 6) + " \"u:GATE\"\n";
}

std::string net_name(int page, int cell) {
    std::string name = "P";
    name += num(page);
    name += 'S';
    name += num(cell);
    return name;
}

enum class Fault { none, removed_dot, short_wire, moved_label };

}  // namespace

design::Design trace_design(Design& files, const std::string& root, const std::string& input) {
    TestRun t(input);
    t.clock.reading = {9, 5, 0, 0, 22, 12, 2026, 2};
    return run_netlister(t.platform, {files.dir() + "/" + root, "p", files.lib_dir()}).design;
}

CheckDesign make_check_design(const CheckDesignOptions& options) {
    CheckDesign out;
    std::mt19937 rng(options.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> which(1, 3);
    std::bernoulli_distribution flip(0.5);
    int ref = 1;
    for (int page = 1; page <= options.pages; ++page) {
        std::string text = "version 3\n";
        for (int k = 0; k < options.cells; ++k) {
            const int ox = 100 + 300 * (k % 4), oy = 100 + 100 * (k / 4);
            Fault fault = Fault::none;
            if (chance(rng) < options.fault_chance) fault = static_cast<Fault>(which(rng));
            // Gates a (input from the previous cell), b and c (driven by a).
            text += gate(ox + 20, oy, ref) + gate(ox + 160, oy, ref + 1) +
                    gate(ox + 160, oy + 40, ref + 2);
            ref += 3;
            // a's input: a stub labelled with the previous cell's net.
            const int previous = (k + options.cells - 1) % options.cells;
            text += line(ox - 20, oy, ox, oy, flip(rng));
            text += "text " + num(ox - 12) + " " + num(oy - 3) + " \"" + net_name(page, previous) +
                    "\"\n";
            // The T: a's output to b's input, a branch down to c's input.
            const int end = fault == Fault::short_wire ? ox + 134 : ox + 140;
            text += line(ox + 80, oy, end, oy, flip(rng));
            if (fault != Fault::removed_dot) text += "dot " + num(ox + 110) + " " + num(oy) + "\n";
            text += line(ox + 110, oy, ox + 110, oy + 40, flip(rng));
            text += line(ox + 110, oy + 40, ox + 140, oy + 40, flip(rng));
            const int label_y = fault == Fault::moved_label ? oy - 12 : oy - 3;
            text +=
                "text " + num(ox + 90) + " " + num(label_y) + " \"" + net_name(page, k) + "\"\n";
            // The outputs of b and c joined around a corner, unlabelled.
            text += line(ox + 220, oy, ox + 240, oy, flip(rng));
            text += line(ox + 240, oy, ox + 240, oy + 40, flip(rng));
            text += line(ox + 240, oy + 40, ox + 220, oy + 40, flip(rng));
            switch (fault) {
                case Fault::removed_dot:
                    out.faults.push_back({"W101", page, ox + 110, oy});
                    break;
                case Fault::short_wire:
                    out.faults.push_back({"W103", page, ox + 134, oy});
                    break;
                case Fault::moved_label:
                    out.faults.push_back({"W201", page, ox + 90, oy - 12});
                    break;
                case Fault::none:
                    break;
            }
        }
        out.pages.push_back(std::move(text));
    }
    return out;
}

}  // namespace pavo::testing
