// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "index/page_index.h"
#include "index/slot_set.h"
#include "model/geometry.h"

namespace pavo {

// Gathers a query's candidate slots.
using CollectSlots = void (*)(const PageLookup& lookup, const Segment& query, SlotSet& out);
// Called before each step with the slot visited last; true when what the
// visit did makes the candidates stale: the rest of the walk is then the
// plain one (the next query gathers candidates afresh).
using SlotsChanged = bool (*)(const PageLookup& lookup, int last);

// The slots of the page in ascending order, as a scan of the table visits
// them: with the index, only the query's candidates up to the slot count of
// the build and then every slot appended after it; without it, every slot.
// The scan applies its own test to each slot, so both ways find the same
// first match.
class SlotWalk {
  public:
    // Every slot up to pic_count (or up to `limit` when it is not negative).
    explicit SlotWalk(const PageLookup& lookup, int limit = -1);
    SlotWalk(const PageLookup& lookup, const Segment& query, CollectSlots collect,
             SlotsChanged changed = nullptr, int limit = -1);
    SlotWalk(const SlotWalk&) = delete;
    SlotWalk& operator=(const SlotWalk&) = delete;
    ~SlotWalk();

    // The next slot into `slot`; false at the end, with `slot` one past the
    // last slot (as a counting loop leaves it).
    // (Inline: every scan of the tracer steps through here.)
    [[gnu::always_inline]] bool next(int& slot) {
        const int s = step();
        if (s == 0) {
            last_ = end_slot() + 1;
            slot = last_;
            return false;
        }
        last_ = s;
        slot = s;
        lookup_.index.work += 1;
        return true;
    }
    [[gnu::always_inline]] bool next(std::int16_t& slot) {
        int s = 0;
        const bool more = next(s);
        slot = w16(s);
        return more;
    }
    // The caller has visited every slot up to `slot` (which the walk would
    // visit next or later) itself: the walk goes on after it.
    void skip_past(int slot) {
        if (slot > last_) last_ = slot;
    }
    // The query has changed: the rest of the walk follows the new one.
    void retarget(const Segment& query);
    bool indexed() const { return use_index_; }

  private:
    void gather();
    int end_slot() const { return limit_ >= 0 ? limit_ : *pic_count_; }
    // The next slot to visit, or 0 at the end.
    [[gnu::always_inline]] int step() {
        const int end = end_slot();
        if (!use_index_) return last_ + 1 <= end ? last_ + 1 : 0;
        if (changed_ != nullptr && last_ > 0 && changed_(lookup_, last_)) {
            use_index_ = false;
            return last_ + 1 <= end ? last_ + 1 : 0;
        }
        // Candidates up to the slot count of the build, then every later slot.
        const int built = *built_count_;
        const int c = candidates_->next_after(last_);
        if (c > 0 && c <= end && c <= built) return c;
        const int tail = last_ + 1 > built + 1 ? last_ + 1 : built + 1;
        return tail <= end ? tail : 0;
    }

    const PageLookup& lookup_;
    // The run's slot counts, read as they change during the walk.
    const std::int16_t* pic_count_;
    const int* built_count_;
    Segment query_;
    CollectSlots collect_ = nullptr;
    SlotsChanged changed_ = nullptr;
    int limit_ = -1;
    int last_ = 0;
    bool use_index_ = false;
    SlotSet* candidates_ = nullptr;
};

}  // namespace pavo
