// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace pavo {

struct Run;

// Settles the run settings from the arguments after the program name, or
// asks for them when there are fewer than two. Prints the banner first.
void set_up_run(Run& run, const std::vector<std::string>& args);
// Asks for the first and final page until final >= first.
void ask_page_range(Run& run);
// Seconds of the day from the clock, in single precision.
float seconds_of_day(Run& run);
// The banner printed at the start of every run.
extern const char* const BANNER;

}  // namespace pavo
