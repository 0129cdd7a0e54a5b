#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry.h"
#include "state/page_index.h"

namespace pavo {

struct Run;

// Gathers a query's candidate slots.
using CollectSlots = void (*)(Run& run, const Segment& query, SlotSet& out);
// Called before each step with the slot visited last; true when what the
// visit did makes the candidates stale: the rest of the walk is then the
// plain one (the next query gathers candidates afresh).
using SlotsChanged = bool (*)(Run& run, int last);

// The slots of the page in ascending order, as a scan of the table visits
// them: with the index, only the query's candidates up to the slot count of
// the build and then every slot appended after it; without it, every slot.
// The scan applies its own test to each slot, so both ways find the same
// first match.
class SlotWalk {
  public:
    // Every slot up to pic_count (or up to `limit` when it is not negative).
    explicit SlotWalk(Run& run, int limit = -1);
    SlotWalk(Run& run, const Segment& query, CollectSlots collect, SlotsChanged changed = nullptr,
             int limit = -1);
    SlotWalk(const SlotWalk&) = delete;
    SlotWalk& operator=(const SlotWalk&) = delete;
    ~SlotWalk();

    // The next slot into `slot`; false at the end, with `slot` one past the
    // last slot (as a counting loop leaves it).
    bool next(std::int16_t& slot);
    bool next(int& slot);
    // The query has changed: the rest of the walk follows the new one.
    void retarget(const Segment& query);
    bool indexed() const { return use_index_; }

  private:
    void gather();
    int step();
    int end_slot() const;

    Run& run_;
    Segment query_;
    CollectSlots collect_ = nullptr;
    SlotsChanged changed_ = nullptr;
    int limit_ = -1;
    int last_ = 0;
    bool use_index_ = false;
    SlotSet* candidates_ = nullptr;
};

}  // namespace pavo
