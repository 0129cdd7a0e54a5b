#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/finding.h"

// One page of the traced design as an SVG drawing: the page's elements and
// placed part drawings, every traced net in its own colour and grouped by
// name, pins in no net, labels that the run wrote, the trace a net error
// ended on, the checks' findings and a title line. Coordinates are the
// page's own: x to the right, y downwards.
namespace pavo::picture {

struct PageOptions {
    // A document of its own (XML declaration, size, style sheet); false for
    // an SVG element inside the viewer, which brings the style sheet.
    bool standalone = true;
    const std::vector<design::Finding>* findings = nullptr;
};

void write_page_svg(const design::Design& design, int page, const PageOptions& options,
                    std::ostream& out);

// The page file's own name without its folder (either slash) and ".pic":
// "RADIOp1" for "..\\DRAW\\RADIOp1".
std::string page_base_name(const design::Page& page);
// Did the run end on a net error on this page?
bool ends_on_net_error(const design::Design& design, int page);
// The legend of a net error: where the trace began and what to look for.
std::string net_error_legend(const design::Design& design);
// The line of the title block: design, page and when the run was made.
std::string title_line(const design::Design& design, int page);

}  // namespace pavo::picture
