// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace pavo {

// What the options before the three positional arguments ask for. With no
// option the run is the netlister's alone.
struct Options {
    bool quiet = false;
    bool strict = false;
    std::string kicad;                      // --kicad FILE
    std::string tedax;                      // --tedax FILE
    std::string json;                       // --json FILE
    std::string bom;                        // --bom FILE
    std::string parts;                      // --parts FILE (a TOML parts map)
    std::string svg;                        // --svg DIR
    std::string html;                       // --html FILE
    std::string lepton;                     // --lepton DIR
    std::string kicad_sch;                  // --kicad-sch DIR
    bool check = false;                     // --check
    std::string check_report;               // --check-report FILE
    std::vector<std::string> check_ignore;  // --check-ignore CODE[,CODE]
    std::string pages;                      // --pages A-B or --pages A, as given
    int first_page = 0;                     // --pages, read (0: the pages are asked)
    int last_page = 0;
    std::string output_dir;      // -o, --output-dir DIR
    std::string compare;         // --compare FILE (a board's netlist)
    std::string compare_report;  // --compare-report FILE

    // Does any option ask for checks (--check, --check-report)?
    bool checks_wanted() const { return check || !check_report.empty(); }
    // Does any output need the traced design in detail (pages, pins, members)?
    bool needs_design() const {
        return !kicad.empty() || !tedax.empty() || !json.empty() || !bom.empty() || !svg.empty() ||
               !html.empty() || !lepton.empty() || !kicad_sch.empty() || checks_wanted() ||
               !compare.empty();
    }
};

// The command line split into options and the netlister's arguments.
struct CommandLine {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    Options options;
    std::vector<std::string> arguments;  // the positional arguments
    std::string error;                   // with Action::error: what is wrong
};

// Parses the arguments after the program name. Options come anywhere
// before "--"; a line without any option is the netlister's as it is (but
// for a fourth argument, a usage error).
CommandLine parse_command_line(const std::vector<std::string>& args);
// The text of --help.
std::string help_text();

}  // namespace pavo
