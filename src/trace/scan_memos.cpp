// SPDX-License-Identifier: MIT
#include "trace/scan_memos.h"

#include <vector>

#include "trace/follower.h"

namespace pavo {

namespace {

ScanMemo* memo_at(std::vector<ScanMemo>& memos, int slot) {
    if (slot < 1 || slot >= PIC_SLOTS) return nullptr;
    if (memos.size() != static_cast<std::size_t>(PIC_SLOTS)) memos.assign(PIC_SLOTS, ScanMemo{});
    return &memos[slot];
}

// May the first scan of the current line be replayed or remembered at all?
bool scan_memo_usable(const PageLookup& lookup, const FollowState& f) {
    return f.current_line_index > 0 && page_index_ready(lookup.index) && query_safe(f.current_line);
}

}  // namespace

bool counting_terminals(const PageLookup& lookup, const FollowState& f) {
    return f.pins_found == 1 && f.pin_elsewhere && f.follow_top <= FOLLOW_LIMIT &&
           scan_memo_usable(lookup, f);
}

bool replay_first_scan(const PageLookup& lookup, FollowState& f) {
    if (!scan_memo_usable(lookup, f)) return false;
    const int k = f.current_line_index;
    if (k >= static_cast<int>(lookup.index.line_scans.size())) return false;
    const ScanMemo& m = lookup.index.line_scans[k];
    if (!m.valid || !(m.line == f.current_line) || !(m.ground == trace_ground(lookup)))
        return false;
    if (!m.any_state && !counting_terminals(lookup, f)) return false;
    f.terminal_repeats = w16(f.terminal_repeats + m.found);
    f.net_named = 0;
    // Where the walk of the scan ends.
    f.scan_index = w16(lookup.page.pic_count + 1);
    return true;
}

void remember_first_scan(const PageLookup& lookup, const FollowState& f, const TraceGround& before,
                         bool any_state, std::int16_t repeats) {
    if (!scan_memo_usable(lookup, f) || !(trace_ground(lookup) == before)) return;
    ScanMemo* m = memo_at(lookup.index.line_scans, f.current_line_index);
    if (m != nullptr) *m = ScanMemo{true, f.current_line, before, repeats, any_state};
}

int dot_line_of(const PageLookup& lookup, int dot, const Segment& s, bool& touches) {
    const Element& d = lookup.page.pic[dot];
    ScanMemo* m = page_index_ready(lookup.index) ? memo_at(lookup.index.dot_lines, dot) : nullptr;
    const TraceGround now = m != nullptr ? trace_ground(lookup) : TraceGround{};
    if (m != nullptr && m->valid && m->line == s && m->ground == now) {
        touches = m->any_state;
        return m->found;
    }
    const int k = find_dot_line(lookup, d.xu, d.yu, s);
    touches = k != 0 && lines_touch(lookup.page, k, s);
    if (m != nullptr) *m = ScanMemo{true, s, now, w16(k), touches};
    return k;
}

}  // namespace pavo
