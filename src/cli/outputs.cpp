// SPDX-License-Identifier: MIT
#include "cli/outputs.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "cli/run_report.h"
#include "platform/atomic_file.h"
#include "platform/atomic_stream.h"
#include "platform/exit_status.h"

namespace pavo {

namespace {

// --strict: a finished run that could not read or keep everything fails.
int strict_status(OutputContext& ctx) {
    // Each problem has been named by report_run.
    const int problems = static_cast<int>(ctx.design.problems.size());
    const int errors = ctx.check_errors;
    const int exports = ctx.export_problems;
    if (problems + errors + exports == 0) return EXIT_OK;
    std::string count = std::to_string(problems) + (problems == 1 ? " problem" : " problems");
    if (exports > 0)
        count += ", " + std::to_string(exports) +
                 (exports == 1 ? " export problem" : " export problems");
    if (errors > 0)
        count +=
            " and " + std::to_string(errors) + (errors == 1 ? " check error" : " check errors");
    tell(ctx, "--strict: " + count + ", exit status 4");
    return EXIT_STRICT;
}

}  // namespace

void tell(OutputContext& ctx, const std::string& message) {
    ctx.platform.console.note("pavo: " + message + "\n");
}

namespace {

// Notes an output written, or says why it was not.
bool note_output(OutputContext& ctx, const std::string& path, bool written,
                 const std::string& error) {
    if (written) {
        ctx.written.push_back(path);
        return true;
    }
    tell(ctx, "cannot write " + path + ": " + error);
    ctx.failed = true;
    return false;
}

}  // namespace

bool write_output(OutputContext& ctx, const std::string& path, const std::string& bytes) {
    std::string error;
    const bool written = platform::write_file_atomically(path, bytes, error);
    return note_output(ctx, path, written, error);
}

bool write_output(OutputContext& ctx, const std::string& path,
                  const std::function<void(std::ostream&)>& write) {
    std::string error;
    const bool written = platform::write_stream_atomically(path, write, error);
    return note_output(ctx, path, written, error);
}

FolderOutput::FolderOutput(OutputContext& ctx, std::string option, std::string path)
    : ctx_(ctx), option_(std::move(option)), path_(std::move(path)) {
    good_ = folder_.open(path_);
    if (!good_) report();
}

bool FolderOutput::add(const std::string& relative, std::string_view bytes) {
    if (!good_) return false;
    good_ = folder_.write_file(relative, bytes);
    if (!good_) report();
    return good_;
}

bool FolderOutput::commit() {
    if (!good_) return false;
    good_ = folder_.commit();
    if (good_)
        ctx_.written.push_back(path_);
    else
        report();
    return good_;
}

void FolderOutput::report() {
    folder_.discard();
    tell(ctx_, option_ + ": cannot write the folder " + path_ + ": " + folder_.error());
    ctx_.failed = true;
}

namespace {

// Every output the options name, in the order they are written.
std::vector<std::string> requested_outputs(const Options& o) {
    std::vector<std::string> all;
    for (const std::string* path : {&o.check_report, &o.kicad, &o.tedax, &o.bom, &o.json,
                                    &o.compare_report, &o.svg, &o.html, &o.lepton})
        if (!path->empty()) all.push_back(*path);
    return all;
}

std::string listed(const std::vector<std::string>& paths) {
    if (paths.empty()) return "none";
    std::string text;
    for (const std::string& p : paths)
        text += (text.empty() ? "" : ", ") + (p == "-" ? "standard output" : p);
    return text;
}

// After a failure part-way, which outputs are new and which are not.
void tell_what_was_written(OutputContext& ctx) {
    std::vector<std::string> missing;
    for (const std::string& path : requested_outputs(ctx.options))
        if (std::find(ctx.written.begin(), ctx.written.end(), path) == ctx.written.end())
            missing.push_back(path);
    tell(ctx, "outputs written: " + listed(ctx.written) + "; not written: " + listed(missing));
}

// A step of the outputs, and what it reads of the shared results when its
// options ask for it (SHARED_* bits).
struct Step {
    void (*run)(OutputContext&);
    unsigned (*reads)(const Options&);
};

// The steps, in order.
const Step STEPS[] = {
    {report_run, [](const Options&) { return 0u; }},
    {run_checks,
     [](const Options& o) {
         return o.checks_wanted() ? SHARED_VIEWS | SHARED_NETS | SHARED_FINDINGS : 0u;
     }},
    {write_exports,
     [](const Options& o) {
         return o.kicad.empty() && o.tedax.empty() && o.bom.empty() && o.json.empty()
                    ? 0u
                    : SHARED_BOARD;
     }},
    {compare_board, [](const Options& o) { return o.compare.empty() ? 0u : SHARED_BOARD; }},
    {write_pictures,
     [](const Options& o) {
         return o.svg.empty() && o.html.empty() ? 0u : SHARED_VIEWS | SHARED_FINDINGS;
     }},
    {write_lepton,
     [](const Options& o) { return o.lepton.empty() ? 0u : SHARED_VIEWS | SHARED_NETS; }},
    {write_kicad_sch,
     [](const Options& o) {
         return o.kicad_sch.empty() ? 0u : SHARED_VIEWS | SHARED_NETS | SHARED_BOARD;
     }},
};

// Runs a step; one that runs out of memory leaves its outputs unwritten
// (each is whole or untouched) and the next steps go on. Then drops the
// shared results that no later step reads.
void run_step(OutputContext& ctx, std::size_t step) {
    try {
        STEPS[step].run(ctx);
    } catch (const std::bad_alloc&) {
        ctx.failed = true;
        tell(ctx, "not enough memory for an output");
    }
    unsigned later = 0;
    for (std::size_t s = step + 1; s < std::size(STEPS); ++s) later |= STEPS[s].reads(ctx.options);
    drop_shared(ctx, later);
}

}  // namespace

int write_requested_outputs(OutputContext& ctx) {
    for (std::size_t step = 0; step < std::size(STEPS); ++step) run_step(ctx, step);
    if (ctx.failed) tell_what_was_written(ctx);
    if (ctx.status != EXIT_OK) return ctx.status;
    if (ctx.failed) return EXIT_DISK;
    if (ctx.options.strict) {
        const int strict = strict_status(ctx);
        if (strict != EXIT_OK) return strict;
    }
    return ctx.different ? EXIT_DIFFERENT : EXIT_OK;
}

}  // namespace pavo
