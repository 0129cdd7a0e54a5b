// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/shared_results.h"
#include "design/design.h"
#include "design/finding.h"
#include "design/parts_map.h"
#include "inputs/board.h"
#include "platform/output_folder.h"
#include "platform/platform.h"

namespace pavo {

// What the writers of the options share: the run's design and status, and
// what earlier steps found.
struct OutputContext {
    OutputContext(platform::Platform& platform, const Options& options, design::Design& design,
                  int status = 0)
        : platform(platform), options(options), design(design), status(status) {}

    platform::Platform& platform;
    const Options& options;
    design::Design& design;
    int status = 0;                               // the netlister's exit status
    design::PartsMap parts;                       // --parts, read before the run
    std::vector<design::Finding> findings;        // the checks' findings, while a step reads them
    int check_errors = 0;                         // how many of them are errors, for --strict
    board::Board board;                           // --compare, read before the run
    std::vector<design::Finding> board_findings;  // the comparison's, for the pictures
    bool different = false;                       // --compare found differences
    bool failed = false;                          // an output could not be written
    std::vector<std::string> written;             // the outputs put in place, in order
    // What --strict counts besides the run's problems and the check errors:
    // parts-map warnings and board exports that cannot serve.
    int export_problems = 0;
    SharedResults shared;  // what several outputs read (cli/shared_results.h)
};

// Did the netlister finish (its netlist and reference list written)?
inline bool run_finished(const OutputContext& ctx) {
    return ctx.status == 0 && !ctx.design.fatal.ended;
}

// Did the netlister get as far as a design (not a usage message, not out of
// memory before the first page)?
inline bool design_started(const OutputContext& ctx) {
    return !ctx.design.name.empty() || !ctx.design.pages.empty();
}

// A message of the options on standard error, "pavo: " first.
void tell(OutputContext& ctx, const std::string& message);
// Writes an output file whole or not at all ("-" is standard output; a
// device or FIFO is written in place); on failure says why (naming the file)
// and marks the run failed.
bool write_output(OutputContext& ctx, const std::string& path, const std::string& bytes);
// The same for a file that `write` produces on a stream as it goes (never
// held whole in memory).
bool write_output(OutputContext& ctx, const std::string& path,
                  const std::function<void(std::ostream&)>& write);

// An output folder written whole and swapped in (see platform::OutputFolder):
// open, add files, then commit; a failure at any step is said once (naming
// the folder) and marks the run failed, and the old folder stays.
class FolderOutput {
  public:
    FolderOutput(OutputContext& ctx, std::string option, std::string path);
    bool add(const std::string& relative, std::string_view bytes);
    bool commit();
    bool good() const { return good_; }

  private:
    void report();

    OutputContext& ctx_;
    std::string option_;
    std::string path_;
    platform::OutputFolder folder_;
    bool good_ = false;
};

// The steps, in order. Each does nothing unless its options ask for it.
// Reads the inputs that options name (the parts map) before the run; false
// when one is unusable (the reason said).
bool read_option_inputs(OutputContext& ctx);
// --check-ignore only with --check or --check-report, and only known codes;
// false (the reason said) otherwise.
bool check_options_usable(OutputContext& ctx);
void run_checks(OutputContext& ctx);       // --check, --check-report
void write_exports(OutputContext& ctx);    // --kicad, --tedax, --json, --bom
void write_pictures(OutputContext& ctx);   // --svg, --html
void write_lepton(OutputContext& ctx);     // --lepton
void write_kicad_sch(OutputContext& ctx);  // --kicad-sch
bool read_board_file(OutputContext& ctx);  // --compare, before the run
void compare_board(OutputContext& ctx);    // --compare, --compare-report

// Writes everything the options ask for after the run; returns the exit status.
int write_requested_outputs(OutputContext& ctx);

}  // namespace pavo
