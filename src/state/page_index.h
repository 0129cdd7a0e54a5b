#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/geometry.h"
#include "model/tables.h"

namespace pavo {

// A uniform grid of page slot numbers: each cell lists the slots of the
// elements whose point or box reaches into it. Positions outside the grid are
// taken to its edge cells, so a query never misses an element.
struct SlotGrid {
    int x0 = 0;
    int y0 = 0;
    int shift = 5;
    int nx = 1;
    int ny = 1;
    std::vector<std::vector<std::int16_t>> cells;
    // Cells holding anything, so that emptying the grid costs what it holds.
    std::vector<int> used;
    // Something was inserted beyond the grid's area (and so into its edge cells).
    bool spilled = false;
};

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

// The pins of one instance, cut from `PinLayer::boxes`.
struct InstancePins {
    bool cached = false;
    std::int16_t first_pin = 0;
    std::int16_t pin_slots = 0;
    Placement place;
    int orientation = 0;
    int begin = 0;
    int end = 0;
};

// Pin boxes of the bound part instances of the page for one way of reading
// the orientation. Instances whose pins cannot be known without binding them
// (or that would end the run when looked up) are `loose`: every query visits them.
struct PinLayer {
    bool word_orientation = true;
    LibrarySignature signature;
    SlotGrid grid;
    std::vector<InstancePins> instances;
    std::vector<PinBox> boxes;
    std::vector<std::int16_t> loose;
    std::vector<char> is_loose;
};

// The spatial index of the page, built after the page is loaded. Queries
// return candidate slots in ascending order; slots appended after the build
// are visited one by one after them.
struct PageIndex {
    // Off: every lookup is the plain scan of the table.
    bool enabled = true;
    bool built = false;
    int built_count = 0;
    SlotGrid named_points;  // texts (and an added label's second point), named elements
    SlotGrid line_ends;     // line end points and dots
    SlotGrid line_boxes;    // line boxes widened by the joining tolerance
    PinLayer trace_pins;    // orientation as the follower reads it
    PinLayer load_pins;     // orientation as the clean-up reads it
    // Candidate lists of the walks in progress (walks nest).
    std::deque<std::vector<std::int16_t>> buffers;
    std::size_t depth = 0;
};

}  // namespace pavo
