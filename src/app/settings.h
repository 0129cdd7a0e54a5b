// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace pavo {

// The run settings, fixed by the command line or the console dialogue.
struct Settings {
    std::string design_name;
    std::int16_t multi_page = 0;
    std::int16_t first_page = 1;
    std::int16_t last_page = 1;
    std::string library_path;
    std::int16_t no_pin_designators = 0;
    std::string net_file_name;
    std::string ref_file_name;
    float start_time = 0.0f;
    std::int16_t current_page = 0;
    std::string page_file_name;
    // Given by options: the page range that answers the page questions
    // (first 0: asked), and the folder the netlist and the reference list go
    // to ("": beside the root).
    std::int16_t given_first_page = 0;
    std::int16_t given_last_page = 0;
    std::string output_dir;
};

}  // namespace pavo
