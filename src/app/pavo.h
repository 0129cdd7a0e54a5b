#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace pavo {

// One whole run of the netlister with the arguments after the program name;
// returns the exit status.
int run_pavo(platform::Platform& platform, const std::vector<std::string>& args);

}  // namespace pavo
