// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "index/slot_grid.h"
#include "library/library_tables.h"
#include "library/part_lookup.h"
#include "model/geometry.h"

namespace pavo {

struct PageLookup;

// What the library looked like when a pin layer was made; any load changes it.
struct LibrarySignature {
    int plist_count = -1;
    int lib_count = -1;
    int lib_high = -1;
    int conn_records = -1;
    int conn_header = -1;
    bool operator==(const LibrarySignature&) const = default;
};

// The placed pin of a bound instance, as the pin test sees it: the pin's
// widened box, or `usable` false when the pin can never touch a line.
struct PinBox {
    std::int16_t lib_slot = 0;
    std::int16_t x_lo = 0;
    std::int16_t x_hi = 0;
    std::int16_t y_lo = 0;
    std::int16_t y_hi = 0;
    bool usable = false;
};

// The pin boxes of a part's unit at one placement, in cells, so that the pin
// test of a large part reads only the pins near a line end. Shared by the
// instances whose pins those are.
struct PinCells {
    int x0 = 0;
    int y0 = 0;
    int shift = 0;
    int nx = 0;
    int ny = 0;
    std::vector<std::uint32_t> start;  // per cell, into `pins`
    std::vector<std::int32_t> pins;    // box numbers from the instance's first, ascending per cell
};

// The pins of one instance, cut from `PinLayer::boxes`.
struct InstancePins {
    bool cached = false;
    std::int16_t first_pin = 0;
    std::int16_t pin_slots = 0;
    Placement place;
    int orientation = 0;
    int begin = 0;
    int end = 0;
    // The instance's PinCells, or -1 (few pins: they are read one by one).
    int cells = -1;
};

// Which pins a PinCells holds: those of a unit at a placement.
struct PinCellsKey {
    std::int16_t first_pin = 0;
    std::int16_t pin_slots = 0;
    std::int16_t place_x = 0;
    std::int16_t place_y = 0;
    int orientation = 0;
    auto operator<=>(const PinCellsKey&) const = default;
};

// Which scan a pin layer serves; they read orientations and pins differently.
enum class PinUse : std::uint8_t {
    TRACE,    // the follower's pin test
    LOAD,     // the clean-up's lines along pins at dots
    CONNECT,  // the connector's search for the pin it sits on
};

// Pin boxes of the bound part instances of the page, for one scan. Instances whose pins cannot be
// known without binding them (or that would end the run when looked up) are `loose`: every query
// visits them.
struct PinLayer {
    PinUse use = PinUse::TRACE;
    LibrarySignature signature;
    unsigned bindings = 0;  // the library's count of bindings when last refreshed
    SlotGrid grid;
    std::vector<InstancePins> instances;
    std::vector<PinBox> boxes;
    std::vector<PinCells> cells;
    std::map<PinCellsKey, int> cells_of;
    // Instances and pins filed (see PageIndex::work).
    std::uint64_t work = 0;
    std::vector<std::int16_t> loose;
    std::vector<char> is_loose;
    // Unbound instances named GND, which the layer's scan passes over as long
    // as they stay so (only a look-up by another scan can change that).
    std::vector<std::int16_t> dormant;
    // The instance added last and where its grid entries begin: an instance
    // with the same pins at the same placement shares its boxes, and in the
    // next slot its entries too.
    int last_added = 0;
    std::size_t last_entries = 0;
};

// The library's state as far as pin look-ups can tell.
inline LibrarySignature library_signature(const LibraryTables& t) {
    const PlistEntry& conn = t.plist[CONN_ENTRY];
    return {t.plist_count, t.lib_count, t.lib_high, conn.words[0], conn.words[1]};
}
// Brings the layer up to date: made anew from every bound instance when the
// library has changed since it was made (true then), else instances bound
// since are moved out of the loose ones.
bool refresh_pin_layer(const PageLookup& lookup, PinLayer& layer);
// Moves instance e into the layer when it has been bound meanwhile.
void settle_instance(const PageLookup& lookup, PinLayer& layer, int e);
// After a visit of instance `last`: true when the library has changed since
// the layer was made (its pins may be stale); else the instance is settled.
bool pins_changed(const PageLookup& lookup, PinLayer& layer, int last);
// Instances with a pin box holding one of the segment's end points, and the
// loose instances; returns the work (see PageIndex::work).
std::size_t collect_pin_candidates(const PinLayer& layer, const Segment& s, SlotSet& out);
// The layer's pins of instance e when they are those of `range` at that
// placement and orientation and the library has not changed; else null.
const InstancePins* cached_pins(const PageLookup& lookup, const PinLayer& layer, int e,
                                const PinRange& range, const Placement& place, int orientation);
// The first of the cached pins whose box holds an end of the line, or -1;
// adds the pins it read to `work`.
int first_pin_touching(const PinLayer& layer, const InstancePins& pins, const Segment& line,
                       std::uint64_t& work);
// Does the pin box hold the point?
inline bool box_holds(const PinBox& b, std::int16_t x, std::int16_t y) {
    return x >= b.x_lo && x <= b.x_hi && y >= b.y_lo && y <= b.y_hi;
}

}  // namespace pavo
