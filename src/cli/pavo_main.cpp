#include "cli/pavo_main.h"

#include "app/pavo.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "pavo_version.h"
#include "platform/exit_status.h"

namespace pavo {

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
    const Options& options = line.options;
    platform::QuietConsole quiet(platform.console);
    platform::Platform run_platform{
        options.quiet ? static_cast<platform::Console&>(quiet) : platform.console, platform.clock,
        platform.allocator};
    design::Design none;
    OutputContext before{platform, options, none};
    if (!read_option_inputs(before)) return EXIT_USAGE;

    RunChoices choices;
    choices.detailed_design = options.needs_design();
    RunOutcome outcome = run_netlister(run_platform, line.arguments, choices);
    OutputContext ctx{platform, options, outcome.design, outcome.status};
    ctx.parts = std::move(before.parts);
    ctx.board = std::move(before.board);
    return write_requested_outputs(ctx);
}

}  // namespace pavo
