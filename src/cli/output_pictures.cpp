// SPDX-License-Identifier: MIT
#include <algorithm>
#include <sstream>

#include "cli/outputs.h"
#include "export/svg/html_viewer.h"
#include "export/svg/svg_page.h"
#include "model/text_stream.h"

namespace pavo {

namespace {

// The checks' findings and the comparison's differences, marked alike.
std::vector<design::Finding> marks_of(const OutputContext& ctx) {
    std::vector<design::Finding> marks = ctx.findings;
    marks.insert(marks.end(), ctx.board_findings.begin(), ctx.board_findings.end());
    return marks;
}

void write_svg_pages(OutputContext& ctx, const svg::PagesPrepared& prepared) {
    const design::Design& d = ctx.design;
    const bool any_page =
        std::any_of(d.pages.begin(), d.pages.end(), [](const design::Page& p) { return p.loaded; });
    if (!any_page) {
        // An old folder of pictures is not replaced by an empty one.
        tell(ctx, "--svg: nothing written, the run read no page");
        return;
    }
    FolderOutput folder(ctx, "--svg", ctx.options.svg);
    svg::PageOptions options;
    const std::vector<design::Finding> marks = marks_of(ctx);
    options.findings = &marks;
    options.prepared = &prepared;
    std::string net_error_page;
    for (std::size_t i = 0; i < d.pages.size() && folder.good(); ++i) {
        const design::Page& page = d.pages[i];
        if (!page.loaded) continue;
        TextStream svg;
        svg::write_page_svg(d, static_cast<int>(i), options, svg);
        const std::string name = svg::page_base_name(page) + ".svg";
        if (folder.add(name, svg.str()) && svg::ends_on_net_error(d, static_cast<int>(i)))
            net_error_page = ctx.options.svg + "/" + name;
    }
    if (folder.commit() && !net_error_page.empty())
        tell(ctx, "the net error is drawn in " + net_error_page);
}

void write_viewer(OutputContext& ctx, const svg::PagesPrepared& prepared) {
    // Written as it is made: a big design's viewer is never whole in memory.
    const bool written = write_output(ctx, ctx.options.html, [&](std::ostream& out) {
        svg::write_html_viewer(ctx.design, marks_of(ctx), out, &prepared);
    });
    if (written && ctx.design.fatal.net_error)
        tell(ctx, "the net error is drawn in " + ctx.options.html);
}

}  // namespace

void write_pictures(OutputContext& ctx) {
    if (ctx.options.svg.empty() && ctx.options.html.empty()) return;
    const svg::PagesPrepared prepared = svg::prepare_pages(ctx.design, page_views(ctx));
    if (!ctx.options.svg.empty()) write_svg_pages(ctx, prepared);
    if (!ctx.options.html.empty()) write_viewer(ctx, prepared);
}

}  // namespace pavo
