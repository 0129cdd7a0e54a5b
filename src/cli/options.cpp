#include "cli/options.h"

#include <CLI/CLI.hpp>

#include "pavo_version.h"

namespace pavo {

namespace {

const char* const SYNOPSIS = "pavo [OPTIONS] <root> <p|n> <library path>";

struct Parser {
    CLI::App app{"PAVO schematic netlister", "pavo"};
    bool help = false;
    bool version = false;

    explicit Parser(Options& o) {
        app.prefix_command();
        app.set_help_flag();
        app.add_flag("-h,--help", help, "Show this help and exit");
        app.add_flag("-V,--version", version, "Show the version and exit");
        app.add_flag("-q,--quiet", o.quiet,
                     "No console text, except the questions when a person can answer them");
        app.add_flag("--strict", o.strict,
                     "Exit with status 4 when a page or part could not be read, a net lost "
                     "members to a limit, or a check found an error");
        app.add_option("--kicad", o.kicad, "Write a KiCad netlist")->type_name("FILE");
        app.add_option("--tedax", o.tedax, "Write a tEDAx netlist")->type_name("FILE");
        app.add_option("--json", o.json, "Write the traced design as JSON")->type_name("FILE");
        app.add_option("--bom", o.bom, "Write a parts list as CSV")->type_name("FILE");
        app.add_option("--parts", o.parts, "Read footprints, values and pads from a TOML map")
            ->type_name("FILE");
        app.add_option("--svg", o.svg, "Draw each page as an SVG file into DIR")->type_name("DIR");
        app.add_option("--html", o.html, "Write a self-contained viewer of all pages")
            ->type_name("FILE");
        app.add_option("--lepton", o.lepton, "Convert the drawing to Lepton EDA files in DIR")
            ->type_name("DIR");
        app.add_flag("--check", o.check, "Check the drawing and report findings on stderr");
        app.add_option("--check-report", o.check_report, "Also write the findings as JSON")
            ->type_name("FILE");
        app.add_option("--check-ignore", o.check_ignore, "Leave out findings of these codes")
            ->type_name("CODE[,CODE]")
            ->delimiter(',')
            ->allow_extra_args(false);
        CLI::Option* compare =
            app.add_option("--compare", o.compare,
                           "Compare the drawing with a board's netlist (IPC-D-356, KiCad "
                           "netlist or .kicad_pcb, tEDAx); exit status 5 when they differ")
                ->type_name("FILE");
        app.add_option("--compare-report", o.compare_report, "Also write the comparison as JSON")
            ->type_name("FILE")
            ->needs(compare);
    }
};

bool is_option_word(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    if (args.empty() || !is_option_word(args[0])) {
        line.arguments = args;
        return line;
    }
    Parser parser(line.options);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        parser.app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        line.action = CommandLine::Action::error;
        line.error = e.what();
        return line;
    }
    if (parser.help) {
        line.action = CommandLine::Action::help;
        return line;
    }
    if (parser.version) {
        line.action = CommandLine::Action::version;
        return line;
    }
    std::vector<std::string> rest = parser.app.remaining();
    if (!rest.empty() && rest[0] == "--") {
        rest.erase(rest.begin());
    } else if (!rest.empty() && is_option_word(rest[0])) {
        line.action = CommandLine::Action::error;
        line.error = "unknown option " + rest[0];
        return line;
    }
    line.arguments = std::move(rest);
    return line;
}

std::string help_text() {
    Options scratch;
    Parser parser(scratch);
    std::string text = parser.app.help();
    const std::string plain_usage = "Usage: pavo [OPTIONS]";
    if (std::size_t at = text.find(plain_usage); at != std::string::npos)
        text.replace(at, plain_usage.size(), std::string("Usage: ") + SYNOPSIS);
    text +=
        "\nWith fewer than two arguments PAVO asks for the root name, the pages, the library\n"
        "and the pin mode on the console. See pavo(1).\n"
        "\nExit status: 0 done, 1 an output file could not be written, 2 usage error or\n"
        "missing answer, 3 the run ended on a fatal condition, 4 --strict found a problem,\n"
        "5 --compare found differences, 255 the reference list could not be closed.\n";
    return text;
}

}  // namespace pavo
