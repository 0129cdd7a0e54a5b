// SPDX-License-Identifier: MIT
// Whole runs with the page index and with plain scans of the page table must
// give the same console text, key waits, exit status, netlist and reference
// list: on the end-to-end designs, on generated designs and on generated
// pages mutated towards the awkward cases (coordinates at the edge of 16
// bits, ground and connector names, repeated records, parts bound late).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/pavo.h"
#include "pictext/picture_text.h"
#include "support/design.h"
#include "support/test_run.h"

namespace pavo {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::TestRun;

struct Outcome {
    int status = -1;
    int key_waits = 0;
    std::string console;
    std::map<std::string, std::string> files;  // every .net and .ref left behind
};

bool is_output(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".net" || ext == ".ref";
}

// One in-process run in `dir` (arguments relative to it, as a user types them).
Outcome run_in(const fs::path& dir, const std::vector<std::string>& args, const std::string& input,
               bool use_index) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (is_output(entry.path())) fs::remove(entry.path());
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    TestRun t(input);
    t.clock.reading = {9, 5, 0, 0, 22, 12, 2026, 2};
    Outcome out;
    out.status = run_netlister(t.platform, args, RunChoices{use_index, true}).status;
    fs::current_path(back);
    out.console = t.console.output;
    out.key_waits = t.console.key_waits;
    for (const auto& entry : fs::directory_iterator(dir))
        if (is_output(entry.path()))
            out.files[entry.path().filename().string()] = read_file(entry.path());
    return out;
}

// Runs both ways; true when they agree (failures name `what`).
bool runs_agree(const fs::path& dir, const std::vector<std::string>& args, const std::string& input,
                const std::string& what) {
    Outcome plain = run_in(dir, args, input, false);
    Outcome indexed = run_in(dir, args, input, true);

    EXPECT_EQ(plain.status, indexed.status) << what;
    EXPECT_EQ(plain.key_waits, indexed.key_waits) << what;
    EXPECT_EQ(plain.console, indexed.console) << what;
    EXPECT_EQ(plain.files, indexed.files) << what;
    return plain.status == indexed.status && plain.key_waits == indexed.key_waits &&
           plain.console == indexed.console && plain.files == indexed.files;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

void build_sources(const fs::path& from, const fs::path& to) {
    if (!fs::is_directory(from)) return;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.path().extension() != ".txt") continue;
        std::ofstream out(to / (entry.path().stem().string() + ".pic"), std::ios::binary);
        out << build_picture(read_file(entry.path()));
    }
}

TEST(ScanParity, EndToEndDesigns) {
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(PAVO_E2E_DIR)) {
        const fs::path c = entry.path();
        if (!fs::exists(c / "args")) continue;
        fs::path sources = c;
        if (fs::exists(c / "sources")) {
            std::string where = words_of(read_file(c / "sources")).at(0);
            sources = where.rfind("examples/", 0) == 0
                          ? fs::path(PAVO_EXAMPLES_DIR) / where.substr(9)
                          : fs::path(PAVO_E2E_DIR) / where.substr(4);
        }
        TempDir dir;
        build_sources(sources, dir.path());
        build_sources(sources / "lib", dir.path() / "lib");
        std::string input = fs::exists(c / "stdin") ? read_file(c / "stdin") : "";
        runs_agree(dir.path(), words_of(read_file(c / "args")), input, c.filename().string());
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

// Parts of the generated designs: pin ends lie on the 10-unit grid of the page.
const char* const DIP8_PART = R"(
line -266 -111 -246 -111
text -262 -111 "1"
line -266 -101 -246 -101
text -262 -101 "2"
line -266 -91 -246 -91
text -262 -91 "3"
line -266 -81 -246 -81
text -262 -81 "4"
line -206 -81 -186 -81
text -200 -81 "5"
line -206 -91 -186 -91
text -200 -91 "6"
line -206 -101 -186 -101
text -200 -101 "7"
line -206 -111 -186 -111
text -200 -111 "8"
text -230 -100 "u?"
text 0 0 "g=4"
text 0 0 "v=8"
)";
const char* const RES_PART = R"(
line -246 -131 -246 -111
text -246 -125 "1"
line -246 -91 -246 -71
text -246 -85 "2"
text -230 -100 "r?"
)";
// A ground symbol whose drawing names it q when it is looked up; its pin
// lies 40 units from its origin.
const char* const GND_PART = R"(
line -306 -111 -286 -111
text -302 -111 "1"
text -230 -100 "q?"
)";

// A random page: parts, orthogonal wires between grid points (often ending on
// pins or on other wires), dots on wires, labels, ground symbols and
// connectors, all on a small area so that they meet often.
std::vector<std::string> random_page(std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto grid = [&](int cells) { return 10 * pick(0, cells); };
    const int span = pick(8, 30);
    std::vector<std::string> page;
    const char* const types[] = {"u:GATE", "u:DIP8", "r:RES", "u:GATE"};
    const int parts = pick(1, 8);
    for (int i = 0; i < parts; ++i)
        page.push_back("part " + std::to_string(grid(span)) + " " + std::to_string(grid(span)) +
                       " " + std::to_string((i + 1) << 6) + " \"" + types[pick(0, 3)] +
                       "\" orient=" + std::to_string(pick(0, 3)));
    const int lines = pick(2, 20);
    std::vector<std::array<int, 4>> wires;
    for (int i = 0; i < lines; ++i) {
        int x = grid(span), y = grid(span), len = 10 * pick(1, span / 2);
        std::array<int, 4> w = pick(0, 1) ? std::array<int, 4>{x, y, x + len, y}
                                          : std::array<int, 4>{x, y, x, y + len};
        wires.push_back(w);
        // Some wires are drawn in pieces that meet at dots.
        const int pieces = pick(0, 3) == 0 ? pick(2, 4) : 1;
        for (int k = 0; k < pieces; ++k) {
            auto at = [&](int i, int q) { return w[i] + (w[i + 2] - w[i]) * q / pieces; };
            page.push_back("line " + std::to_string(at(0, k)) + " " + std::to_string(at(1, k)) +
                           " " + std::to_string(at(0, k + 1)) + " " + std::to_string(at(1, k + 1)));
            if (k > 0)
                page.push_back("dot " + std::to_string(at(0, k)) + " " + std::to_string(at(1, k)));
        }
    }
    auto on_wire = [&](int& x, int& y) {
        const auto& w = wires[pick(0, static_cast<int>(wires.size()) - 1)];
        x = w[0] + (w[2] - w[0]) * pick(0, 4) / 4;
        y = w[1] + (w[3] - w[1]) * pick(0, 4) / 4;
    };
    for (int i = pick(0, 6); i > 0; --i) {
        int x, y;
        on_wire(x, y);
        page.push_back("dot " + std::to_string(x) + " " + std::to_string(y));
    }
    for (int i = pick(0, 6); i > 0; --i) {
        int x, y;
        on_wire(x, y);
        const char* const names[] = {"CLK", "DATA", "GND", "Vcc", "RESET"};
        page.push_back("text " + std::to_string(x + pick(-2, 2)) + " " + std::to_string(y) + " \"" +
                       names[pick(0, 4)] + "\"");
    }
    for (int i = pick(0, 2); i > 0; --i) {
        int x, y;
        on_wire(x, y);
        page.push_back("part " + std::to_string(x) + " " + std::to_string(y) + " -1 \"GND\"");
    }
    for (int i = pick(0, 2); i > 0; --i) {
        int x, y;
        on_wire(x, y);
        page.push_back("part " + std::to_string(x + 2) + " " + std::to_string(y) + " 0 \"CONN\"");
        page.push_back("text " + std::to_string(x + 14) + " " + std::to_string(y) + " \"BUS" +
                       std::to_string(i) + "\"");
    }
    std::shuffle(page.begin(), page.end(), rng);
    return page;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Moves every coordinate of the page's elements by (dx, dy) and by up to
// `jitter` more (part reference words are left alone).
std::vector<std::string> shifted(const std::vector<std::string>& page, int dx, int dy,
                                 std::mt19937* jitter = nullptr) {
    std::vector<std::string> out;
    for (const std::string& line : page) {
        std::vector<std::string> w = words_of(line);
        int coords = w[0] == "part" || w[0] == "text" || w[0] == "dot" ? 2 : 4;
        for (int i = 1; i <= coords; ++i) {
            int v = std::stoi(w[i]) + (i % 2 == 1 ? dx : dy);
            if (jitter != nullptr) v += std::uniform_int_distribution<int>(-3, 3)(*jitter);
            w[i] = std::to_string(static_cast<std::int16_t>(v));
        }
        std::string s = w[0];
        for (std::size_t i = 1; i < w.size(); ++i) s += " " + w[i];
        // Quoted names with blanks do not occur in generated pages.
        out.push_back(s);
    }
    return out;
}

enum class Mutation {
    NONE,
    EDGE_HIGH,
    EDGE_LOW,
    EDGE_WRAP,
    EDGE_SEAM,
    GROUND_NAMES,
    REPEATS,
    LATE_BINDING,
    STACKS
};

std::vector<std::string> mutated(std::vector<std::string> page, Mutation m, std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    switch (m) {
        case Mutation::NONE:
            return page;
        case Mutation::EDGE_HIGH:
            return shifted(page, 32767 - 320, 32767 - 320);
        case Mutation::EDGE_LOW:
            return shifted(page, -32768 + 20, -32768 + 40);
        case Mutation::EDGE_WRAP:
            // Part of the page lies past 32767 and wraps to the negative end.
            return shifted(page, 32767 - 100, pick(-200, 200));
        case Mutation::EDGE_SEAM:
            // A column of the grid on 32767: points a little apart on either
            // side of it lie on both ends of the coordinates and still touch.
            return shifted(page, 32767 - 10 * pick(0, 8), 0, &rng);
        case Mutation::GROUND_NAMES:
            for (std::string& line : page) {
                if (line.rfind("part", 0) != 0 || pick(0, 2) != 0) continue;
                const char* const names[] = {"\"GND\"", "\"CONN\"", "\"u:GND\"", "\"xGND\""};
                std::size_t q = line.find('"');
                std::size_t e = line.find('"', q + 1);
                line.replace(q, e - q + 1, names[pick(0, 3)]);
            }
            return page;
        case Mutation::REPEATS:
            for (int i = pick(1, 6); i > 0; --i) {
                const std::string line = page[pick(0, static_cast<int>(page.size()) - 1)];
                page.insert(page.begin() + pick(0, static_cast<int>(page.size())), line);
            }
            return page;
        case Mutation::LATE_BINDING: {
            // No dots, so no part is looked up before the traces; parts last,
            // one of them pointing at a part-type entry loaded only later.
            std::vector<std::string> out, parts;
            for (const std::string& line : page) {
                if (line.rfind("dot", 0) == 0) continue;
                (line.rfind("part", 0) == 0 ? parts : out).push_back(line);
            }
            out.insert(out.end(), parts.begin(), parts.end());
            out.push_back("elem 102 0 " + std::to_string(10 * pick(0, 20)) + " " +
                          std::to_string(10 * pick(0, 20)) + " 0 0 64 0 0");
            return out;
        }
        case Mutation::STACKS:
            // Parts and dots stacked in consecutive slots: parts with other
            // reference numbers, now and then another unit, orientation or
            // name, which ends the run of those alike.
            for (int n = pick(1, 3); n > 0; --n) {
                const int at = pick(0, static_cast<int>(page.size()) - 1);
                std::vector<std::string> w = words_of(page[at]);
                if (w[0] != "part" && w[0] != "dot") continue;
                std::vector<std::string> copies;
                for (int i = pick(2, 25); i > 0; --i) {
                    std::vector<std::string> c = w;
                    if (c[0] == "part" && c[3] != "-1" && c[3] != "0") {
                        int ref = std::stoi(c[3]);
                        ref = (pick(1, 400) << 6) | (ref & 63);
                        if (pick(0, 5) == 0) ref ^= pick(1, 31);
                        c[3] = std::to_string(static_cast<std::int16_t>(ref));
                        if (pick(0, 9) == 0) c[4] = "\"u:GND\"";
                    }
                    std::string line = c[0];
                    for (std::size_t k = 1; k < c.size(); ++k) line += " " + c[k];
                    if (c[0] == "part" && line.find("attr=") == std::string::npos &&
                        pick(0, 9) == 0)
                        line += " attr=1";
                    copies.push_back(line);
                }
                page.insert(page.begin() + at + 1, copies.begin(), copies.end());
            }
            return page;
    }
    return page;
}

void write_design(const TempDir& dir, const std::string& page) {
    dir.write("d.pic", build_picture(page));
    dir.write("lib/GATE.pic", build_picture(testing::GATE_PART));
    dir.write("lib/DIP8.pic", build_picture(DIP8_PART));
    dir.write("lib/RES.pic", build_picture(RES_PART));
    dir.write("lib/GND.pic", build_picture(GND_PART));
}

struct ParityCase {
    const char* name;
    Mutation mutation;
    int designs;
};

// Pages made by hand for the cases the index must see through.
struct HandPage {
    const char* name;
    const char* page;
};

const HandPage HAND_PAGES[] = {
    // Wires that meet across the wrap of 16-bit coordinates.
    {"seam", R"(
part 32600 100 64 "u:GATE"
part -32580 100 128 "u:GATE"
line 32660 100 32766 100
line -32767 100 -32600 100
)"},
    {"seam_corner", R"(
part 32600 100 64 "u:GATE"
part -32580 300 128 "u:GATE"
line 32660 100 32766 100
line -32767 100 -32767 300
line -32767 300 -32600 300
)"},
    // A line end exactly half the coordinate range from a pin's end: the
    // end-to-end test's 16-bit distance reads it as touching.
    {"half_range_apart", R"(
part -32468 100 64 "u:GATE"
part 500 100 128 "u:GATE"
line 280 100 480 100
part 300 -32668 192 "u:GATE"
line 280 -32668 280 -32568
)"},
    // Three pins on an unlabelled wire: the label written back by the first
    // trace names the later ones through its second point.
    {"written_back_label", R"(
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
part 500 100 192 "u:GATE"
line 160 100 280 100
line 280 100 480 100
)"},
    // A dot on a pin away from its ends: the trace that ends on that pin adds
    // a line along it, and later scans must find the line.
    {"line_added_at_dot", R"(
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
line 160 100 160 60
line 160 60 280 60
line 280 60 280 100
dot 290 100
)"},
    // An instance of a part-type entry that is loaded only by a later look-up.
    {"entry_loaded_later", R"(
elem 102 0 300 100 0 0 64 0 0
part 100 100 64 "u:GATE"
part 500 100 128 "u:DIP8"
line 160 100 280 100
line 300 100 480 100
)"},
    // A part named GND is passed over by the follower until a look-up binds
    // it and renames it after its drawing: here the second connector's search
    // (the drawing was loaded for u:GND, the connector drawing for the first
    // connector, so that the library does not change meanwhile).
    {"ground_part_bound_by_connector", R"(
part 900 300 64 "u:GATE"
part 700 300 128 "u:GND"
part 100 300 0 "CONN"
line 60 300 160 300
text 120 300 "BUS"
part 100 500 0 "CONN"
part 500 200 192 "u:GATE"
part 340 100 -1 "GND"
line 300 100 300 200
line 300 200 480 200
line 60 500 160 500
text 120 500 "BUS2"
)"},
    // Ground symbols and names ending in GND on the wires.
    {"ground_names", R"(
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
line 160 100 280 100
part 200 100 -1 "GND"
part 220 100 -1 "u:GND"
part 240 100 -1 "CONN"
)"},
};

TEST(ScanParity, HandMadePages) {
    for (const HandPage& c : HAND_PAGES) {
        TempDir dir;
        write_design(dir, c.page);
        runs_agree(dir.path(), {"d", "p", "lib"}, "", c.name);
    }
}

class ScanParityGenerated : public ::testing::TestWithParam<ParityCase> {};

TEST_P(ScanParityGenerated, IndexAndPlainScansAgree) {
    const ParityCase& c = GetParam();
    std::mt19937 rng(0x5eed + static_cast<unsigned>(c.mutation));
    for (int i = 0; i < c.designs; ++i) {
        std::vector<std::string> page = mutated(random_page(rng), c.mutation, rng);
        TempDir dir;
        write_design(dir, joined(page));
        if (!runs_agree(dir.path(), {"d", "p", "lib"}, "", joined(page))) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, ScanParityGenerated,
                         ::testing::Values(ParityCase{"plain", Mutation::NONE, 300},
                                           ParityCase{"edge_high", Mutation::EDGE_HIGH, 100},
                                           ParityCase{"edge_low", Mutation::EDGE_LOW, 100},
                                           ParityCase{"edge_wrap", Mutation::EDGE_WRAP, 100},
                                           ParityCase{"edge_seam", Mutation::EDGE_SEAM, 200},
                                           ParityCase{"ground_names", Mutation::GROUND_NAMES, 150},
                                           ParityCase{"repeats", Mutation::REPEATS, 150},
                                           ParityCase{"late_binding", Mutation::LATE_BINDING, 150},
                                           ParityCase{"stacks", Mutation::STACKS, 200}),
                         [](const ::testing::TestParamInfo<ParityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pavo
