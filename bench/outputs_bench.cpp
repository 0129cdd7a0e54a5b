// SPDX-License-Identifier: MIT
// Each output's writer on a big design, the design traced once outside the
// timing: the board view with the KiCad and tEDAx netlists and the parts
// list, the JSON, the Lepton conversion, the checks with their report. By
// default the design is 20 realistic pages (tests/support/bench_designs.h); with
// PAVO_BIG_DESIGN=DIR, the design that bigdesign.py wrote into DIR:
//   python3 bigdesign.py /tmp/d99 --pages 99 --fill 1.0 --seed 3
//   PAVO_BIG_DESIGN=/tmp/d99 build/bench/bench/pavo_bench --benchmark_filter=output
// Whole processes, as a user runs them: bench/output_table.py.
//
// The pin grouping of the schematic conversions on pages of 20,000 to
// 160,000 pins (stacked parts, every pin on one of a few wires): linear, so
// the time per pin stays the same as the pages grow.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/pavo.h"
#include "checks/checks.h"
#include "checks/report.h"
#include "export/board/board_netlist.h"
#include "export/board/bom_csv.h"
#include "export/board/design_json.h"
#include "export/board/kicad_netlist.h"
#include "export/board/tedax_netlist.h"
#include "export/lepton/lepton.h"
#include "export/schematic_wiring.h"
#include "support/bench_designs.h"

namespace {

using namespace pavo;
namespace fs = std::filesystem;

design::Design trace_in(const fs::path& dir, const std::vector<std::string>& args,
                        const std::string& answers, const RunChoices& choices = {}) {
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    platform::ScriptConsole console(answers);
    platform::FixedClock clock;
    platform::Allocator allocator;
    platform::Platform platform{console, clock, allocator};
    design::Design d = run_netlister(platform, args, choices).design;
    fs::current_path(back);
    return d;
}

// The big design's folder, arguments and answers: PAVO_BIG_DESIGN's, else
// 20 realistic pages written once into a temporary folder.
struct BigRun {
    fs::path dir;
    std::vector<std::string> args;
    std::string answers;
};

const BigRun& big_run() {
    static std::unique_ptr<BigRun> big;
    if (big) return *big;
    big = std::make_unique<BigRun>();
    if (const char* where = std::getenv("PAVO_BIG_DESIGN")) {
        auto read = [&](const char* name) {
            std::ifstream in(fs::path(where) / name);
            return std::string((std::istreambuf_iterator<char>(in)), {});
        };
        std::istringstream words(read("args.txt"));
        big->dir = where;
        big->args = {std::istream_iterator<std::string>(words), {}};
        big->answers = read("stdin.txt");
    } else {
        big->dir = fs::temp_directory_path() / "pavo-outputs-bench";
        fs::create_directories(big->dir);
        const bench::BenchDesign generated = bench::realistic_design(20);
        bench::write_design(generated, big->dir.string());
        big->args = generated.args;
        big->answers = generated.answers;
    }
    return *big;
}

const design::Design& big_design() {
    static std::unique_ptr<design::Design> big;
    if (big) return *big;
    const BigRun& run = big_run();
    big = std::make_unique<design::Design>(trace_in(run.dir, run.args, run.answers));
    return *big;
}

// Whole runs of the big design, the design kept as the netlist needs it
// (argument 0) and recorded in detail for the outputs (1), then freed: the
// ratio of the two is what recording the design costs.
void BM_record_design(benchmark::State& state) {
    const BigRun& run = big_run();
    RunChoices choices;
    choices.detailed_design = state.range(0) != 0;
    std::size_t pins = 0;
    for (auto _ : state) pins = trace_in(run.dir, run.args, run.answers, choices).pins.size();
    state.counters["pins"] = static_cast<double>(pins);
}
BENCHMARK(BM_record_design)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void count(benchmark::State& state, std::size_t bytes) {
    state.counters["pages"] = static_cast<double>(big_design().pages.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_output_board_netlists(benchmark::State& state) {
    const design::Design& d = big_design();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const BoardNetlist board = board_netlist(d, {});
        std::ostringstream kicad, tedax, bom;
        write_kicad_netlist(d, board, kicad);
        write_tedax_netlist(d, board, tedax);
        write_bom_csv(board, bom);
        bytes = kicad.str().size() + tedax.str().size() + bom.str().size();
    }
    count(state, bytes);
}
BENCHMARK(BM_output_board_netlists)->Unit(benchmark::kMillisecond);

// Counts the bytes a writer streams, without keeping them.
class CountingBuffer : public std::streambuf {
  public:
    std::size_t bytes = 0;

  protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type ch) override {
        ++bytes;
        return ch;
    }
};

void BM_output_json(benchmark::State& state) {
    const design::Design& d = big_design();
    const BoardNetlist board = board_netlist(d, {});
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer counted;
        std::ostream out(&counted);
        write_design_json(d, board, out);
        bytes = counted.bytes;
    }
    count(state, bytes);
}
BENCHMARK(BM_output_json)->Unit(benchmark::kMillisecond);

void BM_output_lepton(benchmark::State& state) {
    const design::Design& d = big_design();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const LeptonConversion conversion = convert_to_lepton(d);
        bytes = 0;
        for (const LeptonFile& f : conversion.files) bytes += f.text.size();
    }
    count(state, bytes);
}
BENCHMARK(BM_output_lepton)->Unit(benchmark::kMillisecond);

void BM_output_checks(benchmark::State& state) {
    const design::Design& d = big_design();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<design::Finding> findings = checks::check_design(d);
        CountingBuffer counted;
        std::ostream out(&counted);
        checks::write_report_json(d, findings, out);
        bytes = counted.bytes;
    }
    count(state, bytes);
}
BENCHMARK(BM_output_checks)->Unit(benchmark::kMillisecond);

// `pins` pins on one page: parts of 40 pins stacked in columns of 25 pins
// apart, every pin's end on a vertical wire of its column, so that each wire
// joins hundreds of pins and many pins share a point.
void BM_pin_grouping(benchmark::State& state) {
    const int pins = static_cast<int>(state.range(0));
    std::vector<wiring::PagePin> page_pins;
    std::vector<wiring::Wire> wires;
    const int columns = 50;
    for (int c = 0; c < columns; ++c) wires.push_back({{c * 100, 0}, {c * 100, 30000}, 1, {}});
    for (int i = 0; i < pins; ++i) {
        wiring::PagePin p;
        p.pin = i;
        p.active = {(i % columns) * 100, 10 + (i / columns) % 2000 * 10};
        p.inner = {p.active.x + 10, p.active.y};
        page_pins.push_back(p);
    }
    for (auto _ : state) benchmark::DoNotOptimize(wiring::groups(wires, page_pins).data());
    state.counters["pins"] = pins;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * pins);  // pins a second
}
BENCHMARK(BM_pin_grouping)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
