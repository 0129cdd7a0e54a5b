// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/svg/markup.h"
#include "export/svg/svg_geometry.h"
#include "model/element.h"
#include "model/geometry.h"

// The SVG markup of drawn things, with the extent they cover and the boxes
// of the texts written so far.
namespace pavo::svg {

class Canvas {
  public:
    Markup out;
    Bounds bounds;
    Bounds body;  // what element() drew but pins and texts

    void line(int x1, int y1, int x2, int y2, std::string_view attributes);
    // A straight piece of a path's data: "M1 2H5", "M1 2V7" or "M1 2L5 7".
    void segment(int x1, int y1, int x2, int y2);
    // A junction dot as a piece of a path's data, "M1 2h0": the round cap
    // of a line of no length, as wide as the path's stroke.
    void dot_mark(int x, int y);
    // `font_scale` shrinks or grows the letters within their box; `style`
    // is written into the text's style attribute (beside its size, where
    // that is not the style sheet's 12).
    void text(const TextPlacement& p, const std::string& words, std::string_view attributes,
              double font_scale = 1.0, std::string_view style = {});
    void dot(int x, int y, const char* css_class);
    // One element of a page (place null) or of a part drawing placed by
    // `place` and turned by `turns`; a text shows `words` (nothing when empty).
    void element(const Element& e, const Placement* place, int turns, const std::string& words,
                 const std::string& line_class, double font_scale = 1.0);
    // Takes over the extent and the text boxes of a drawing made about the
    // origin and placed at (dx, dy).
    void add_placed(const Canvas& other, int dx, int dy);
    // Keeps a box that later texts should not cover (a marker's).
    void add_box(const TextPlacement& p);
    // Would a text in box p cover one written before?
    bool overlaps_text(const TextPlacement& p) const;

  private:
    std::vector<TextPlacement> text_boxes_;
    // The boxes by square of the page (BUCKET units a side) that they
    // reach into, so that a question looks at the boxes near it only.
    std::unordered_map<std::int64_t, std::vector<int>> buckets_;
    std::vector<int> wide_;  // boxes too big for the squares
};

}  // namespace pavo::svg
