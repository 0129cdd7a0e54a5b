#include "export/html_viewer.h"

#include <map>
#include <set>

#include "export/svg_page.h"
#include "export/svg_style.h"
#include "export/svg_text.h"
#include "export/viewer_assets.h"

namespace pavo::picture {

namespace {

using design::Design;

struct NetEntry {
    std::vector<std::pair<std::string, int>> members;  // item, page number (0: none)
    std::set<std::string> seen;
};

struct PartPin {
    std::string item;
    int page = 0;
    std::string net;
};

int page_number(const Design& d, int page) {
    if (page < 0 || page >= static_cast<int>(d.pages.size())) return 0;
    return d.pages[page].number;
}

void add_members(const Design& d, NetEntry& entry, const std::vector<design::Member>& members) {
    for (const design::Member& m : members) {
        if (!entry.seen.insert(m.text).second) continue;
        entry.members.emplace_back(m.text, page_number(d, m.page));
    }
}

std::string members_json(const std::vector<std::pair<std::string, int>>& members) {
    std::string out = "[";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i) out += ',';
        out += '[';
        out += js_string(members[i].first);
        out += ',';
        out += std::to_string(members[i].second);
        out += ']';
    }
    return out + "]";
}

}  // namespace

void write_html_viewer(const Design& d, const std::vector<design::Finding>& findings,
                       std::ostream& out) {
    const NetColours colours = net_colours(d);
    std::map<std::string, NetEntry> nets;
    for (const design::Net& n : d.nets) add_members(d, nets[n.name], n.members);
    for (const design::PowerNet& n : d.power_nets) add_members(d, nets[n.name], n.members);

    // Parts by designator (units of one package together), connectors apart.
    std::map<std::string, std::vector<PartPin>> parts;
    std::map<std::string, std::string> part_types;
    std::vector<std::string> part_order;
    for (const design::Instance& in : d.instances) {
        if (in.designator.empty()) continue;
        if (!parts.count(in.designator)) part_order.push_back(in.designator);
        auto& pins = parts[in.designator];
        part_types[in.designator] = in.type;
        for (int p : in.pins) {
            if (p < 0 || p >= static_cast<int>(d.pins.size())) continue;
            const design::Pin& pin = d.pins[p];
            std::string net =
                pin.net >= 0 && pin.net < static_cast<int>(d.nets.size()) ? d.nets[pin.net].name
                : pin.power_net >= 0 && pin.power_net < static_cast<int>(d.power_nets.size())
                    ? d.power_nets[pin.power_net].name
                    : "(no net)";
            pins.push_back({in.designator + "-" + pin.item, page_number(d, in.page), net});
        }
    }

    const std::string title = d.name.empty() ? std::string("design") : d.name;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << xml_text(title) << " \u2014 PAVO</title>\n<style>" << svg_css()
        << viewer_css() << "</style>\n</head>\n<body>\n<aside id=\"side\">\n<h1>" << xml_text(title)
        << "</h1>\n<p class=\"meta\">" << xml_text(title_line(d, -1)) << "</p>\n"
        << "<input id=\"search\" type=\"search\" placeholder=\"Search nets and parts\" "
           "autocomplete=\"off\">\n";
    if (d.fatal.ended)
        out << "<p class=\"err\">"
            << xml_text(d.fatal.net_error ? net_error_legend(d) : d.fatal.message) << "</p>\n";
    out << "<h2>Selected</h2>\n<div id=\"selected\"></div>\n<ul id=\"members\"></ul>\n";
    out << "<h2>Nets (" << colours.names.size() << ")</h2>\n<ul id=\"nets\">\n";
    for (const std::string& name : colours.names)
        out << "<li data-net=\"" << xml_text(name)
            << "\"><span class=\"sw\" style=\"background:" << colours.of(name) << "\"></span>"
            << xml_text(name) << " <small>" << nets[name].members.size() << "</small></li>\n";
    out << "</ul>\n<h2>Parts (" << part_order.size() << ")</h2>\n<ul id=\"parts\">\n";
    for (const std::string& name : part_order)
        out << "<li data-part=\"" << xml_text(name) << "\">" << xml_text(name) << " <small>"
            << xml_text(part_types[name]) << "</small></li>\n";
    out << "</ul>\n";
    if (!findings.empty()) {
        out << "<h2>Findings (" << findings.size() << ")</h2>\n<ul id=\"findings\">\n";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const design::Finding& f = findings[i];
            out << "<li data-finding=\"" << i << "\" class=\"" << design::severity_word(f.severity)
                << "\" title=\"" << xml_text(f.message) << "\"><b>" << xml_text(f.code) << "</b> "
                << xml_text(f.message);
            if (f.page >= 0) out << " <small>page " << page_number(d, f.page) << "</small>";
            out << "</li>\n";
        }
        out << "</ul>\n";
    }
    out << "</aside>\n<main>\n";
    PageOptions options;
    options.standalone = false;
    options.findings = &findings;
    for (std::size_t i = 0; i < d.pages.size(); ++i) {
        const design::Page& page = d.pages[i];
        out << "<section class=\"page\" data-page=\"" << page.number << "\"><h2>Page "
            << page.number << " \u2014 " << xml_text(page_base_name(page)) << "</h2>\n";
        if (page.loaded)
            write_page_svg(d, static_cast<int>(i), options, out);
        else
            out << "<p class=\"err\">" << xml_text(page_base_name(page))
                << ".pic could not be opened.</p>\n";
        out << "</section>\n";
    }
    out << "</main>\n<script type=\"application/json\" id=\"pv-data\">{\"nets\":{";
    bool first = true;
    for (const std::string& name : colours.names) {
        if (!first) out << ',';
        first = false;
        out << js_string(name) << ":{\"members\":" << members_json(nets[name].members) << "}";
    }
    out << "},\"parts\":{";
    first = true;
    for (const std::string& name : part_order) {
        if (!first) out << ',';
        first = false;
        out << js_string(name) << ":[";
        const auto& pins = parts[name];
        for (std::size_t i = 0; i < pins.size(); ++i)
            out << (i ? "," : "") << "[" << js_string(pins[i].item) << "," << pins[i].page << ","
                << js_string(pins[i].net) << "]";
        out << "]";
    }
    out << "}}</script>\n<script>" << viewer_script() << "</script>\n</body>\n</html>\n";
}

}  // namespace pavo::picture
