// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "model/tables.h"

namespace pavo {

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
    // Adds the slots lo..hi (both in range, lo <= hi), a word at a time.
    void add_range(int lo, int hi) {
        int w = lo >> 6;
        const int w_hi = hi >> 6;
        std::uint64_t m = ~std::uint64_t{0} << (lo & 63);
        for (; w < w_hi; ++w, m = ~std::uint64_t{0}) {
            bits[w] |= m;
            used |= std::uint64_t{1} << w;
        }
        bits[w] |= m & (~std::uint64_t{0} >> (63 - (hi & 63)));
        used |= std::uint64_t{1} << w;
    }
    // Adds every slot of another set.
    void add_set(const SlotSet& other) {
        for (std::uint64_t m = other.used; m != 0; m &= m - 1) {
            const int w = std::countr_zero(m);
            bits[w] |= other.bits[w];
        }
        used |= other.used;
    }
    bool contains(int slot) const {
        return static_cast<unsigned>(slot) < static_cast<unsigned>(PIC_SLOTS) &&
               (bits[slot >> 6] >> (slot & 63) & 1) != 0;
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

}  // namespace pavo
