// SPDX-License-Identifier: MIT
#include "export/svg/svg_colouring.h"

#include <algorithm>
#include <utility>

namespace pavo::svg {

namespace {

// Picks a palette colour for each net of a page so that nets running close together differ where
// the palette allows it. Every wire and pin of a net becomes a widened box, and boxes that meet
// make their nets neighbours. page_net_colours() then goes through the nets from most to fewest
// neighbours, keeping a net's own colour unless a neighbour already has it. Nets are known
// throughout by their index in the page's view, which also orders the result.
struct Box {
    int x0, y0, x1, y1;
};

Box box_of(int xa, int ya, int xb, int yb) {
    return {std::min(xa, xb) - NEAR_UNITS / 2, std::min(ya, yb) - NEAR_UNITS / 2,
            std::max(xa, xb) + NEAR_UNITS / 2, std::max(ya, yb) + NEAR_UNITS / 2};
}

// Boxes that merely touch count as meeting.
bool meet(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Which nets of the page are neighbours: their segments, widened by half
// the nearness each way, overlap. Segments are sorted into square cells;
// each net's neighbours are listed once, in increasing order.
std::vector<std::vector<int>> neighbours(const design::Design& d, int page,
                                         const design::PageView& nets) {
    // `page` must be a valid index here; page_net_colours() checks it before calling.
    constexpr int CELL = 64;
    const design::Page& p = d.pages[page];
    std::vector<std::pair<int, Box>> segments;  // net, box
    for (std::size_t n = 0; n < nets.nets.size(); ++n) {
        const design::ViewNet& net = nets.nets[n];
        for (int slot : net.lines) {
            const Element& e = p.elements[slot];
            segments.emplace_back(static_cast<int>(n), box_of(e.xu, e.yu, e.xv, e.yv));
        }
        for (int pin : net.pins) {
            const Segment& s = d.pins[nets.pins[pin].pin].placed;
            segments.emplace_back(static_cast<int>(n), box_of(s.xu, s.yu, s.xv, s.yv));
        }
    }
    // Rounds down for negative values too: -1 and -64 give -1, -65 gives -2.
    auto cell = [](int v) { return v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL); };
    std::vector<std::pair<long long, int>> in_cells;  // cell, segment; sorted by cell
    std::vector<int> wide;  // segments over too many cells: compared with all
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Box& b = segments[i].second;
        const int cx0 = cell(b.x0), cx1 = cell(b.x1), cy0 = cell(b.y0), cy1 = cell(b.y1);
        // Up to 256 cells, such as 16 by 16, are listed one by one. The product is taken in long
        // long so that a huge box cannot overflow it.
        if (static_cast<long long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 256) {
            wide.push_back(static_cast<int>(i));
            continue;
        }
        // The cast to unsigned keeps a negative `cy` in the lower 32 bits; sign-extended, it would
        // flip the bits of `cx` above.
        for (int cx = cx0; cx <= cx1; ++cx)
            for (int cy = cy0; cy <= cy1; ++cy)
                in_cells.emplace_back(
                    (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cy),
                    static_cast<int>(i));
    }
    std::sort(in_cells.begin(), in_cells.end());
    std::vector<std::pair<int, int>> pairs;  // neighbouring nets, the lower first
    // Segments sharing several cells are compared in each, so a pair may be noted repeatedly.
    // Putting the lower net first makes the repeats equal, and they are removed after sorting.
    auto compare = [&](int i, int j) {
        const int a = segments[i].first, b = segments[j].first;
        if (a != b && meet(segments[i].second, segments[j].second))
            pairs.emplace_back(std::min(a, b), std::max(a, b));
    };
    // Sorting has put the entries of one cell side by side; each round takes one such run and
    // compares all its segments with each other.
    for (std::size_t from = 0; from < in_cells.size();) {
        std::size_t to = from + 1;
        while (to < in_cells.size() && in_cells[to].first == in_cells[from].first) ++to;
        for (std::size_t i = from; i < to; ++i)
            for (std::size_t j = i + 1; j < to; ++j)
                compare(in_cells[i].second, in_cells[j].second);
        from = to;
    }
    for (int w : wide)
        for (std::size_t j = 0; j < segments.size(); ++j)
            if (static_cast<int>(j) != w) compare(w, static_cast<int>(j));
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::vector<std::vector<int>> near(nets.nets.size());
    // The sorted pairs keep each list increasing: (0, 2), (1, 2), (2, 3) give net 2 the neighbours
    // 0, 1, 3.
    for (const auto& [a, b] : pairs) {
        near[a].push_back(b);
        near[b].push_back(a);
    }
    return near;
}

}  // namespace

std::vector<std::string> page_net_colours(const design::Design& d, int page,
                                          const design::PageView& nets, const NetColours& colours) {
    const std::vector<std::string>& pal = palette();
    std::vector<std::string> result(nets.nets.size());
    // With no such page the result still has one entry per net, each an empty string.
    if (page < 0 || page >= static_cast<int>(d.pages.size()) || nets.nets.empty()) return result;
    const std::vector<std::vector<int>> near = neighbours(d, page, nets);
    // The most crowded nets first (they have the fewest free colours).
    std::vector<int> order(nets.nets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Stable, so nets with equally many neighbours keep their order and the same page always gets
    // the same colours.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return near[a].size() > near[b].size(); });
    std::vector<int> chosen(nets.nets.size(), -1);
    for (int n : order) {
        // Counts how many neighbours already have each colour; those still at -1 have no say yet.
        // The palette must not be empty, as entry 0 is read below.
        std::vector<int> taken(pal.size(), 0);
        for (int m : near[n])
            if (chosen[m] >= 0) ++taken[chosen[m]];
        const std::string& own = colours.of(nets.nets[n].name);
        const auto at = std::find(pal.begin(), pal.end(), own);
        // A colour that is not in the palette starts from entry 0.
        int pick = at == pal.end() ? 0 : static_cast<int>(at - pal.begin());
        if (taken[pick]) {
            // The first of the least used colours wins: counts 1, 0, 2 give entry 1. When every
            // colour is taken, as with 2, 1, 1, entry 1 is shared with a neighbour.
            const auto fewest = std::min_element(taken.begin(), taken.end());
            pick = static_cast<int>(fewest - taken.begin());
        }
        chosen[n] = pick;
        result[n] = pal[pick];
    }
    return result;
}

}  // namespace pavo::svg
