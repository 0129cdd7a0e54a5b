#include "index/slot_walk.h"

#include <algorithm>

#include "index/page_index.h"
#include "state/run.h"

namespace pavo {

SlotWalk::SlotWalk(Run& run, int limit) : run_(run), limit_(limit) {}

SlotWalk::SlotWalk(Run& run, const Segment& query, CollectSlots collect, SlotsChanged changed,
                   int limit)
    : run_(run), query_(query), collect_(collect), changed_(changed), limit_(limit) {
    if (!page_index_ready(run) || !query_safe(query)) return;
    PageIndex& index = run.index;
    if (index.buffers.size() <= index.depth) index.buffers.emplace_back();
    candidates_ = &index.buffers[index.depth++];
    use_index_ = true;
    gather();
}

SlotWalk::~SlotWalk() {
    if (candidates_ != nullptr) run_.index.depth -= 1;
}

int SlotWalk::end_slot() const {
    return limit_ >= 0 ? limit_ : run_.tables.pic_count;
}

void SlotWalk::gather() {
    candidates_->clear();
    collect_(run_, query_, *candidates_);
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

int SlotWalk::step() {
    const int end = end_slot();
    if (!use_index_) return last_ + 1 <= end ? last_ + 1 : 0;
    if (changed_ != nullptr && last_ > 0 && changed_(run_, last_)) {
        use_index_ = false;
        return last_ + 1 <= end ? last_ + 1 : 0;
    }
    const int c = candidates_->next_after(last_);
    if (c > 0 && c <= end && c <= run_.index.built_count) return c;
    const int tail = std::max(last_ + 1, run_.index.built_count + 1);
    return tail <= end ? tail : 0;
}

bool SlotWalk::next(int& slot) {
    const int s = step();
    if (s == 0) {
        last_ = end_slot() + 1;
        slot = last_;
        return false;
    }
    last_ = s;
    slot = s;
    return true;
}

bool SlotWalk::next(std::int16_t& slot) {
    int s = 0;
    const bool more = next(s);
    slot = w16(s);
    return more;
}

}  // namespace pavo
