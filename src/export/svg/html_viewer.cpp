// SPDX-License-Identifier: MIT
#include "export/svg/html_viewer.h"

#include <map>
#include <set>
#include <sstream>

#include "export/board/json_writer.h"
#include "export/svg/svg_page.h"
#include "export/svg/svg_style.h"
#include "export/svg/svg_text.h"
#include "export/svg/viewer_assets.h"
#include "export/svg/viewer_pages.h"
#include "model/text_stream.h"

namespace pavo::svg {

namespace {

using design::Design;

// Writes a design as one HTML document: a side panel with search, pages, findings, nets and parts,
// a toolbar, a frame for each page, and a script with the data it looks things up in. The design
// is first gathered into tables, namely net members merged by name, parts merged by designator and
// one note per page, and these feed both the visible lists and the JSON, so the two agree. Page
// drawings follow as inert text blocks. The symbols collected while drawing are written after the
// last page, and the script goes last, when the elements and data it needs are already in the
// document.
struct NetEntry {
    // Kept in the order met, which is the order the JSON lists them in.
    std::vector<std::pair<std::string, int>> members;  // item, page number (0: none)
    // Member texts already taken. It outlives a single add_members call, so a member met again in
    // a later net of the same name is still dropped.
    std::set<std::string> seen;
};

// One pin of a part as the viewer lists it: the item is designator, dash and pin, the page is a
// page number rather than an index, and the net is empty when the pin has none.
struct PartPin {
    std::string item;
    int page = 0;
    std::string net;
};

// Turns an index into Design::pages into the number that page carries, which is what the viewer
// shows and jumps by. An index outside the list gives 0: with three pages, -1 and 3 both give 0,
// while 2 gives the third page's own number.
int page_number(const Design& d, int page) {
    if (page < 0 || page >= static_cast<int>(d.pages.size())) return 0;
    return d.pages[page].number;
}

// Adds a net's members to its entry, each text once. The first occurrence decides the page: if
// u1-6 comes with page index 0 and again with index 1, only the first is kept.
void add_members(const Design& d, NetEntry& entry, const std::vector<design::Member>& members) {
    for (const design::Member& m : members) {
        if (!entry.seen.insert(m.text).second) continue;
        entry.members.emplace_back(m.text, page_number(d, m.page));
    }
}

// The texts written on a page (labels, connector texts, notes), each once,
// for the search box.
std::vector<std::string> page_texts(const design::Page& page) {
    std::vector<std::string> texts;
    std::set<std::string> seen;
    // Counting starts at slot 1, so whatever stands in slot 0 is never listed.
    for (std::size_t slot = 1; slot < page.elements.size(); ++slot) {
        const Element& e = page.elements[slot];
        // The insert comes last in the condition, so only non-empty texts enter the set, and its
        // result tells whether this one is new.
        if (e.kind == KIND_TEXT && !e.name.empty() && seen.insert(e.name).second)
            texts.push_back(e.name);
    }
    return texts;
}

// The parts by designator (units of one package together), connectors apart.
struct PartList {
    // Keyed by designator, as is `types`. Each name in `order` has an entry in both maps, which
    // lets the writers use at() without a check.
    std::map<std::string, std::vector<PartPin>> pins;
    std::map<std::string, std::string> types;
    // Designators in the order the design first mentions them; the maps alone would give them
    // sorted.
    std::vector<std::string> order;
};

// Walks the instances once and folds those that share a designator into one part. With U1 drawn as
// two units on pages 1 and 2, `order` gets U1 once and its pin list holds the pins of both units,
// each with the page of its own unit.
PartList list_parts(const Design& d) {
    PartList parts;
    for (const design::Instance& in : d.instances) {
        if (in.designator.empty()) continue;
        // This test must come before the lookup below, because operator[] creates the entry and
        // the name would then never reach `order`.
        if (!parts.pins.count(in.designator)) parts.order.push_back(in.designator);
        auto& pins = parts.pins[in.designator];
        // Each unit overwrites the type, so the last instance with this designator decides it.
        parts.types[in.designator] = in.type;
        for (int p : in.pins) {
            // Pin indexes outside the design's list are passed over, so the part may show fewer
            // pins than the instance names.
            if (p < 0 || p >= static_cast<int>(d.pins.size())) continue;
            const design::Pin& pin = d.pins[p];
            // A signal net is preferred; the power net is looked at only when the pin has no valid
            // signal net, and with neither the name stays empty.
            std::string net =
                pin.net >= 0 && pin.net < static_cast<int>(d.nets.size()) ? d.nets[pin.net].name
                : pin.power_net >= 0 && pin.power_net < static_cast<int>(d.power_nets.size())
                    ? d.power_nets[pin.power_net].name
                    : "";
            pins.push_back({in.designator + "-" + pin.item, page_number(d, in.page), net});
        }
    }
    return parts;
}

// What the script looks things up in, as lists (a name is never a key of a
// plain object, so any name is safe), through the JSON writer. The data
// stands in a script element: '<', '>' and '&', which only strings hold,
// are written as \\u escapes, so no text can end the element.
void write_viewer_data(const Design& d, const std::vector<design::Finding>& findings,
                       const NetColours& colours, std::map<std::string, NetEntry>& nets,
                       const PartList& parts, std::ostream& out) {
    // The JSON is built in memory first, because the escaping below has to run over the finished
    // text.
    std::ostringstream raw;
    {
        // The writer lives in its own block, so it is gone before the buffer is read.
        JsonWriter w(raw);
        w.begin_object();
        w.key("nets");
        w.begin_array();
        // One row per net: name, colour, then a list of item and page pairs. The rows follow
        // `colours.names`, the same order as the net list in the side panel.
        for (const std::string& name : colours.names) {
            w.begin_array();
            w.dos_text(name);
            w.value(colours.of(name));
            w.begin_array();
            // operator[] gives an empty entry for a name that no net filled, so such a row simply
            // has no members. This is why the map is passed as non-const.
            for (const auto& [item, page] : nets[name].members) {
                w.begin_array();
                w.dos_text(item);
                w.value(page);
                w.end_array();
            }
            w.end_array();
            w.end_array();
        }
        w.end_array();
        w.line();
        w.key("parts");
        w.begin_array();
        // One row per part: designator, type, then a list of item, page and net triples.
        for (const std::string& name : parts.order) {
            w.begin_array();
            w.dos_text(name);
            w.dos_text(parts.types.at(name));
            w.begin_array();
            for (const PartPin& pin : parts.pins.at(name)) {
                w.begin_array();
                w.dos_text(pin.item);
                w.value(pin.page);
                w.dos_text(pin.net);
                w.end_array();
            }
            w.end_array();
            w.end_array();
        }
        w.end_array();
        w.line();
        w.key("findings");
        w.begin_array();
        // The rows keep the order of `findings`, since the side panel marks its entries with the
        // index into that same list. Only code and page go here; the message is in the panel.
        for (const design::Finding& f : findings) {
            w.begin_array();
            w.value(f.code);
            w.value(page_number(d, f.page));
            w.end_array();
        }
        w.end_array();
        w.line();
        w.key("texts");
        w.begin_array();
        // Texts are unique per page only, so one that stands on pages 1 and 3 gets two rows and
        // can be found on both.
        for (const design::Page& page : d.pages)
            for (const std::string& text : page_texts(page)) {
                w.begin_array();
                w.dos_text(text);
                w.value(page.number);
                w.end_array();
            }
        w.end_array();
        w.end_object();
    }
    // A view into the stream's own buffer, valid because `raw` outlives it and is not written
    // again.
    const std::string_view data = raw.view();
    // Start of the run not yet written. For a<b, the character at 1 writes "a" and the escape,
    // `from` becomes 2, and the tail after the loop writes "b". The JSON parser turns the escape
    // back into the same character.
    std::size_t from = 0;
    for (std::size_t at = 0; at < data.size(); ++at) {
        const char c = data[at];
        if (c != '<' && c != '>' && c != '&') continue;
        out << data.substr(from, at - from)
            << (c == '<'   ? "\\u003c"
                : c == '>' ? "\\u003e"
                           : "\\u0026");
        from = at + 1;
    }
    out << data.substr(from);
}

// Text only: it binds no key, so a change to the script's keys must be repeated here. The `hidden`
// attribute keeps the dialog out of sight until it is removed.
const char* HELP =
    R"HTML(<div id="help" role="dialog" aria-modal="true" aria-labelledby="help-title" hidden>
<h2 id="help-title">Keys</h2>
<dl>
<dt>Wheel, arrows</dt><dd>scroll</dd>
<dt>Ctrl+wheel, pinch, + and &#8722;</dt><dd>zoom about the pointer</dd>
<dt>Drag</dt><dd>pan</dd>
<dt>0 / W / S</dt><dd>fit page / fit width / zoom to the selection</dd>
<dt>N / P, PgDn / PgUp</dt><dd>next / previous page</dd>
<dt>/</dt><dd>search nets, parts, pins and texts</dd>
<dt>Up / Down, Enter</dt><dd>move in a list, pick</dd>
<dt>Escape, a click on empty paper</dt><dd>clear the selection</dd>
<dt>Alt+Left / Alt+Right</dt><dd>step back and forward through picks</dd>
<dt>D</dt><dd>dark or light paper</dd>
<dt>?</dt><dd>this list</dd>
</dl>
<button type="button" id="help-close">Close</button>
</div>
)HTML";

// Writes the side panel, top to bottom. `page_notes` must hold one entry per page, in page order,
// because it is read by page index. Names and messages pass through xml_text, both as content and
// inside attributes.
void write_side(const Design& d, const std::vector<design::Finding>& findings,
                const NetColours& colours, std::map<std::string, NetEntry>& nets,
                const PartList& parts, const std::vector<std::string>& page_notes,
                std::ostream& out) {
    const std::string title = d.name.empty() ? std::string("design") : d.name;
    out << "<aside id=\"side\" aria-label=\"Design\">\n<h1>" << xml_text(title)
        << "</h1>\n<p class=\"meta\">" << xml_text(title_line(d, -1)) << "</p>\n"
        << "<label for=\"search\" class=\"lbl\">Search nets, parts, pins and texts</label>\n"
        << "<input id=\"search\" type=\"search\" placeholder=\"net, part, u1-6, text\" "
           "autocomplete=\"off\" aria-controls=\"results\">\n"
        << "<p id=\"result-count\" class=\"meta\" aria-live=\"polite\"></p>\n"
        << "<ul id=\"results\" role=\"listbox\" aria-label=\"Search results\"></ul>\n";
    // A run that ended early is reported above the lists, with the net error legend if that was
    // the cause and the plain message otherwise.
    if (d.fatal.ended)
        out << "<p class=\"err\">"
            << xml_text(d.fatal.net_error ? net_error_legend(d) : d.fatal.message) << "</p>\n";
    out << "<div id=\"pick\" hidden><h2>Selected <button type=\"button\" id=\"clear\" "
           "aria-label=\"Clear the selection\">&#215;</button></h2>\n"
        << "<div id=\"selected\" aria-live=\"polite\"></div>\n"
        << "<ul id=\"members\" role=\"listbox\" aria-label=\"Members\"></ul></div>\n";
    out << "<h2 id=\"h-pages\">Pages (" << d.pages.size()
        << ")</h2>\n<ul id=\"pages\" role=\"listbox\" aria-labelledby=\"h-pages\">\n";
    for (std::size_t i = 0; i < d.pages.size(); ++i) {
        const design::Page& page = d.pages[i];
        // The jump target is the page's number, not its index; the page sections carry the same
        // number in their id.
        out << "<li role=\"option\" tabindex=\"-1\" data-goto=\"" << page.number << "\">"
            << page.number << " \u2014 " << xml_text(page_base_name(page));
        if (!page_notes[i].empty())
            out << " <small class=\"warn\" title=\"" << xml_text(page_notes[i])
                << "\">nets dropped</small>";
        out << "</li>\n";
    }
    out << "</ul>\n";
    // Without findings the heading is left out too, unlike the other lists, which show a count of
    // 0.
    if (!findings.empty()) {
        out << "<h2 id=\"h-findings\">Findings (" << findings.size()
            << ")</h2>\n<ul id=\"findings\" role=\"listbox\" aria-labelledby=\"h-findings\">\n";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const design::Finding& f = findings[i];
            // `data-finding` is the position in `findings`, and so also the row in the JSON list.
            out << "<li role=\"option\" tabindex=\"-1\" data-finding=\"" << i << "\" class=\""
                << design::severity_word(f.severity) << "\" title=\"" << xml_text(f.message)
                << "\"><b>" << xml_text(f.code) << "</b> " << xml_text(f.message);
            if (f.page >= 0) out << " <small>page " << page_number(d, f.page) << "</small>";
            out << "</li>\n";
        }
        out << "</ul>\n";
    }
    out << "<h2 id=\"h-nets\">Nets (" << colours.names.size()
        << ")</h2>\n<ul id=\"nets\" role=\"listbox\" aria-labelledby=\"h-nets\">\n";
    // The count is of distinct member texts, as add_members kept them.
    for (const std::string& name : colours.names)
        out << "<li role=\"option\" tabindex=\"-1\" data-net=\"" << xml_text(name)
            << "\"><span class=\"sw\" style=\"background:" << colours.of(name) << "\"></span>"
            << xml_text(name) << " <small>" << nets[name].members.size() << "</small></li>\n";
    out << "</ul>\n<h2 id=\"h-parts\">Parts (" << parts.order.size()
        << ")</h2>\n<ul id=\"parts\" role=\"listbox\" aria-labelledby=\"h-parts\">\n";
    for (const std::string& name : parts.order)
        out << "<li role=\"option\" tabindex=\"-1\" data-part=\"" << xml_text(name) << "\">"
            << xml_text(name) << " <small>" << xml_text(parts.types.at(name)) << "</small></li>\n";
    out << "</ul>\n</aside>\n";
}

// The raw string needs its HTML delimiter: titles such as "Previous page (P)" contain a
// parenthesis followed by a quote, which would end a plain raw string. Buttons are told apart by
// `data-act`.
const char* TOOLBAR = R"HTML(<div id="bar" role="toolbar" aria-label="View">
<button type="button" data-act="prev" title="Previous page (P)" aria-label="Previous page">&#9650;</button>
<label class="lbl" for="pageno">Page</label><input id="pageno" type="number" min="1" value="1" aria-label="Page number"><span id="pagecount"></span>
<button type="button" data-act="next" title="Next page (N)" aria-label="Next page">&#9660;</button>
<span class="sep"></span>
<button type="button" data-act="out" title="Zoom out (&#8722;)" aria-label="Zoom out">&#8722;</button>
<span id="zoom" aria-live="polite">100%</span>
<button type="button" data-act="in" title="Zoom in (+)" aria-label="Zoom in">+</button>
<button type="button" data-act="page" title="Fit page (0)">Page</button>
<button type="button" data-act="width" title="Fit width (W)">Width</button>
<button type="button" data-act="sel" title="Zoom to the selection (S)">Selection</button>
<span class="sep"></span>
<button type="button" data-act="theme" title="Dark or light paper (D)" aria-pressed="false">Dark</button>
<button type="button" data-act="help" title="Keys (?)" aria-label="Keys">?</button>
</div>
)HTML";

}  // namespace

// Writes the whole document to `out`. `prepared` may be null, in which case the pages are prepared
// here; `drawn` may be empty, and otherwise is called once for each loaded page, in page order,
// with the symbols gathered so far.
void write_html_viewer(const Design& d, const std::vector<design::Finding>& findings,
                       std::ostream& out, const PagesPrepared* prepared, const PageDrawn& drawn) {
    // Declared at function level because `prepared`, `colours` and the page options may refer to
    // it until the end.
    PagesPrepared own;
    if (!prepared) {
        own = prepare_pages(d);
        prepared = &own;
    }
    const NetColours& colours = prepared->colours;
    std::map<std::string, NetEntry> nets;
    // Signal nets and power nets of the same name share one entry, signal members first.
    for (const design::Net& n : d.nets) add_members(d, nets[n.name], n.members);
    for (const design::PowerNet& n : d.power_nets) add_members(d, nets[n.name], n.members);
    const PartList parts = list_parts(d);
    std::vector<std::string> notes;
    // One note per page, empty or not, so that the index matches the page's.
    for (std::size_t i = 0; i < d.pages.size(); ++i)
        notes.push_back(dropped_nets_note(d, static_cast<int>(i)));

    const std::string title = d.name.empty() ? std::string("design") : d.name;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<meta name=\"color-scheme\" content=\"light dark\">\n"
        << "<title>" << xml_text(title) << " \u2014 PAVO</title>\n<style id=\"pv-drawing\">"
        << svg_css() << "</style>\n<style>" << viewer_css() << dark_drawing_css()
        << "</style>\n</head>\n<body>\n";
    write_side(d, findings, colours, nets, parts, notes, out);
    out << "<div id=\"work\">\n" << TOOLBAR;
    out << "<main id=\"view\" tabindex=\"0\" aria-label=\"Drawing pages\">\n";

    // Each page: a frame of the drawing's size in the document, and the
    // drawing as text that the script puts in only while the page is near
    // the view (a big design's drawings never all stand in the page at once).
    PageOptions options;
    // Set just when a callback will receive the drawing.
    options.standalone = static_cast<bool>(drawn);
    options.findings = &findings;
    options.prepared = prepared;
    // Shared by all pages: each draw_page call gets the same collection, and it is written once
    // after the loop.
    PartSymbols symbols;
    for (std::size_t i = 0; i < d.pages.size(); ++i) {
        const design::Page& page = d.pages[i];
        const std::string name = xml_text(page_base_name(page));
        // A page that is not loaded keeps this default frame and an empty drawing, yet still gets
        // its section, so its entry in the page list has somewhere to go.
        PageFrame frame;
        TextStream svg;
        if (page.loaded) {
            const DrawnPage page_drawn = draw_page(d, static_cast<int>(i), options, symbols);
            write_page_in_viewer(page_drawn, svg);
            frame = page_drawn.frame;
            // Called after the page has been written to the viewer's text, and before the next
            // page is drawn.
            if (drawn) drawn(static_cast<int>(i), page_drawn, symbols);
        }
        // The section carries both numberings: `data-page` is the page's number, `data-index` its
        // position, which also names the script block holding its drawing.
        out << "<section class=\"page\" id=\"page-" << page.number << "\" data-page=\""
            << page.number << "\" data-index=\"" << i << "\" style=\"--w:" << frame.width
            << ";--h:" << frame.height << "\" aria-label=\"Page " << page.number << " \u2014 "
            << name << "\"><h2>Page " << page.number << " \u2014 " << name << "</h2>\n";
        if (!notes[i].empty()) out << "<p class=\"why\">" << xml_text(notes[i]) << "</p>\n";
        if (page.loaded)
            out << "<div class=\"sheet\"></div>";
        else
            out << "<p class=\"err\">" << name << ".pic could not be opened.</p>";
        out << "</section>\n";
        // A browser does not run a script element of an unknown type, so the packed drawing stays
        // plain text until the viewer's script reads it.
        if (page.loaded)
            out << "<script type=\"text/x-pavo-svgz\" id=\"svg-" << i << "\">"
                << pack_page(svg.view()) << "</script>\n";
    }
    out << "</main>\n</div>\n" << HELP;
    out << "<svg class=\"pv-defs\" width=\"0\" height=\"0\" aria-hidden=\"true\">\n";
    // Must follow the loop, as the collection is complete only once the last page has been drawn.
    write_symbols(symbols, out);
    out << "</svg>\n";

    // What the script looks things up in, as lists (a name is never a key
    // of a plain object, so any name is safe).
    out << "<script type=\"application/json\" id=\"pv-data\">";
    write_viewer_data(d, findings, colours, nets, parts, out);
    out << "</script>\n<script>" << viewer_script() << "</script>\n</body>\n</html>\n";
}

}  // namespace pavo::svg
