// SPDX-License-Identifier: MIT
#pragma once

// Renders a manual page the way a user reads it: `man -l`, or groff's man
// macros when man is absent.

#include <filesystem>
#include <string>

#include "support/command.h"

namespace pavo::test {

struct ManRender {
    bool skipped = false;
    std::string why;  // when skipped: which tool is missing
    int status = -1;
    std::string text;  // the page as shown, overstriking removed
    std::string warnings;
};

inline ManRender render_man_page(const std::filesystem::path& page) {
    ManRender r;
    std::string command;
    if (have_program("man")) {
        command = "MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -P cat -l " +
                  shell_quote(page.string());
    } else if (have_program("groff")) {
        command = "groff -man -Tutf8 -ww -rLL=80n " + shell_quote(page.string());
    } else {
        r.skipped = true;
        r.why = "neither man nor groff is installed";
        return r;
    }
    // Bold and underlining reach a pipe as overstriking, which col takes out.
    if (have_program("col")) command += " | col -b";
    CommandResult c = run_command(command, page.parent_path());
    r.status = c.status;
    r.text = c.out;
    r.warnings = c.err;
    return r;
}

}  // namespace pavo::test
