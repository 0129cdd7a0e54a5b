// SPDX-License-Identifier: MIT
// The drawing checks on the largest designs. The design is traced once,
// outside the timing; each iteration runs every check on all its pages.
//
// Generated here: full pages (about 1990 elements) of three-gate cells, each
// a labelled T through a junction dot and a corner net, a few faults planted.
// With PAVO_BIG_DESIGN=DIR, also the design that bigdesign.py wrote into DIR
// (run as `pavo BIGP1 p lib/` with the answers of DIR/stdin.txt), for
// example 99 full pages:
//   python3 bigdesign.py /tmp/big99 --pages 99 --fill 1.0 --seed 1
//   PAVO_BIG_DESIGN=/tmp/big99 build/bench/bench/pavo_bench --benchmark_filter=checks
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/pavo.h"
#include "checks/checks.h"
#include "pictext/picture_text.h"
#include "support/bench_designs.h"
#include "support/fixtures.h"
#include "support/test_run.h"

namespace {

using namespace pavo;
namespace fs = std::filesystem;

design::Design trace(const std::vector<std::string>& args, const std::string& answers) {
    testing::TestRun t(answers);
    return run_netlister(t.platform, args).design;
}

// Each page names its parts with its own letter (a1, b1, ...): reference
// numbers end at 511, and only u parts count against the reference table.
const std::string LETTERS = "abcdefghijklmnoqrstvwxyz";

// The tests' gate named with the page's letter, without its power text.
std::string cell_part(char letter) {
    std::string part = testing::GATE_PART;
    part.replace(part.find("\"u?\""), 4, std::string("\"") + letter + "?\"");
    part.erase(part.find("text 0 0 \"g=7\"\n"), 15);
    return part;
}

// One full page of cells: 14 elements each and a label the run adds, 133
// cells (1862 elements, 266 nets).
std::string cell_page(int page) {
    std::ostringstream text;
    text << "version 3\n";
    const int cells = 133;
    const char letter = static_cast<char>(std::toupper(LETTERS[(page - 1) % LETTERS.size()]));
    auto line = [&](int x1, int y1, int x2, int y2) {
        text << "line " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << '\n';
    };
    for (int k = 0; k < cells; ++k) {
        const int ox = 100 + 300 * (k % 12), oy = 100 + 100 * (k / 12);
        const int ref = 1 + 3 * k;
        for (int g = 0; g < 3; ++g) {
            const int x = g == 0 ? ox + 20 : ox + 160, y = g == 2 ? oy + 40 : oy;
            text << "part " << x << ' ' << y << ' ' << ((ref + g) << 6) << " \"x:CELL" << letter
                 << "\"\n";
        }
        line(ox - 20, oy, ox, oy);
        text << "text " << ox - 12 << ' ' << oy - 3 << " \"P" << page << 'S'
             << (k + cells - 1) % cells << "\"\n";
        // Every tenth cell stops its wire 6 short of its pin.
        line(ox + 80, oy, ox + (k % 10 ? 140 : 134), oy);
        text << "dot " << ox + 110 << ' ' << oy << '\n';
        line(ox + 110, oy, ox + 110, oy + 40);
        line(ox + 110, oy + 40, ox + 140, oy + 40);
        text << "text " << ox + 90 << ' ' << oy - 3 << " \"P" << page << 'S' << k << "\"\n";
        line(ox + 220, oy, ox + 240, oy);
        line(ox + 240, oy, ox + 240, oy + 40);
        line(ox + 240, oy + 40, ox + 220, oy + 40);
    }
    return text.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The generated design of `pages` pages, traced once and kept.
const design::Design& generated(int pages) {
    static std::map<int, std::unique_ptr<design::Design>> cache;
    auto& slot = cache[pages];
    if (!slot) {
        const fs::path dir = fs::temp_directory_path() / "pavo-checks-bench";
        for (char letter : LETTERS)
            write_file(
                dir / "lib" /
                    ("CELL" + std::string(1, static_cast<char>(std::toupper(letter))) + ".pic"),
                build_picture(cell_part(letter)));
        for (int p = 1; p <= pages; ++p)
            write_file(dir / ("cellp" + std::to_string(p) + ".pic"), build_picture(cell_page(p)));
        slot = std::make_unique<design::Design>(
            trace({(dir / "cellp1").string(), "p", (dir / "lib").string()},
                  "1 " + std::to_string(pages)));
    }
    return *slot;
}

void count(benchmark::State& state, const design::Design& d, std::size_t findings) {
    std::size_t elements = 0;
    for (const design::Page& p : d.pages) elements += p.elements.size();
    state.counters["pages"] = static_cast<double>(d.pages.size());
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["findings"] = static_cast<double>(findings);
    // Pages checked per second of the whole check.
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(d.pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Each iteration checks the whole design.
void check_all(benchmark::State& state, const design::Design& d) {
    std::size_t findings = 0;
    for (auto _ : state) {
        std::vector<design::Finding> found = checks::check_design(d);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    count(state, d, findings);
}

void BM_checks_generated(benchmark::State& state) {
    const design::Design& d = generated(static_cast<int>(state.range(0)));
    check_all(state, d);
}
// 3 pages fill most of the net table.
BENCHMARK(BM_checks_generated)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_checks_bigdesign(benchmark::State& state) {
    const char* where = std::getenv("PAVO_BIG_DESIGN");
    if (!where) {
        state.SkipWithError("PAVO_BIG_DESIGN is not set (a folder written by bigdesign.py)");
        return;
    }
    static std::unique_ptr<design::Design> big;
    if (!big) {
        std::ifstream in(fs::path(where) / "stdin.txt");
        std::string answers((std::istreambuf_iterator<char>(in)), {});
        big = std::make_unique<design::Design>(
            trace({(fs::path(where) / "BIGP1").string(), "p", (fs::path(where) / "lib/").string()},
                  answers));
    }
    check_all(state, *big);
}
BENCHMARK(BM_checks_bigdesign)->Unit(benchmark::kMillisecond);

// `copies` instances of a part with 200 pins, all at one point: stacks of
// `copies` pins drawn alike, each stack joined once however tall it is.
void BM_checks_stacked_pins(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    static std::map<int, std::unique_ptr<design::Design>> cache;
    auto& slot = cache[copies];
    if (!slot) {
        const fs::path dir = fs::temp_directory_path() / "pavo-checks-bench-pile";
        fs::create_directories(dir);
        const bench::BenchDesign made = bench::stacked_copies(copies, 200);
        bench::write_design(made, dir.string());
        slot = std::make_unique<design::Design>(trace(
            {(dir / made.args[0]).string(), "p", (dir / made.args[2]).string()}, made.answers));
    }
    check_all(state, *slot);
}
// The time grows with the pins (and the findings, one per pin), not with
// their square.
BENCHMARK(BM_checks_stacked_pins)->Arg(100)->Arg(300)->Arg(900)->Unit(benchmark::kMillisecond);

}  // namespace
