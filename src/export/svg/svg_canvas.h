// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/svg/svg_geometry.h"
#include "model/element.h"
#include "model/geometry.h"
#include "model/text_stream.h"

// The SVG markup of drawn things, with the extent they cover and the boxes
// of the texts written so far.
namespace pavo::svg {

class Canvas {
  public:
    TextStream out;
    Bounds bounds;
    Bounds body;  // what element() drew but pins and texts

    void line(int x1, int y1, int x2, int y2, const std::string& attributes);
    // `font_scale` shrinks or grows the letters within their box.
    void text(const TextPlacement& p, const std::string& words, const std::string& attributes,
              double font_scale = 1.0);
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
