#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/geometry.h"
#include "model/tables.h"

namespace pavo {

// One slot inserted into one cell.
struct CellEntry {
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::int16_t slot = 0;
};

// A uniform grid of page slot numbers: each cell lists the slots of the
// elements whose point or box reaches into it. Positions outside the grid are
// taken to its edge cells, so a query never misses an element.
//
// Every insert is kept in `entries`; a query packs them into one array
// (`start` and `packed`, cell by cell). Entries inserted after a packing are
// read one by one by each query until queries have read about as many as
// packing again costs: then everything is packed again.
struct SlotGrid {
    int x0 = 0;
    int y0 = 0;
    int shift = 5;
    int nx = 1;
    int ny = 1;
    std::vector<CellEntry> entries;
    mutable std::vector<std::uint32_t> start;
    mutable std::vector<std::int16_t> packed;
    // How many of `entries` the packed array holds; -1 before the first packing.
    mutable std::ptrdiff_t packed_count = -1;
    // Late entries read by queries since the last packing.
    mutable std::size_t late_reads = 0;
    // Something was inserted beyond the grid's area (and so into its edge cells).
    bool spilled = false;
};

// A set of page slots, read in ascending order. Only the words between the
// lowest and the highest slot added are cleared and read.
struct SlotSet {
    static constexpr int WORDS = (PIC_SLOTS + 63) / 64;
    std::array<std::uint64_t, WORDS> bits{};
    int low = WORDS;
    int high = -1;

    void clear() {
        for (int w = low; w <= high; ++w) bits[w] = 0;
        low = WORDS;
        high = -1;
    }
    void add(int slot) {
        if (slot < 0 || slot >= PIC_SLOTS) return;
        const int w = slot >> 6;
        bits[w] |= std::uint64_t{1} << (slot & 63);
        if (w < low) low = w;
        if (w > high) high = w;
    }
    void add_all(const std::int16_t* first, const std::int16_t* last) {
        int lo = low, hi = high;
        for (; first != last; ++first) {
            const int slot = *first;
            if (slot < 0 || slot >= PIC_SLOTS) continue;
            const int w = slot >> 6;
            bits[w] |= std::uint64_t{1} << (slot & 63);
            lo = std::min(lo, w);
            hi = std::max(hi, w);
        }
        low = lo;
        high = hi;
    }
    // The first slot of the set after `slot`, or -1.
    int next_after(int slot) const {
        int s = slot + 1;
        if (s < 0) s = 0;
        int w = s >> 6;
        if (w > high) return -1;
        std::uint64_t m = w < low ? 0 : bits[w] & (~std::uint64_t{0} << (s & 63));
        if (w < low) w = low - 1;
        while (m == 0) {
            if (++w > high) return -1;
            m = bits[w];
        }
        return w * 64 + std::countr_zero(m);
    }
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
    std::vector<std::int16_t> loose;
    std::vector<char> is_loose;
    // Unbound instances named GND, which the layer's scan passes over as long
    // as they stay so (only a look-up by another scan can change that).
    std::vector<std::int16_t> dormant;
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
    PinLayer trace_pins;
    PinLayer load_pins;
    PinLayer connect_pins;
    // Candidate lists of the walks in progress (walks nest).
    std::deque<SlotSet> buffers;
    std::size_t depth = 0;
};

}  // namespace pavo
