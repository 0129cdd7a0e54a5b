// SPDX-License-Identifier: MIT
#include "index/slot_walk.h"

#include <memory>

#include "index/page_index.h"

namespace pavo {

// Runs a walk over page slots, either as a plain count or over candidates that the collect
// callback gathers. An indexed walk borrows the buffer at the current depth and the destructor
// hands it back, so nested walks must end in reverse order of their start. If the index is not
// ready or the query fails query_safe, the walk stays a plain count.
SlotWalk::SlotWalk(const PageLookup& lookup, int limit)
    : lookup_(lookup),
      pic_count_(&lookup.page.pic_count),
      built_count_(&lookup.index.built_count),
      limit_(limit) {}

SlotWalk::SlotWalk(const PageLookup& lookup, const Segment& query, CollectSlots collect,
                   SlotsChanged changed, int limit)
    : lookup_(lookup),
      pic_count_(&lookup.page.pic_count),
      built_count_(&lookup.index.built_count),
      query_(query),
      collect_(collect),
      changed_(changed),
      limit_(limit) {
    if (!page_index_ready(lookup.index) || !query_safe(query)) return;
    PageIndex& index = lookup.index;
    // Each nesting level has its own buffer, kept for later walks; the pointer stays valid when
    // the vector grows, because the sets live on the heap.
    if (index.buffers.size() <= index.depth) index.buffers.push_back(std::make_unique<SlotSet>());
    candidates_ = index.buffers[index.depth++].get();
    use_index_ = true;
    gather();
}

SlotWalk::~SlotWalk() {
    // Tests the buffer and not use_index_, which may have gone false while the depth is still
    // held.
    if (candidates_ != nullptr) lookup_.index.depth -= 1;
}

void SlotWalk::gather() {
    candidates_->clear();
    collect_(lookup_, query_, *candidates_);
}

void SlotWalk::retarget(const Segment& query) {
    if (!use_index_ || query == query_) return;
    query_ = query;
    // Near the edge of the coordinates the rest of the walk is the plain one.
    if (!query_safe(query)) {
        use_index_ = false;
        return;
    }
    gather();
}

}  // namespace pavo
