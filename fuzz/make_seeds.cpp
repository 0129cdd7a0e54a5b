// SPDX-License-Identifier: MIT
// Writes the seed corpus of pavo_fuzz: small realistic designs in the input
// layout of fuzz_input.h. Usage: make_seeds OUT_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "pictext/picture_text.h"
#include "support/fixtures.h"

namespace {

using pavo::build_picture;
using pavo::fuzz::Input;

// The tests' gate (pins 1 and 4, a 'u?' name, the power text g=7) with a
// supply text.
const std::string GATE = std::string(pavo::testing::GATE_PART) + "text 0 0 \"v=14\"\n";

// Two units, a supply text, a second section after "%cont".
const char* const U = R"(
version 3
line -266 -111 -246 -111
text -262 -111 "1A"
line -266 -101 -246 -101
text -262 -101 "2B"
line -206 -111 -186 -111
text -200 -111 "3Y"
text -230 -100 "u?"
text -230 -90 "p?"
text 0 0 "p=2"
text 0 0 "%pins 4 5 6"
text 0 0 "v=14;7"
text 0 0 "g=7,NC"
text 0 0 "%cont"
line -266 -111 -246 -111
text -262 -111 "C,9"
line -206 -111 -186 -111
text -200 -111 "D;8"
text -230 -90 "p?"
text 0 0 "p=1"
)";

// A bundle of three wires.
const char* const LINES = R"(
version 3
line -246 -111 -146 -111
line -246 -101 -146 -101
line -246 -91 -146 -91
text -200 -80 "p?"
)";

// A ground symbol with one pin.
const char* const GND = R"(
version 3
line -246 -111 -246 -101
text -246 -105 "G"
text -230 -90 "p?"
)";

// An old-format resistor (version 1, mode word 1).
const char* const R_OLD = R"(
version 1
mode 1
line 80 -31 100 -31
text 84 -31 "1"
line 140 -31 160 -31
text 150 -31 "2"
text 110 -20 "r?"
text 110 -10 "p?"
)";

// A connector-like part with a long text after its drawing.
const char* const CONN2 = R"(
version 2
line -276 -111 -216 -111
text -250 -111 "1"
text -230 -90 "p?"
text 0 0 "A_VERY_LONG_TRAILING_TEXT_OVER_CONTINUATION_RECORDS"
part 0 0 0 "NESTED"
)";

const char* const TWO_GATES = R"(
version 3
part 100 100 768 "u:GATE"
part 300 100 832 "u:GATE"
line 160 100 280 100
text 200 100 "CLK"
)";

const char* const DOTS_AND_DEFAULTS = R"(
version 3
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
part 500 100 192 "u:GATE"
line 160 100 280 100
line 280 100 480 100
line 220 100 220 200
dot 220 100
dot 160 100
line 220 200 400 200
line 400 200 400 100
dot 400 100
line 30 50 60 75
line 10 10 11 10
)";

const char* const UNITS_AND_POWER = R"(
version 3
part 100 100 64 "u:U"
part 100 300 65 "u:U"
part 300 100 104 "U"
line 160 100 280 100
text 200 100 "DATA_BUS_ENABLE_FROM_THE_CPU|BOARD"
part 160 200 0 "GND"
line 160 100 160 200
line 40 100 40 300
text 40 150 "Vcc"
line 40 300 100 300
part 500 500 0 "xGND"
)";

const char* const PAGE_WITH_CONNECTORS_1 = R"(
version 3
part 100 100 768 "u:GATE"
part 200 100 0 "CONN"
line 160 100 198 100
text 215 100 "SIG_A"
part 200 300 0 "CONN"
text 150 300 "LOST"
part 400 100 0 "CONN2"
)";

const char* const PAGE_WITH_CONNECTORS_2 = R"(
version 0
part 100 100 35 "u:GATE"
part 300 100 0 "CONN"
line 160 100 320 100
text 290 100 "SIG_A"
part 100 400 0 "LINES"
part 400 400 0 "8LINES"
text 150 289 "BUS0"
)";

const char* const BUNDLES = R"(
version 3
part 100 100 0 "LINES"
part 100 300 0 "LINES" orient=2
part 400 100 768 "u:GATE"
line 346 100 340 189
text 300 189 "B1"
field 4 0 10 10 0 "AB~"
cont "CD~"
cont "EF"
field 4 0 10 20 0 "ABCDEFG~"
cont "XYZ             "
)";

Input make(std::uint8_t flags, std::vector<std::string> chunks, std::uint8_t alloc_extra = 0) {
    Input in;
    in.flags = flags;
    in.alloc_extra = alloc_extra;
    in.chunks = std::move(chunks);
    return in;
}

// The part chunks in PART_NAMES order.
std::vector<std::string> parts() {
    return {build_picture(GATE), build_picture(U),     build_picture(LINES),
            build_picture(GND),  build_picture(R_OLD), build_picture(CONN2)};
}

std::vector<std::string> with_parts(std::vector<std::string> pages) {
    for (std::string& p : parts()) pages.push_back(std::move(p));
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT_DIR\n");
        return 2;
    }
    namespace fz = pavo::fuzz;
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    std::uint8_t range_1_2 = 0 << fz::FLAG_RANGE_SHIFT;
    std::vector<Input> seeds = {
        make(0, {build_picture(TWO_GATES), build_picture(GATE)}),
        make(fz::FLAG_NO_PIN_DESIGNATORS, with_parts({build_picture(DOTS_AND_DEFAULTS)})),
        make(0, with_parts({build_picture(UNITS_AND_POWER)})),
        make(fz::FLAG_NO_PIN_DESIGNATORS, with_parts({build_picture(UNITS_AND_POWER)})),
        make(fz::FLAG_TWO_PAGES | range_1_2, with_parts({build_picture(PAGE_WITH_CONNECTORS_1),
                                                         build_picture(PAGE_WITH_CONNECTORS_2)})),
        make(0, with_parts({build_picture(BUNDLES)})),
        make(fz::FLAG_ALLOC_LIMIT, with_parts({build_picture(DOTS_AND_DEFAULTS)}), 3),
    };
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::filesystem::path file = out / ("seed-" + std::to_string(i));
        std::ofstream f(file, std::ios::binary);
        f << fz::join_input(seeds[i]);
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
