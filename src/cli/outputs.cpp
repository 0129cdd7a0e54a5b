#include "cli/outputs.h"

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
    int errors = 0;
    for (const design::Finding& f : ctx.findings)
        if (f.severity == design::Severity::error) ++errors;
    if (problems + errors == 0) return EXIT_OK;
    std::string count = std::to_string(problems) + (problems == 1 ? " problem" : " problems");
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

bool write_output(OutputContext& ctx, const std::string& path, const std::string& bytes) {
    std::string error;
    if (platform::write_file_atomically(path, bytes, error)) return true;
    tell(ctx, "cannot write " + path + ": " + error);
    ctx.failed = true;
    return false;
}

bool write_output(OutputContext& ctx, const std::string& path,
                  const std::function<void(std::ostream&)>& write) {
    std::string error;
    if (platform::write_stream_atomically(path, write, error)) return true;
    tell(ctx, "cannot write " + path + ": " + error);
    ctx.failed = true;
    return false;
}

bool make_output_folder(OutputContext& ctx, const std::string& path) {
    std::string error;
    if (platform::make_directories(path, error)) return true;
    tell(ctx, "cannot make the folder " + path + ": " + error);
    ctx.failed = true;
    return false;
}

int write_requested_outputs(OutputContext& ctx) {
    report_run(ctx);
    run_checks(ctx);
    write_exports(ctx);
    write_pictures(ctx);
    write_lepton(ctx);
    if (ctx.status != EXIT_OK) return ctx.status;
    if (ctx.failed) return EXIT_DISK;
    if (ctx.options.strict) return strict_status(ctx);
    return EXIT_OK;
}

}  // namespace pavo
