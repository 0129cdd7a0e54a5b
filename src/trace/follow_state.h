// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/geometry.h"

namespace pavo {

constexpr int FOLLOW_STACK_WORDS = 200;
constexpr int FRAME_WORDS = 7;
constexpr int FOLLOW_LIMIT = 190;
constexpr int REPEAT_LIMIT = 12;
// Lines one trace may enter. Wiring that forms a tree enters each line once;
// lines lying inside one another can be entered along exponentially many
// paths, and such a trace ends like one that overflows the stack.
constexpr int BRANCH_LIMIT = 100000;

// The state of one trace, set up by the page pass and read after it.
struct FollowState {
    std::string start_pin;
    Segment current_line;
    std::int16_t current_line_index = 0;
    std::int16_t previous_line_index = 0;
    std::int16_t scan_index = 0;
    std::array<std::int16_t, FOLLOW_STACK_WORDS> follow_stack{};
    std::int16_t follow_top = 0;
    std::string terminal_item;
    std::string first_terminal;
    std::int16_t terminal_repeats = 0;
    std::int16_t net_named = 0;
    std::string net_name;
    // pic_array slot whose name `net_name` is (0 when it is no element's).
    int net_name_slot = 0;
    std::int16_t pins_found = 0;
    // A visit found a pin that is not the line followed (taken or not).
    bool pin_elsewhere = false;
    // Lines entered so far in this trace.
    int branches = 0;
};

// Sets up the state of a trace about to start from the current line: an
// empty stack, no line entered, nothing found or named yet.
inline void begin_trace(FollowState& f) {
    f.follow_top = 0;
    f.current_line_index = 0;
    f.previous_line_index = 0;
    f.pins_found = 0;
    f.pin_elsewhere = false;
    f.net_name.clear();
    f.net_name_slot = 0;
    f.net_named = 0;
    f.terminal_repeats = 0;
}

}  // namespace pavo
