// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pavo {

struct PictureDump {
    // The file in the description's vocabulary: building it gives the same
    // bytes back (unused header bytes aside, which are shown as a comment).
    std::string text;
    bool damaged = false;
    // What is wrong with a damaged file, one finding after another.
    std::string problem;
};

// Dumps a picture file's bytes, reading them by the page reader's rules and
// showing as much of a damaged file as it holds.
PictureDump dump_picture(std::string_view bytes);

}  // namespace pavo
