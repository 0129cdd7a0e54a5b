// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace pavo {

// The pavo program: options, the netlister's run, and the outputs the
// options ask for. Returns the exit status.
int pavo_main(platform::Platform& platform, const std::vector<std::string>& args);

}  // namespace pavo
