// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "checks/spatial_grid.h"
#include "design/design.h"
#include "design/page_view.h"

// One page's wiring as the tracer saw it: its lines, dots, texts, pins and
// ground symbols with a grid each, and the groups of lines and pins that the
// follower's rules join (wires through end contacts, junction dots and pins).
namespace pavo::checks {

struct PagePin {
    int pin = -1;       // index into Design::pins
    int instance = -1;  // index into Design::instances
    Segment placed;
    bool connector = false;
    Point outer;  // the end away from the part's body (design::pin_outer_end)
};

// Each pin's outer end (design::pin_outer_end) as the page views place it,
// by Design::pins index: a part's body is measured once, not once per pin.
class OuterEnds {
  public:
    OuterEnds(const design::Design& design, const std::vector<design::PageView>& views);
    // design::pin_outer_end for a pin that no view places.
    Point of(int pin) const;

  private:
    const design::Design& design_;
    std::vector<Point> end_;
    std::vector<char> placed_;
};

struct PageWiring {
    const design::Design* design = nullptr;
    int page = -1;
    const design::PageView* view = nullptr;  // the page as every output reads it
    std::vector<int> lines;                  // element slots of the lines
    std::vector<int> dots;                   // element slots of the junction dots
    std::vector<int> texts;                  // element slots of the texts (drawn and added labels)
    std::vector<PagePin> pins;
    std::vector<int> grounds;     // instances of ground symbols
    std::vector<int> connectors;  // instances of off-page connectors
    Grid line_grid{{}};
    Grid pin_grid{{}};
    Grid dot_grid{{}};
    // Group of each line (by position in `lines`) and of each pin (by
    // position in `pins`); groups are numbered from 0.
    std::vector<int> line_group;
    std::vector<int> pin_group;
    int group_count = 0;
    // Per group: does it hold a pin (of a part or a connector)?
    std::vector<char> group_has_pin;

    const Element& element(int slot) const { return design->pages[page].elements[slot]; }
    Segment line(int i) const;  // i: position in `lines`
};

// `view` is the page's view (design::build_page_view); the wiring refers to
// it, so it must outlive the wiring.
PageWiring build_page_wiring(const design::Design& design, const design::PageView& view);

// Does the text at `slot` name the segment? Its point does, and for a label
// the run wrote (the page view marks it), also its second point.
bool text_names(const PageWiring& w, int slot, const Segment& s);
// The positions in `lines` of the lines the text at `slot` names, and in
// `pins` of the pins.
std::vector<int> lines_named_by(const PageWiring& w, int slot);
std::vector<int> pins_named_by(const PageWiring& w, int slot);

}  // namespace pavo::checks
