// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include "pavo_version.h"

namespace pavo {

namespace {

const char* const SYNOPSIS = "pavo [OPTIONS] <root> <p|n> <library path> [OPTIONS]";

// The netlister takes at most three positional arguments.
constexpr std::size_t MAX_ARGUMENTS = 3;

struct Parser {
    CLI::App app{"PAVO schematic netlister", "pavo"};
    bool help = false;
    bool version = false;
    std::vector<std::string> arguments;

    explicit Parser(Options& o) {
        app.set_help_flag();
        app.get_formatter()->column_width(26);
        app.add_flag("-h,--help", help, "Show this help and exit");
        app.add_flag("-V,--version", version, "Show the version and exit");
        app.add_flag("-q,--quiet", o.quiet, "No console chatter (errors still go to stderr)");
        app.add_flag("--strict", o.strict,
                     "Exit 4 when pages or parts could not be read,\n"
                     "nets lost members, --check found an error, the\n"
                     "parts map warns or parts lack a footprint");
        file_option("--kicad", o.kicad, "Write a KiCad netlist", "FILE");
        file_option("--tedax", o.tedax, "Write a tEDAx netlist", "FILE");
        file_option("--json", o.json, "Write the traced design as JSON", "FILE");
        file_option("--bom", o.bom, "Write a parts list as CSV", "FILE");
        file_option("--parts", o.parts, "Read footprints, values, pads (TOML)", "FILE");
        file_option("--svg", o.svg, "Draw each page as SVG into DIR", "DIR");
        file_option("--html", o.html, "Write a viewer of all pages", "FILE");
        file_option("--lepton", o.lepton, "Convert to Lepton EDA files in DIR", "DIR");
        file_option("--kicad-sch", o.kicad_sch, "Convert to a KiCad 9 project in DIR", "DIR");
        app.add_flag("--check", o.check, "Check the drawing; findings on stderr");
        file_option("--check-report", o.check_report, "Also write the findings as JSON", "FILE");
        app.add_option("--check-ignore", o.check_ignore, "Leave out findings of these codes")
            ->type_name("CODE[,CODE]")
            ->delimiter(',')
            ->allow_extra_args(false);
        file_option("--pages", o.pages, "Read pages A to B (or page A): no page questions", "A-B");
        file_option("-o,--output-dir", o.output_dir, "Write every output into DIR", "DIR");
        file_option("--compare", o.compare, "Compare with a board's netlist; 6 if different",
                    "FILE");
        file_option("--compare-report", o.compare_report, "Also write the comparison as JSON",
                    "FILE");
        app.add_option("arguments", arguments)->expected(0, -1)->group("");
    }

    CLI::Option* file_option(const char* name, std::string& value, const char* what,
                             const char* type) {
        return app.add_option(name, value, what)->type_name(type);
    }
};

bool is_option_word(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

// An option's value must name something: the first option given an empty
// one, or null.
const CLI::Option* option_with_empty_value(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || option->get_items_expected_max() == 0) continue;
        for (const std::string& value : option->results())
            if (value.empty()) return option;
    }
    return nullptr;
}

// "A-B" or "A", 1 <= A <= B <= 32767; false when it is not.
bool read_page_range(const std::string& text, int& first, int& last) {
    const auto number = [](const std::string& digits, int& value) {
        if (digits.empty() || digits.size() > 5) return false;
        value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return value >= 1 && value <= 32767;
    };
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!number(text, first)) return false;
        last = first;
        return true;
    }
    return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last) &&
           first <= last;
}

CommandLine usage_error(std::string message) {
    CommandLine line;
    line.action = CommandLine::Action::error;
    line.error = std::move(message);
    return line;
}

// A fourth positional argument is not the netlister's.
CommandLine check_argument_count(CommandLine line) {
    if (line.arguments.size() <= MAX_ARGUMENTS) return line;
    return usage_error("one argument too many: " + line.arguments[MAX_ARGUMENTS] +
                       " (the arguments are <root> <p|n> <library path>)");
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    bool any_option = false;
    for (const std::string& word : args) any_option = any_option || is_option_word(word);
    if (!any_option) {
        // The netlister's own line, as it always was.
        line.arguments = args;
        return check_argument_count(std::move(line));
    }
    for (const std::string& word : args) {
        if (word == "--") break;
        // "--json=" would take the next word as its value.
        if (word.size() > 3 && word.rfind("--", 0) == 0 && word.back() == '=')
            return usage_error("option " + word.substr(0, word.size() - 1) +
                               ": an empty value names nothing");
    }
    Parser parser(line.options);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        parser.app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        // Name the first word that was not understood.
        for (const std::string& word : parser.app.remaining())
            if (is_option_word(word)) return usage_error("unknown option " + word);
        return usage_error("not understood: " + parser.app.remaining().front());
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    if (const CLI::Option* empty = option_with_empty_value(parser.app))
        return usage_error("option " + empty->get_name() + ": an empty value names nothing");
    if (!line.options.pages.empty() &&
        !read_page_range(line.options.pages, line.options.first_page, line.options.last_page))
        return usage_error("option --pages: " + line.options.pages +
                           " is no page range (A-B or A, 1 <= A <= B <= 32767)");
    if (!line.options.compare_report.empty() && line.options.compare.empty())
        return usage_error("option --compare-report: it reports the comparison of --compare FILE");
    if (parser.help) {
        line.action = CommandLine::Action::help;
        return line;
    }
    if (parser.version) {
        line.action = CommandLine::Action::version;
        return line;
    }
    line.arguments = std::move(parser.arguments);
    return check_argument_count(std::move(line));
}

std::string help_text() {
    Options scratch;
    Parser parser(scratch);
    std::string text = parser.app.help();
    // The usage line and the arguments are said in words here.
    if (std::size_t at = text.find("Options:"); at != std::string::npos)
        text =
            std::string("PAVO schematic netlister\nUsage: ") + SYNOPSIS + "\n\n" + text.substr(at);
    if (std::size_t at = text.find("CODE[,CODE] ..."); at != std::string::npos)
        text.replace(at, 15, "CODE[,CODE]");
    while (text.size() > 1 && text.back() == '\n' && text[text.size() - 2] == '\n') text.pop_back();
    text +=
        "\nArguments:\n"
        "  <root>          the drawing's root name; ROOTp1 names the pages ROOTp1.pic,\n"
        "                  ROOTp2.pic, ...\n"
        "  <p|n>           p: pins listed with their pin designators; n: without\n"
        "  <library path>  the part library directory\n"
        "\nOptions may come before or after the arguments; -- ends them (for a root\n"
        "that begins with -). With fewer than two arguments PAVO asks for the root\n"
        "name, the pages, the library and the pin mode on the console. See pavo(1).\n"
        "\n--check reports its findings; only with --strict do they change the exit\n"
        "status.\n"
        "\nExit status: 0 done, 1 an output file could not be written, 2 usage error or\n"
        "missing answer, 3 the run ended on a fatal condition, 4 --strict found a\n"
        "problem, 5 no page could be read (nothing written), 6 --compare found\n"
        "differences, 255 the reference list could not be closed.\n";
    return text;
}

}  // namespace pavo
