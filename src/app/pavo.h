#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace pavo {

// One whole run of the netlister with the arguments after the program name;
// returns the exit status.
int run_pavo(platform::Platform& platform, const std::vector<std::string>& args);
// The same run with the page index switched on or off: with it off every
// lookup is the plain scan of the page table. Both give the same results.
int run_pavo(platform::Platform& platform, const std::vector<std::string>& args,
             bool use_page_index);

}  // namespace pavo
