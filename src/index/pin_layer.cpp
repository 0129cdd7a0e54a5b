// SPDX-License-Identifier: MIT
#include "index/pin_layer.h"

#include <algorithm>

#include "index/page_index.h"
#include "index/slot_grid.h"
#include "model/strings.h"

namespace pavo {

namespace {

// Keeps the pin boxes of a page's bound instances for one scan, so that line ends can be tested
// without placing library pins again. Call refresh_pin_layer first: it sizes the tables and sorts
// instances into bound, loose and dormant, and add_instance appends the bound ones' boxes and
// files them in the grid. A scan then takes candidates from collect_pin_candidates, checks one
// with cached_pins and asks first_pin_touching for the pin. An InstancePins holds index ranges
// into the shared `boxes` and `cells`, so these two may grow but must not be reordered until the
// next rebuild.
bool is_layer_pin(const PinLayer& layer, const Element& pin) {
    return layer.use == PinUse::LOAD ? pin.kind == KIND_PIN : pin.kind_word() == KIND_PIN;
}

// LOAD and CONNECT share the attribute reading. cached_pins compares a caller's orientation with
// the value stored from here, so a caller that decodes it differently gets null.
int orientation_of(const PinLayer& layer, const Element& inst) {
    return layer.use == PinUse::TRACE ? inst.word_orientation() : inst.attr_orientation();
}

// Instances the layer's scan never looks at the pins of, whatever happens.
bool pins_unused(const PinLayer& layer, const Element& inst) {
    if (layer.use == PinUse::CONNECT) return false;
    if (name_is(inst.name, "GND")) return true;
    return layer.use == PinUse::TRACE && name_is(inst.name, "CONN");
}

// Instances the layer's scan never looks up (their names never change).
bool never_looked_up(const PinLayer& layer, const Element& inst) {
    return layer.use == PinUse::TRACE && name_is(inst.name, "CONN");
}

// The box the pin test accepts a line end in, exactly as it computes it.
PinBox pin_box(const Placement& place, const Element& pin, int orientation, int slot) {
    Segment s = place_segment(place, pin, orientation);
    PinBox b;
    b.lib_slot = w16(slot);
    // A pin that spans 2 or more on both axes is slanted and never matches. One from (10,10) to
    // (10,40) is usable, with the box 7..13 by 7..43; one from (10,10) to (14,13) is not.
    b.usable = !(abs16(w16(s.xu - s.xv)) >= 2 && abs16(w16(s.yu - s.yv)) >= 2);
    b.x_lo = w16((s.xu < s.xv ? s.xu : s.xv) - 3);
    b.x_hi = w16((s.xu < s.xv ? s.xv : s.xu) + 3);
    b.y_lo = w16((s.yu < s.yv ? s.yu : s.yv) - 3);
    b.y_hi = w16((s.yu < s.yv ? s.yv : s.yu) + 3);
    // The lows come from the minimum and the highs from the maximum, so they can only cross when
    // the 16-bit narrowing wraps near the end of the range. A crossed box holds no point, and
    // would upset the extents in make_pin_cells.
    if (b.x_lo > b.x_hi || b.y_lo > b.y_hi) b.usable = false;
    return b;
}

// Parts with fewer pins are tested pin by pin.
constexpr int PIN_CELLS_MIN = 24;

// Files the usable boxes of [begin, end) in cells, about two per pin.
PinCells make_pin_cells(const std::vector<PinBox>& boxes, int begin, int end) {
    PinCells c;
    // Highs below the lows mean that no usable box has been seen yet; the first one replaces all
    // four values instead of being merged with the zeros.
    int x_lo = 0, y_lo = 0, x_hi = -1, y_hi = -1;
    for (int i = begin; i < end; ++i) {
        const PinBox& b = boxes[i];
        if (!b.usable) continue;
        if (x_hi < x_lo) {
            x_lo = b.x_lo, y_lo = b.y_lo, x_hi = b.x_hi, y_hi = b.y_hi;
            continue;
        }
        x_lo = std::min<int>(x_lo, b.x_lo);
        y_lo = std::min<int>(y_lo, b.y_lo);
        x_hi = std::max<int>(x_hi, b.x_hi);
        y_hi = std::max<int>(y_hi, b.y_hi);
    }
    if (x_hi < x_lo) return c;  // no usable pin: nx stays 0
    // The cell side doubles until the count fits the budget. With 24 pins over 200 by 100 units
    // the budget is 48: side 8 gives 26 x 13 cells, side 16 gives 13 x 7, and side 32 gives 7 x 4
    // = 28, which fits.
    const long most = std::max(16, 2 * (end - begin));
    int shift = 3;
    while (static_cast<long>(((x_hi - x_lo) >> shift) + 1) * (((y_hi - y_lo) >> shift) + 1) > most)
        ++shift;
    c.x0 = x_lo;
    c.y0 = y_lo;
    c.shift = shift;
    c.nx = ((x_hi - x_lo) >> shift) + 1;
    c.ny = ((y_hi - y_lo) >> shift) + 1;
    const std::size_t count = static_cast<std::size_t>(c.nx) * static_cast<std::size_t>(c.ny);
    c.start.assign(count + 1, 0);
    // Needs no clamping, because the origin and size were taken from these same usable boxes; an
    // unusable box could index outside the table.
    auto each_cell = [&](const PinBox& b, auto&& f) {
        for (int cy = (b.y_lo - c.y0) >> shift; cy <= (b.y_hi - c.y0) >> shift; ++cy)
            for (int cx = (b.x_lo - c.x0) >> shift; cx <= (b.x_hi - c.x0) >> shift; ++cx)
                f(static_cast<std::size_t>(cy) * static_cast<std::size_t>(c.nx) +
                  static_cast<std::size_t>(cx));
    };
    // Each cell's count is stored one place up, so that the running sum below turns start[k] into
    // the beginning of cell k and start[k + 1] into its end.
    for (int i = begin; i < end; ++i)
        if (boxes[i].usable) each_cell(boxes[i], [&](std::size_t cell) { ++c.start[cell + 1]; });
    for (std::size_t k = 0; k < count; ++k) c.start[k + 1] += c.start[k];
    c.pins.resize(c.start[count]);
    // The write positions are a copy, as `start` must still mark the beginnings after the filling.
    std::vector<std::uint32_t> fill(c.start.begin(), c.start.end() - 1);
    // Going through the boxes in order leaves each cell's numbers ascending, and first_box_holding
    // relies on that to return the lowest match.
    for (int i = begin; i < end; ++i)
        if (boxes[i].usable)
            each_cell(boxes[i], [&](std::size_t cell) { c.pins[fill[cell]++] = i - begin; });
    return c;
}

// The PinCells of the instance's pins (made for the first instance with them).
int pin_cells_of(PinLayer& layer, const InstancePins& ip) {
    const PinCellsKey key{ip.first_pin, ip.pin_slots, ip.place.place_x, ip.place.place_y,
                          ip.orientation};
    // The number offered is the index that the push_back below will occupy; when the key exists
    // already, its old number stays and nothing is built.
    auto [it, added] = layer.cells_of.try_emplace(key, static_cast<int>(layer.cells.size()));
    if (added) {
        layer.cells.push_back(make_pin_cells(layer.boxes, ip.begin, ip.end));
        layer.work += layer.cells.back().pins.size();
    }
    return it->second;
}

// The first of the instance's boxes holding the point, counted from its first, or -1.
int first_box_holding(const PinLayer& layer, const InstancePins& ip, const PinCells& c,
                      std::int16_t x, std::int16_t y, std::uint64_t& work) {
    work += 1;
    // With nx at 0 `start` is empty, so this must return before any cell is read. Points left of
    // or above the origin are also turned away before the shifts.
    if (c.nx == 0 || x < c.x0 || y < c.y0) return -1;
    const int cx = (x - c.x0) >> c.shift, cy = (y - c.y0) >> c.shift;
    if (cx >= c.nx || cy >= c.ny) return -1;
    const std::size_t cell = static_cast<std::size_t>(cy) * static_cast<std::size_t>(c.nx) +
                             static_cast<std::size_t>(cx);
    for (std::uint32_t k = c.start[cell]; k < c.start[cell + 1]; ++k) {
        work += 1;
        // Cell entries count from the instance's first box, so instances with separate copies of
        // the same boxes can share one PinCells.
        if (box_holds(layer.boxes[ip.begin + c.pins[k]], x, y)) return c.pins[k];
    }
    return -1;
}

// Files instance e's boxes in the layer's grid.
void file_boxes(const PageLookup& lookup, PinLayer& layer, const InstancePins& ip, int e) {
    for (int i = ip.begin; i < ip.end; ++i) {
        const PinBox& b = layer.boxes[i];
        if (layer.use == PinUse::CONNECT) {
            // The connector tests points near the pin (5 across, 1 along).
            Segment s = place_segment(ip.place, lookup.tables.lib[b.lib_slot], ip.orientation);
            grid_insert_box(layer.grid, std::min<int>(s.xu, s.xv) - ACROSS_TOL,
                            std::min<int>(s.yu, s.yv) - ACROSS_TOL,
                            std::max<int>(s.xu, s.xv) + ACROSS_TOL,
                            std::max<int>(s.yu, s.yv) + ACROSS_TOL, w16(e));
        } else if (b.usable) {
            grid_insert_box(layer.grid, b.x_lo, b.y_lo, b.x_hi, b.y_hi, w16(e));
        }
    }
}

bool same_pins(const InstancePins& a, const InstancePins& b) {
    return a.first_pin == b.first_pin && a.pin_slots == b.pin_slots &&
           a.place.place_x == b.place.place_x && a.place.place_y == b.place.place_y &&
           a.orientation == b.orientation;
}

void add_instance(const PageLookup& lookup, PinLayer& layer, int e, const PinRange& range) {
    const Element& inst = lookup.page.pic[e];
    InstancePins& ip = layer.instances[e];
    ip.cached = true;
    ip.first_pin = range.first_pin;
    ip.pin_slots = range.pin_slots;
    ip.place = {inst.xu, inst.yu};
    ip.orientation = orientation_of(layer, inst);
    // Slots start at 1, so 0 means that nothing has been added since the rebuild.
    const int before = layer.last_added;
    if (before > 0 && before != e && same_pins(layer.instances[before], ip)) {
        // A copy of the instance added last (stacked parts): its boxes, and
        // in the next slot its grid entries, serve this one too.
        const InstancePins& twin = layer.instances[before];
        ip.begin = twin.begin;
        ip.end = twin.end;
        ip.cells = twin.cells;
        const std::size_t entries = layer.grid.entries.size();
        // On success last_entries stays where it is, so a third copy can stretch the same entries
        // again: for stacked slots 5, 6 and 7 the entries grow from 5..5 to 5..6 to 5..7. The slot
        // test must come first, as grid_repeat_slot changes the grid when it succeeds.
        if (before == e - 1 && grid_repeat_slot(layer.grid, layer.last_entries, e)) {
            layer.work += 1 + entries - layer.last_entries;
        } else {
            // The copy could not reuse the entries, so it files its own, and the mark moves to
            // them for the next copy.
            layer.last_entries = entries;
            file_boxes(lookup, layer, ip, e);
            layer.work += static_cast<std::uint64_t>(ip.end - ip.begin);
        }
        layer.last_added = e;
        return;
    }
    ip.begin = static_cast<int>(layer.boxes.size());
    // Slots that are not pins for this scan are skipped, so a box's position says nothing about
    // its library slot; that is why each box carries lib_slot.
    for (int i = range.first_pin; i < range.first_pin + range.pin_slots; ++i) {
        const Element& pin = lookup.tables.lib[i];
        if (is_layer_pin(layer, pin))
            layer.boxes.push_back(pin_box(ip.place, pin, ip.orientation, i));
    }
    ip.end = static_cast<int>(layer.boxes.size());
    layer.last_added = e;
    // Must be noted before file_boxes appends, or a later copy would miss this instance's entries.
    layer.last_entries = layer.grid.entries.size();
    file_boxes(lookup, layer, ip, e);
    layer.work += static_cast<std::uint64_t>(ip.end - ip.begin);
    // Comes after the boxes are complete, since pin_cells_of reads the whole range begin..end.
    ip.cells = ip.end - ip.begin >= PIN_CELLS_MIN ? pin_cells_of(layer, ip) : -1;
}

// The flag decides whether an instance is loose. The list may still name settled instances until
// the next refresh, so its readers must check the flag too.
void make_loose(PinLayer& layer, int e) {
    layer.loose.push_back(w16(e));
    layer.is_loose[e] = 1;
}

// Is instance e unbound and named GND, in a layer whose scan skips those?
bool is_dormant(const PinLayer& layer, const Element& inst) {
    return layer.use != PinUse::CONNECT && inst.kind == KIND_PART && name_is(inst.name, "GND");
}

// Files instance e as bound (with its pins), loose or dormant.
void place_instance(const PageLookup& lookup, PinLayer& layer, int e) {
    const Element& inst = lookup.page.pic[e];
    PinRange range;
    PartPeek peek = peek_part(lookup.page, lookup.tables, e, range);
    if (peek == PartPeek::BOUND) {
        // A bound instance whose pins the scan ignores is filed nowhere, so no query offers it.
        if (!pins_unused(layer, inst)) add_instance(lookup, layer, e, range);
    } else if (is_dormant(layer, inst)) {
        layer.dormant.push_back(w16(e));
    } else if (!never_looked_up(layer, inst)) {
        make_loose(layer, e);
    }
}

}  // namespace

bool refresh_pin_layer(const PageLookup& lookup, PinLayer& layer) {
    const LibrarySignature now = library_signature(lookup.tables);
    // No look-up has bound anything since: nothing to settle.
    if (now == layer.signature && lookup.library.bindings == layer.bindings) return false;
    layer.bindings = lookup.library.bindings;
    // With the library unchanged the boxes stay valid, and only the loose and dormant instances
    // need another look.
    if (now == layer.signature) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < layer.loose.size(); ++i) {
            const int e = layer.loose[i];
            // Settling clears the flag but leaves the list alone, so the list can be walked and
            // compacted in place.
            if (layer.is_loose[e]) settle_instance(lookup, layer, e);
            if (layer.is_loose[e]) layer.loose[kept++] = w16(e);
        }
        layer.loose.resize(kept);
        std::vector<std::int16_t> woken;
        kept = 0;
        for (std::int16_t e : layer.dormant) {
            if (is_dormant(layer, lookup.page.pic[e])) {
                layer.dormant[kept++] = e;
            } else {
                woken.push_back(e);
            }
        }
        layer.dormant.resize(kept);
        // One that is now bound but still named GND drops out here, while one that is still
        // unbound under another name becomes loose, unless the scan never looks it up.
        for (std::int16_t e : woken) place_instance(lookup, layer, e);
        return false;
    }
    layer.signature = now;
    grid_reset_like(layer.grid, lookup.index.named_points);
    layer.boxes.clear();
    // `cells` and `cells_of` must be emptied together, because the map's values are indexes into
    // `cells`.
    layer.cells.clear();
    layer.cells_of.clear();
    layer.instances.assign(PIC_SLOTS, InstancePins{});
    layer.loose.clear();
    layer.is_loose.assign(PIC_SLOTS, 0);
    layer.dormant.clear();
    layer.last_added = 0;
    layer.last_entries = 0;
    const int n = lookup.index.built_count;
    for (int e = 1; e <= n; ++e)
        if (lookup.page.pic[e].is_part()) place_instance(lookup, layer, e);
    layer.work += static_cast<std::uint64_t>(n);
    return true;
}

void settle_instance(const PageLookup& lookup, PinLayer& layer, int e) {
    // The flags exist only after refresh_pin_layer has sized them, so a refresh has to come before
    // this call.
    if (e < 1 || e >= PIC_SLOTS || !layer.is_loose[e]) return;
    PinRange range;
    if (peek_part(lookup.page, lookup.tables, e, range) != PartPeek::BOUND) return;
    layer.is_loose[e] = 0;
    if (!pins_unused(layer, lookup.page.pic[e])) add_instance(lookup, layer, e, range);
}

bool pins_changed(const PageLookup& lookup, PinLayer& layer, int last) {
    // Checked before settling, so that boxes from the changed library are not added to a layer
    // built from the old one.
    if (!(library_signature(lookup.tables) == layer.signature)) return true;
    settle_instance(lookup, layer, last);
    return false;
}

// Looks up each end as a single point, and the second only when it differs. The grid answers by
// cell, so an instance may be offered although no box of its own holds the point; the exact test
// is first_pin_touching.
std::size_t collect_pin_candidates(const PinLayer& layer, const Segment& s, SlotSet& out) {
    std::size_t work = grid_collect(layer.grid, s.xu, s.yu, s.xu, s.yu, out);
    if (s.xv != s.xu || s.yv != s.yu) work += grid_collect(layer.grid, s.xv, s.yv, s.xv, s.yv, out);
    for (std::int16_t e : layer.loose)
        if (layer.is_loose[e]) out.add(e);
    return work + layer.loose.size();
}

const InstancePins* cached_pins(const PageLookup& lookup, const PinLayer& layer, int e,
                                const PinRange& range, const Placement& place, int orientation) {
    if (!page_index_ready(lookup.index) || e < 1 || e >= static_cast<int>(layer.instances.size()))
        return nullptr;
    const InstancePins& ip = layer.instances[e];
    // The boxes were computed from these values when the instance was filed, so one that has since
    // been moved, turned or bound to other pins must not use them.
    if (!ip.cached || ip.first_pin != range.first_pin || ip.pin_slots != range.pin_slots ||
        ip.place.place_x != place.place_x || ip.place.place_y != place.place_y ||
        ip.orientation != orientation || !(layer.signature == library_signature(lookup.tables)))
        return nullptr;
    return &ip;
}

int first_pin_touching(const PinLayer& layer, const InstancePins& pins, const Segment& line,
                       std::uint64_t& work) {
    if (pins.cells >= 0) {
        // The first box holding either end is the first of those holding each.
        const PinCells& c = layer.cells[pins.cells];
        const int u = first_box_holding(layer, pins, c, line.xu, line.yu, work);
        const int v = first_box_holding(layer, pins, c, line.xv, line.yv, work);
        // Taking the lower number gives the same pin as the loop below, which stops at the first
        // box holding either end: 7 and 3 give 3, and -1 and 5 give 5.
        const int first = u < 0 ? v : (v < 0 ? u : std::min(u, v));
        return first < 0 ? -1 : layer.boxes[pins.begin + first].lib_slot;
    }
    for (int i = pins.begin; i < pins.end; ++i) {
        const PinBox& b = layer.boxes[i];
        work += 1;
        // This path reads unusable boxes as well, so it has to test the flag; make_pin_cells has
        // already left them out of the cells.
        if (b.usable && (box_holds(b, line.xu, line.yu) || box_holds(b, line.xv, line.yv)))
            return b.lib_slot;
    }
    return -1;
}

}  // namespace pavo
