// SPDX-License-Identifier: MIT
#include "app/setup.h"

#include "app/answers.h"
#include "app/run.h"
#include "app/table_setup.h"
#include "model/strings.h"

namespace pavo {

const char* const BANNER =
    "***********************************************\n"
    "* PAVO V2.8   schematic netlister             *\n"
    "***********************************************\n"
    "\n";

namespace {

[[noreturn]] void usage(Run& run) {
    run.record.design.fatal.message =
        "Incorrect command line format: the arguments are <filename> <pinmode> <library "
        "path>, p or n for <pinmode>";
    run.console.say("Incorrect command line format\n");
    run.console.say("Correct usage for one file netlist is:\n");
    run.console.say("pavo <filename> <pinmode> <library path>\n");
    run.console.say("Use p or n for <pinmode> (see manual)\n");
    run.console.end(EXIT_USAGE);
}

// Removes a final "P" with one or two digits; true when the name was cut.
bool cut_page_suffix(std::string& name) {
    std::size_t n = name.size();
    bool cut = false;
    if (n >= 2 && name[n - 2] == 'P' && is_digit_ascii(name[n - 1])) {
        name.resize(n - 2);
        cut = true;
    }
    // "P" and two digits: tested on the name as it came, so a name that
    // lost "P<digit>" above is not cut a second time.
    if (n >= 3 && name.size() == n && name[n - 3] == 'P' && is_digit_ascii(name[n - 2]) &&
        is_digit_ascii(name[n - 1])) {
        name.resize(n - 3);
        cut = true;
    }
    return cut;
}

void set_output_names(Settings& s) {
    std::string base = s.design_name;
    if (!s.output_dir.empty()) {
        // The root's last component, in the folder that was asked for.
        const std::size_t cut = base.find_last_of("/\\");
        if (cut != std::string::npos) base.erase(0, cut + 1);
        base = s.output_dir + "/" + base;
    }
    s.net_file_name = base + ".net";
    s.ref_file_name = base + ".ref";
}

void command_line_mode(Run& run, const std::vector<std::string>& args) {
    Settings& s = run.settings;
    s.multi_page = 0;
    s.first_page = s.last_page = 1;
    s.design_name = args[0];
    to_upper_ascii(s.design_name);
    if (cut_page_suffix(s.design_name)) {
        ask_page_range(run);
        s.multi_page = 1;
    }
    const std::string& mode = args[1];
    if (!mode.empty() && mode[0] == 'p') {
        s.no_pin_designators = 0;
    } else if (!mode.empty() && mode[0] == 'n') {
        s.no_pin_designators = 1;
    } else {
        usage(run);
    }
    std::string path = args.size() >= 3 ? args[2] : std::string();
    if (path.empty()) usage(run);
    // A newline ends the path (after the emptiness test, as the argument is given).
    std::size_t newline = path.find('\n');
    if (newline != std::string::npos) path.resize(newline);
    s.library_path = path + "\\";
    set_output_names(s);
}

void interactive_mode(Run& run) {
    Settings& s = run.settings;
    s.multi_page = 1;
    run.console.ask("Enter drawing root name:");
    s.design_name = ask_word(run);
    ask_page_range(run);
    run.console.ask("Enter local library pathname:");
    s.library_path = ask_word(run) + "\\";
    set_output_names(s);
    for (;;) {
        run.console.ask("Enter \"p\" for listing with pin designators\n");
        run.console.ask("      or \"n\" for no designators:");
        std::string answer = ask_word(run);
        if (!answer.empty() && answer[0] == 'p') {
            s.no_pin_designators = 0;
            break;
        }
        if (!answer.empty() && answer[0] == 'n') {
            s.no_pin_designators = 1;
            break;
        }
    }
}

}  // namespace

void ask_page_range(Run& run) {
    Settings& s = run.settings;
    if (s.given_first_page > 0) {
        // The questions are put as ever; the options answer them.
        run.console.ask("Enter first drawing page:");
        run.console.ask("Enter final drawing page:");
        s.first_page = s.given_first_page;
        s.last_page = s.given_last_page;
        return;
    }
    do {
        run.console.ask("Enter first drawing page:");
        s.first_page = ask_number(run);
        run.console.ask("Enter final drawing page:");
        s.last_page = ask_number(run);
    } while (s.last_page < s.first_page);
}

float seconds_of_day(Run& run) {
    platform::ClockReading r = run.platform.clock.now();
    int whole = (r.hour * 60 + r.minute) * 60 + r.second;
    return static_cast<float>(whole) + static_cast<float>(r.hundredths) * 0.01f;
}

void set_up_run(Run& run, const std::vector<std::string>& args) {
    allocate_tables(run.page, run.tables, run.platform.allocator, run.console);
    run.console.say(BANNER);
    if (args.size() >= 2) {
        command_line_mode(run, args);
    } else {
        interactive_mode(run);
    }
    run.settings.start_time = seconds_of_day(run);
}

}  // namespace pavo
