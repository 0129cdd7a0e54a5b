// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "library/part_lookup.h"
#include "model/geometry.h"
#include "state/page_index.h"

namespace pavo {

struct Run;

// The library's state as far as pin look-ups can tell.
LibrarySignature library_signature(const Run& run);
// Brings the layer up to date: made anew from every bound instance when the
// library has changed since it was made (true then), else instances bound
// since are moved out of the loose ones.
bool refresh_pin_layer(Run& run, PinLayer& layer);
// Moves instance e into the layer when it has been bound meanwhile.
void settle_instance(Run& run, PinLayer& layer, int e);
// After a visit of instance `last`: true when the library has changed since
// the layer was made (its pins may be stale); else the instance is settled.
bool pins_changed(Run& run, PinLayer& layer, int last);
// Instances with a pin box holding one of the segment's end points, and the
// loose instances.
void collect_pin_candidates(const PinLayer& layer, const Segment& s, SlotSet& out);
// The layer's pins of instance e when they are those of `range` at that
// placement and orientation and the library has not changed; else null.
const InstancePins* cached_pins(const Run& run, const PinLayer& layer, int e, const PinRange& range,
                                const Placement& place, int orientation);
// The first of the cached pins whose box holds an end of the line, or -1.
int first_pin_touching(const PinLayer& layer, const InstancePins& pins, const Segment& line);
// Does the pin box hold the point?
inline bool box_holds(const PinBox& b, std::int16_t x, std::int16_t y) {
    return x >= b.x_lo && x <= b.x_hi && y >= b.y_lo && y <= b.y_hi;
}

}  // namespace pavo
