// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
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

// A set of page slots, read in ascending order. A mask says which words of
// the bit set hold any slot, so that clearing and reading touch only those.
struct SlotSet {
    static constexpr int WORDS = (PIC_SLOTS + 63) / 64;
    static_assert(WORDS <= 64, "the word mask is one 64-bit word");
    std::array<std::uint64_t, WORDS> bits{};
    std::uint64_t used = 0;

    void clear() {
        for (std::uint64_t m = used; m != 0; m &= m - 1) bits[std::countr_zero(m)] = 0;
        used = 0;
    }
    void add(int slot) {
        if (static_cast<unsigned>(slot) >= static_cast<unsigned>(PIC_SLOTS)) return;
        const int w = slot >> 6;
        bits[w] |= std::uint64_t{1} << (slot & 63);
        used |= std::uint64_t{1} << w;
    }
    void add_all(const std::int16_t* first, const std::int16_t* last) {
        std::uint64_t u = used;
        for (; first != last; ++first) {
            const int slot = *first;
            if (static_cast<unsigned>(slot) >= static_cast<unsigned>(PIC_SLOTS)) continue;
            const int w = slot >> 6;
            bits[w] |= std::uint64_t{1} << (slot & 63);
            u |= std::uint64_t{1} << w;
        }
        used = u;
    }
    // The first slot of the set after `slot`, or -1.
    int next_after(int slot) const {
        int s = slot + 1;
        if (s < 0) s = 0;
        if (s >= WORDS * 64) return -1;
        const int w = s >> 6;
        const std::uint64_t m = bits[w] & (~std::uint64_t{0} << (s & 63));
        if (m != 0) return w * 64 + std::countr_zero(m);
        // The words after w that hold anything.
        const std::uint64_t later = w + 1 < 64 ? used & (~std::uint64_t{0} << (w + 1)) : 0;
        if (later == 0) return -1;
        const int next = std::countr_zero(later);
        return next * 64 + std::countr_zero(bits[next]);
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
    SlotGrid dots;          // dots alone (no element becomes one after the build)
    SlotGrid line_boxes;    // line boxes widened by the joining tolerance
    PinLayer trace_pins;
    PinLayer load_pins;
    PinLayer connect_pins;
    // Candidate lists of the walks in progress (walks nest; each list stays
    // where it is while deeper ones are added).
    std::vector<std::unique_ptr<SlotSet>> buffers;
    std::size_t depth = 0;
};

}  // namespace pavo
