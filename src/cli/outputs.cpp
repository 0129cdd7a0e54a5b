#include "cli/outputs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/problems.h"
#include "platform/atomic_file.h"
#include "platform/atomic_stream.h"
#include "platform/exit_status.h"

namespace pavo {

namespace {

// --strict: a finished run that could not read or keep everything fails.
int strict_status(OutputContext& ctx) {
    int problems = 0;
    for (const design::Problem& p : ctx.design.problems) {
        std::string where = p.file.empty() ? std::string() : p.file + ": ";
        tell(ctx, where + problem_words(p.kind) + " (\"" + p.message + "\")");
        ++problems;
    }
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

bool read_input_file(OutputContext& ctx, const std::string& path, const std::string& what,
                     std::string& text) {
    std::error_code ignored;
    const bool folder = std::filesystem::is_directory(path, ignored);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    if (in && !folder) read << in.rdbuf();
    if (!in || in.bad() || folder) {
        tell(ctx, "cannot read the " + what + " " + path);
        return false;
    }
    text = read.str();
    return true;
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
    run_checks(ctx);
    write_exports(ctx);
    compare_board(ctx);
    write_pictures(ctx);
    write_lepton(ctx);
    if (ctx.status != EXIT_OK) return ctx.status;
    if (ctx.failed) return EXIT_DISK;
    if (ctx.options.strict) {
        const int strict = strict_status(ctx);
        if (strict != EXIT_OK) return strict;
    }
    return ctx.different ? EXIT_DIFFERENT : EXIT_OK;
}

}  // namespace pavo
