#include <sstream>

#include "cli/outputs.h"
#include "export/html_viewer.h"
#include "export/svg_page.h"

namespace pavo {

namespace {

// The checks' findings and the comparison's differences, marked alike.
std::vector<design::Finding> marks_of(const OutputContext& ctx) {
    std::vector<design::Finding> marks = ctx.findings;
    marks.insert(marks.end(), ctx.board_findings.begin(), ctx.board_findings.end());
    return marks;
}

void write_svg_pages(OutputContext& ctx) {
    const design::Design& d = ctx.design;
    if (!make_output_folder(ctx, ctx.options.svg)) return;
    const std::vector<design::Finding> marks = marks_of(ctx);
    picture::PageOptions options;
    options.findings = &marks;
    for (std::size_t i = 0; i < d.pages.size(); ++i) {
        const design::Page& page = d.pages[i];
        if (!page.loaded) continue;
        std::ostringstream svg;
        picture::write_page_svg(d, static_cast<int>(i), options, svg);
        const std::string path = ctx.options.svg + "/" + picture::page_base_name(page) + ".svg";
        if (!write_output(ctx, path, svg.str())) continue;
        if (picture::ends_on_net_error(d, static_cast<int>(i)))
            tell(ctx, "the net error is drawn in " + path);
    }
}

void write_viewer(OutputContext& ctx) {
    std::ostringstream html;
    picture::write_html_viewer(ctx.design, marks_of(ctx), html);
    if (write_output(ctx, ctx.options.html, html.str()) && ctx.design.fatal.net_error)
        tell(ctx, "the net error is drawn in " + ctx.options.html);
}

}  // namespace

void write_pictures(OutputContext& ctx) {
    if (!ctx.options.svg.empty()) write_svg_pages(ctx);
    if (!ctx.options.html.empty()) write_viewer(ctx);
}

}  // namespace pavo
