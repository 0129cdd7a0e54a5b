// SPDX-License-Identifier: MIT
#include "cli/pavo_main.h"

#include <filesystem>

#include "app/pavo.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "pavo_version.h"
#include "platform/exit_status.h"

namespace pavo {

namespace {

// With -o DIR, every output named by a relative path goes into DIR (standard
// output, "-", stays where it is).
void place_outputs(Options& o) {
    if (o.output_dir.empty()) return;
    for (std::string* path :
         {&o.kicad, &o.tedax, &o.json, &o.bom, &o.svg, &o.html, &o.lepton, &o.check_report})
        if (!path->empty() && *path != "-" && std::filesystem::path(*path).is_relative())
            *path = (std::filesystem::path(o.output_dir) / *path).string();
}

// -o DIR: made when it does not exist, as --svg DIR is (its parent must).
bool make_output_dir(OutputContext& ctx) {
    const std::string& dir = ctx.options.output_dir;
    if (dir.empty()) return true;
    std::error_code error;
    std::filesystem::create_directory(dir, error);
    if (!error && std::filesystem::is_directory(dir, error)) return true;
    tell(ctx, "-o: cannot make the folder " + dir + ": " +
                  (error ? error.message() : std::string("a file of that name is in the way")));
    return false;
}

}  // namespace

int pavo_main(platform::Platform& platform, const std::vector<std::string>& args) {
    CommandLine line = parse_command_line(args);
    switch (line.action) {
        case CommandLine::Action::help:
            platform.console.write(help_text());
            platform.console.flush();
            return EXIT_OK;
        case CommandLine::Action::version:
            platform.console.write("pavo " PAVO_VERSION "\n");
            platform.console.flush();
            return EXIT_OK;
        case CommandLine::Action::error:
            platform.console.note("pavo: " + line.error +
                                  "\nTry 'pavo --help' for more information.\n");
            return EXIT_USAGE;
        case CommandLine::Action::run:
            break;
    }
    place_outputs(line.options);
    const Options& options = line.options;
    platform::QuietConsole quiet(platform.console);
    platform::Platform run_platform{
        options.quiet ? static_cast<platform::Console&>(quiet) : platform.console, platform.clock,
        platform.allocator};
    design::Design none;
    OutputContext before{platform, options, none};
    if (!check_options_usable(before) || !read_option_inputs(before)) return EXIT_USAGE;
    if (!make_output_dir(before)) return EXIT_DISK;

    RunChoices choices;
    choices.detailed_design = options.needs_design();
    GivenSettings given{options.first_page, options.last_page, options.output_dir};
    RunOutcome outcome = run_netlister(run_platform, line.arguments, choices, given);
    OutputContext ctx{platform, options, outcome.design, outcome.status};
    ctx.parts = std::move(before.parts);
    ctx.board = std::move(before.board);
    return write_requested_outputs(ctx);
}

}  // namespace pavo
