// SPDX-License-Identifier: MIT
#include <algorithm>
#include <optional>
#include <sstream>

#include "cli/outputs.h"
#include "export/svg/html_viewer.h"
#include "export/svg/svg_page.h"
#include "model/text_stream.h"

namespace pavo {

namespace {

// The checks' findings and the comparison's differences, marked alike: the
// findings themselves (a big design has a hundred thousand) unless there
// are differences, else both in `both`.
const std::vector<design::Finding>& marks_of(const OutputContext& ctx,
                                             std::vector<design::Finding>& both) {
    if (ctx.board_findings.empty()) return ctx.findings;
    both = ctx.findings;
    both.insert(both.end(), ctx.board_findings.begin(), ctx.board_findings.end());
    return both;
}

bool any_page(const design::Design& d) {
    return std::any_of(d.pages.begin(), d.pages.end(),
                       [](const design::Page& p) { return p.loaded; });
}

// The --svg folder, filled page by page: each page's own file from its
// drawing, by whichever step drew it.
class SvgFolder {
  public:
    explicit SvgFolder(OutputContext& ctx)
        : ctx_(ctx), folder_(ctx, "--svg", ctx.options.svg), done_(ctx.design.pages.size()) {}

    void add(int page, const svg::DrawnPage& drawn, const svg::PartSymbols& symbols) {
        if (!folder_.good()) return;
        TextStream svg;
        svg::write_page_file(drawn, symbols, svg);
        const std::string name = drawn.name + ".svg";
        if (folder_.add(name, svg.str()) && svg::ends_on_net_error(ctx_.design, page))
            net_error_page_ = ctx_.options.svg + "/" + name;
        done_[static_cast<std::size_t>(page)] = true;
    }
    // Draws the pages that no step drew yet, then puts the folder in place.
    void finish(const svg::PagesPrepared& prepared, const std::vector<design::Finding>& marks) {
        const design::Design& d = ctx_.design;
        svg::PageOptions options;
        options.findings = &marks;
        options.prepared = &prepared;
        for (std::size_t i = 0; i < d.pages.size() && folder_.good(); ++i) {
            if (!d.pages[i].loaded || done_[i]) continue;
            svg::PartSymbols symbols;
            add(static_cast<int>(i), svg::draw_page(d, static_cast<int>(i), options, symbols),
                symbols);
        }
        if (folder_.commit() && !net_error_page_.empty())
            tell(ctx_, "the net error is drawn in " + net_error_page_);
    }

  private:
    OutputContext& ctx_;
    FolderOutput folder_;
    std::vector<bool> done_;  // by page
    std::string net_error_page_;
};

// Written as it is made: a big design's viewer is never whole in memory.
// With --svg too, each page is drawn once for both; the viewer is put in
// place first, then the folder, and what they tell is said in that order
// of the folder first, as when each is drawn alone.
void write_viewer(OutputContext& ctx, const svg::PagesPrepared& prepared,
                  const std::vector<design::Finding>& marks, SvgFolder* folder) {
    svg::PageDrawn drawn;
    if (folder)
        drawn = [folder](int page, const svg::DrawnPage& p, const svg::PartSymbols& symbols) {
            folder->add(page, p, symbols);
        };
    const bool written = write_output(ctx, ctx.options.html, [&](std::ostream& out) {
        svg::write_html_viewer(ctx.design, marks, out, &prepared, drawn);
    });
    if (folder) folder->finish(prepared, marks);
    if (written && ctx.design.fatal.net_error)
        tell(ctx, "the net error is drawn in " + ctx.options.html);
}

}  // namespace

void write_pictures(OutputContext& ctx) {
    if (ctx.options.svg.empty() && ctx.options.html.empty()) return;
    const svg::PagesPrepared prepared = svg::prepare_pages(ctx.design, page_views(ctx));
    std::vector<design::Finding> both;
    const std::vector<design::Finding>& marks = marks_of(ctx, both);
    std::optional<SvgFolder> folder;
    if (!ctx.options.svg.empty()) {
        if (any_page(ctx.design))
            folder.emplace(ctx);
        else  // an old folder of pictures is not replaced by an empty one
            tell(ctx, "--svg: nothing written, the run read no page");
    }
    if (!ctx.options.html.empty())
        write_viewer(ctx, prepared, marks, folder ? &*folder : nullptr);
    else if (folder)
        folder->finish(prepared, marks);
}

}  // namespace pavo
