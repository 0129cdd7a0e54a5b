// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/finding.h"
#include "design/page_view.h"
#include "export/svg/svg_canvas.h"
#include "export/svg/svg_style.h"

// One page of the traced design as an SVG drawing: the page's elements and
// placed part drawings, every traced net in its own colour and grouped by
// name, pins in no net, labels that the run wrote, the trace a net error
// ended on, the checks' findings and a title line. Coordinates are the
// page's own: x to the right, y downwards.
namespace pavo::svg {

// What every page's drawing reads: the nets' colours and each page's view.
struct PagesPrepared {
    NetColours colours;
    std::vector<std::vector<std::string>> inks;  // by page, by net of the page
    std::vector<design::PageView> own_views;     // built here when the caller had none
    const std::vector<design::PageView>* shared_views = nullptr;  // the caller's

    // Each page's view, by page.
    const std::vector<design::PageView>& views() const {
        return shared_views ? *shared_views : own_views;
    }
};
PagesPrepared prepare_pages(const design::Design& design);
// The same with the pages' views that the caller has already (by page; they
// must outlive the result).
PagesPrepared prepare_pages(const design::Design& design,
                            const std::vector<design::PageView>& views);

// A part drawing drawn about its placement point in one turn: its markup,
// what it covers (extent, body, text boxes) and its symbol number once a
// part on a page shows it (-1 before).
struct DrawnSymbol {
    std::string markup;
    Canvas covers;
    int id = -1;
};

// Part drawings written once and placed by reference (<use>): the same
// drawing in the same turn is one symbol however many parts show it.
struct PartSymbols {
    std::map<std::string, int> id_of;  // a symbol's markup -> its number
    std::vector<std::string> bodies;   // by number
    // By (Design::drawings index, turns): each drawn once.
    std::map<std::pair<int, int>, DrawnSymbol> drawn;
};
// The shared drawings as a <defs> element of groups "pvs0", "pvs1", ...;
// each in page units about its part's placement point.
void write_symbols(const PartSymbols& symbols, std::ostream& out);

struct PageOptions {
    // A document of its own (XML declaration, size, style sheet); false for
    // an SVG element inside the viewer, which brings the style sheet. For
    // draw_page: whether what only the own file shows is drawn too.
    bool standalone = true;
    const std::vector<design::Finding>* findings = nullptr;
    // The nets' colours and each page's nets, worked out once for all
    // pages (null: for this page alone).
    const PagesPrepared* prepared = nullptr;
    // Where shared part drawings go; null: the page's own, written in it.
    PartSymbols* symbols = nullptr;
};

// The drawing's box in page units (its viewBox).
struct PageFrame {
    int left = 0, top = 0, width = 0, height = 0;
};

PageFrame write_page_svg(const design::Design& design, int page, const PageOptions& options,
                         std::ostream& out);

// A page drawn once, to be written as its own file, in the viewer or both:
// the drawing's markup and the places where the two differ.
struct DrawnPage {
    PageFrame frame;
    std::string name;   // the page file's base name
    std::string title;  // the title line
    std::string body;   // from the sheet on, without the splices
    struct Splice {
        std::size_t at = 0;  // into body
        int symbol = -1;     // a symbol's number (in the PartSymbols drawn into), or
        std::string own;     // markup only the own file has
    };
    std::vector<Splice> splices;
};
// Draws the page; its part drawings go into `symbols` (options.symbols is
// not read).
DrawnPage draw_page(const design::Design& design, int page, const PageOptions& options,
                    PartSymbols& symbols);
// The page's own file, with its own numbering of the symbols it shows.
void write_page_file(const DrawnPage& page, const PartSymbols& symbols, std::ostream& out);
// The page in the viewer: the symbols by their numbers in `symbols`.
void write_page_in_viewer(const DrawnPage& page, std::ostream& out);

// The page file's own name without its folder (either slash) and ".pic":
// "RADIOp1" for "..\\DRAW\\RADIOp1".
std::string page_base_name(const design::Page& page);
// Did the run end on a net error on this page?
bool ends_on_net_error(const design::Design& design, int page);
// The legend of a net error: where the trace began and what to look for.
std::string net_error_legend(const design::Design& design);
// Why some nets of the page are missing (a table of the run was full), or
// empty when none are.
std::string dropped_nets_note(const design::Design& design, int page);
// The line of the title block: design, page and when the run was made.
std::string title_line(const design::Design& design, int page);

}  // namespace pavo::svg
