// SPDX-License-Identifier: MIT
// Whole runs on the largest pages a drawing can hold: many 14-pin parts whose
// pins are joined by wires drawn in pieces through junction dots, half of the
// nets labelled. Every trace scans the whole page at every level, so these
// pages bound the time of a run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/pavo.h"
#include "pictext/picture_writer.h"
#include "platform/platform.h"
#include "support/bench_designs.h"

namespace {

using namespace pavo;

// A 14-pin part: pins 1..7 down the left side, 8..14 up the right side.
PictureContent dip14() {
    PictureContent part;
    for (int i = 0; i < 7; ++i) {
        std::int16_t y = static_cast<std::int16_t>(-111 + 20 * i);
        part.records.push_back(line_record(-266, y, -246, y));
        part.records.push_back(text_record(-262, y, std::to_string(i + 1)));
        part.records.push_back(line_record(-206, y, -186, y));
        part.records.push_back(text_record(-200, y, std::to_string(14 - i)));
    }
    part.records.push_back(text_record(-230, -100, "u?"));
    part.records.push_back(text_record(-230, -90, "p?"));
    part.records.push_back(text_record(0, 0, "g=7"));
    part.records.push_back(text_record(0, 0, "v=14"));
    return part;
}

// A grid of parts; the right pins of each part are wired to the left pins of
// the next one in its row, `split` of every 10 wires in two pieces with a dot.
PictureContent dense_page(int columns, int rows, int split) {
    PictureContent page;
    const int pitch_x = 120;
    const int pitch_y = 160;
    int ref = 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            std::int16_t x = static_cast<std::int16_t>(100 + c * pitch_x);
            std::int16_t y = static_cast<std::int16_t>(100 + r * pitch_y);
            page.records.push_back(
                part_record(x, y, static_cast<std::int16_t>(ref++ << 6), "u:DIP14"));
        }
    int wire = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c)
            for (int i = 0; i < 7; ++i) {
                std::int16_t x0 = static_cast<std::int16_t>(100 + c * pitch_x + 60);
                std::int16_t x1 = static_cast<std::int16_t>(100 + (c + 1) * pitch_x - 20);
                std::int16_t y = static_cast<std::int16_t>(100 + r * pitch_y + 20 * i);
                if (wire % 10 < split) {
                    std::int16_t mid = static_cast<std::int16_t>((x0 + x1) / 2);
                    page.records.push_back(line_record(x0, y, mid, y));
                    page.records.push_back(line_record(mid, y, x1, y));
                    page.records.push_back(dot_record(mid, y));
                } else {
                    page.records.push_back(line_record(x0, y, x1, y));
                }
                if (wire % 2 == 0) {
                    std::string label = std::to_string(wire);
                    label.insert(label.begin(), 'N');
                    page.records.push_back(
                        text_record(static_cast<std::int16_t>(x0 + 10), y, label));
                }
                ++wire;
            }
    return page;
}

class NullConsole : public platform::Console {
  public:
    void write(std::string_view) override {}
    std::optional<std::string> read_word() override { return "1"; }
    void wait_key() override {}
};

void run_page(benchmark::State& state, const PictureContent& page) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pavo-bench";
    std::filesystem::create_directories(dir / "lib");
    write_picture(dip14(), (dir / "lib" / "DIP14.pic").string());
    write_picture(page, (dir / "BENCH.pic").string());
    state.counters["elements"] = static_cast<double>(page.records.size());
    NullConsole console;
    platform::FixedClock clock;
    platform::Allocator allocator;
    platform::Platform platform{console, clock, allocator};
    for (auto _ : state) {
        int status =
            run_netlister(platform, {(dir / "bench").string(), "p", (dir / "lib").string()}).status;
        if (status != 0) state.SkipWithError("run failed");
    }
}

// 12 x 10 parts, 1680 pins: 1891 elements with 4 of 10 wires in pieces.
void BM_dense_page(benchmark::State& state) {
    run_page(state, dense_page(12, 10, 4));
}
BENCHMARK(BM_dense_page)->Unit(benchmark::kMillisecond);

// Fewer parts, every wire in two pieces through a dot.
void BM_wires_through_dots(benchmark::State& state) {
    run_page(state, dense_page(8, 9, 10));
}
BENCHMARK(BM_wires_through_dots)->Unit(benchmark::kMillisecond);

// Whole runs of the designs of designs.h, written once into a folder of
// their own and run there.
void run_design(benchmark::State& state, const bench::BenchDesign& design, const char* name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pavo-bench-" + std::string(name));
    fs::remove_all(dir);
    bench::write_design(design, dir.string());
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    for (auto _ : state) {
        platform::ScriptConsole console(design.answers);
        platform::FixedClock clock;
        platform::Allocator allocator;
        platform::Platform platform{console, clock, allocator};
        int status = run_netlister(platform, design.args).status;
        if (status != 0) state.SkipWithError("run failed");
    }
    fs::current_path(back);
    fs::remove_all(dir);
}

void BM_realistic_page(benchmark::State& state) {
    run_design(state, bench::realistic_design(1), "real1");
}
BENCHMARK(BM_realistic_page)->Unit(benchmark::kMillisecond);

void BM_realistic_99_pages(benchmark::State& state) {
    run_design(state, bench::realistic_design(99), "real99");
}
BENCHMARK(BM_realistic_99_pages)->Unit(benchmark::kMillisecond);

// 600 copies of a 250-pin part, no wire anywhere: 150,000 traces.
void BM_unwired_big_parts(benchmark::State& state) {
    run_design(state, bench::unwired_copies(600, 250), "unwired");
}
BENCHMARK(BM_unwired_big_parts)->Unit(benchmark::kMillisecond);

// 600 pins hanging from one wire through dots.
void BM_comb(benchmark::State& state) {
    run_design(state, bench::comb(600), "comb");
}
BENCHMARK(BM_comb)->Unit(benchmark::kMillisecond);

// 200 dots on one point of a long wire.
void BM_stacked_dots(benchmark::State& state) {
    run_design(state, bench::stacked_dots(200), "stack");
}
BENCHMARK(BM_stacked_dots)->Unit(benchmark::kMillisecond);

// Damaged small pages, one of each family that ran for seconds: 50 unwired copies of a 1200-pin
// part at one point (990 of them, 54 KB, still take minutes), a comb of 990 teeth through dots, and
// 262 dots at one point with lines spanning the coordinate range.
void BM_stacked_big_parts(benchmark::State& state) {
    run_design(state, bench::stacked_copies(50, 1200), "pile");
}
BENCHMARK(BM_stacked_big_parts)->Unit(benchmark::kMillisecond);

void BM_comb_990(benchmark::State& state) {
    run_design(state, bench::comb(990), "comb990");
}
BENCHMARK(BM_comb_990)->Unit(benchmark::kMillisecond);

void BM_stacked_dots_spanning(benchmark::State& state) {
    run_design(state, bench::stacked_dots_spanning(262, 10, 10), "span");
}
BENCHMARK(BM_stacked_dots_spanning)->Unit(benchmark::kMillisecond);

// 990 copies of a 1200-pin part at one point (54 KB): over 200 s before
// stacked copies were passed over as one.
void BM_stacked_big_parts_990(benchmark::State& state) {
    run_design(state, bench::stacked_copies(990, 1200), "pile990");
}
BENCHMARK(BM_stacked_big_parts_990)->Unit(benchmark::kMillisecond);

// 262 dots where long lines cross, 36 more spanning lines beside them.
void BM_crossing_dots(benchmark::State& state) {
    run_design(state, bench::crossing_dots(262, 18), "cross");
}
BENCHMARK(BM_crossing_dots)->Unit(benchmark::kMillisecond);

// 300 diagonal lines spanning the page and 200 resistors with labelled
// wires: the index once filed each line's box in every cell of its grid.
void BM_long_diagonal_lines(benchmark::State& state) {
    run_design(state, bench::long_diagonal_lines(300, 200), "diagonal");
}
BENCHMARK(BM_long_diagonal_lines)->Unit(benchmark::kMillisecond);

// Pages 1 to 32767 asked for in a folder of 3000 files, none of them a page.
void BM_missing_pages(benchmark::State& state) {
    run_design(state, bench::missing_pages(3000), "missing");
}
BENCHMARK(BM_missing_pages)->Unit(benchmark::kMillisecond);

// With PAVO_BIG_DESIGN=DIR, whole runs of the design that bigdesign.py wrote
// into DIR (its args.txt and stdin.txt), run in DIR itself as the program
// runs it without options (the design kept only as the outputs need it).
void BM_bigdesign_run(benchmark::State& state) {
    namespace fs = std::filesystem;
    const char* where = std::getenv("PAVO_BIG_DESIGN");
    if (!where) {
        state.SkipWithError("PAVO_BIG_DESIGN is not set (a folder written by bigdesign.py)");
        return;
    }
    auto read = [&](const char* name) {
        std::ifstream in(fs::path(where) / name);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    std::istringstream words(read("args.txt"));
    const std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};
    const std::string answers = read("stdin.txt");
    const fs::path back = fs::current_path();
    fs::current_path(where);
    for (auto _ : state) {
        platform::ScriptConsole console(answers);
        platform::FixedClock clock;
        platform::Allocator allocator;
        platform::Platform platform{console, clock, allocator};
        RunChoices plain;
        plain.detailed_design = false;
        if (run_netlister(platform, args, plain).status != 0) state.SkipWithError("run failed");
    }
    fs::current_path(back);
}
BENCHMARK(BM_bigdesign_run)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
