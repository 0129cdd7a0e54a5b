// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pavo {

struct PartLibrary;
struct Tracer;

// Finds what the "CONN" instance at pic slot e is attached to and its text,
// which it takes off the page to make the start item "<text>,".
void attach_connector(Tracer& tracer, int e);
// 1 or 2 when the left or right probe of a connector at (cx, cy) lies on a
// pin of part instance b, else 0.
int connector_on_part(PartLibrary& parts, std::int16_t cx, std::int16_t cy, int b);

}  // namespace pavo
