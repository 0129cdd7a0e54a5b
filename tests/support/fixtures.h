// SPDX-License-Identifier: MIT
#pragma once

// The part fixtures of tests/fixtures/parts, compiled in: NAME_PART is the
// text of NAME.txt, in the picture-file text form (pictext/picture_text.h).
// Each file says what its part is; placed at (x, y), the part's library
// point (-246, -111) lands on (x, y).

namespace pavo::testing {

extern const char* const GATE_PART;            // pins 1 and 4, 'u?', power g=7
extern const char* const GATE2_PART;           // two gates in a package, pins 1a 2b 3y
extern const char* const QUAD_PART;            // four gates in a package, pins 1a 2b 3y
extern const char* const RESISTOR_PART;        // pins 1 and 2, 'r?', two body lines
extern const char* const RESISTOR_BOXED_PART;  // the same pins, the body a closed box
extern const char* const LED_PART;             // pins A and K, 'd?'
extern const char* const GROUND_PART;          // a ground symbol, no pins
extern const char* const BUNDLE_PART;          // two parallel wires, no pins
extern const char* const DRIVER_PART;          // input 7a, output 3y, power g=7 v=14
extern const char* const TAP_PART;             // input 14a, output 2y, power g=7 v=14
extern const char* const JUMPER_PART;          // pins 1 and 2, 'w?'

}  // namespace pavo::testing
