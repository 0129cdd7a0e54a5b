// SPDX-License-Identifier: MIT
#include "checks/report.h"

#include <nlohmann/json.hpp>

#include "checks/codes.h"

namespace pavo::checks {

namespace {

bool valid_page(const design::Design& d, int page) {
    return page >= 0 && page < static_cast<int>(d.pages.size());
}

std::string plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string place_words(const design::Design& d, int page, int x, int y,
                        const std::string& elsewhere, bool placed) {
    if (!valid_page(d, page)) return elsewhere;
    std::string words = "page " + std::to_string(d.pages[page].number);
    if (placed) words += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return words;
}

void put_place(nlohmann::ordered_json& item, const design::Design& d, int page, int x, int y,
               bool placed) {
    if (valid_page(d, page)) {
        item["page"] = d.pages[page].number;
        item["file"] = d.pages[page].file_name;
        if (placed) {
            item["x"] = x;
            item["y"] = y;
        }
    } else {
        item["page"] = nullptr;
    }
}

std::string finding_line(const design::Design& d, const design::Finding& f) {
    return place_words(d, f.page, f.x, f.y, "design", f.placed) + ": " +
           design::severity_word(f.severity) + " " + f.code + ": " + f.message;
}

std::string count_line(const std::vector<design::Finding>& findings) {
    int counts[3] = {0, 0, 0};
    for (const design::Finding& f : findings) ++counts[static_cast<int>(f.severity)];
    return plural(static_cast<int>(findings.size()), "finding") + ": " +
           plural(counts[0], "error") + ", " + plural(counts[1], "warning") + ", " +
           plural(counts[2], "note");
}

namespace {

using nlohmann::ordered_json;

ordered_json finding_json(const design::Design& d, const design::Finding& f) {
    ordered_json item;
    item["code"] = f.code;
    item["severity"] = design::severity_word(f.severity);
    put_place(item, d, f.page, f.x, f.y, f.placed);
    item["slots"] = f.slots;
    ordered_json pins = ordered_json::array();
    for (int p : f.pins) {
        if (p < 0 || p >= static_cast<int>(d.pins.size())) continue;
        const design::Pin& pin = d.pins[p];
        pins.push_back({{"designator", d.instances[pin.instance].designator},
                        {"pin", pin.item.empty() ? pin.text : pin.item}});
    }
    item["pins"] = pins;
    ordered_json instances = ordered_json::array();
    for (int i : f.instances) {
        if (i < 0 || i >= static_cast<int>(d.instances.size())) continue;
        const design::Instance& in = d.instances[i];
        instances.push_back({{"designator", in.designator},
                             {"type", in.type},
                             {"unit", in.unit},
                             {"page", valid_page(d, in.page) ? d.pages[in.page].number : 0},
                             {"x", in.x},
                             {"y", in.y}});
    }
    item["instances"] = instances;
    item["nets"] = f.nets;
    item["message"] = f.message;
    return item;
}

// Texts of old drawings need not be UTF-8: such bytes become U+FFFD.
std::string pretty(const ordered_json& j) {
    return j.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

void write_report_json(const design::Design& d, const std::vector<design::Finding>& findings,
                       std::ostream& out) {
    ordered_json report;
    report["design"] = d.name;
    report["complete"] = !d.fatal.ended;
    if (d.fatal.ended) report["ended"] = {{"status", d.fatal.status}, {"message", d.fatal.message}};
    ordered_json counts = {{"error", 0}, {"warning", 0}, {"note", 0}};
    for (const design::Finding& f : findings) {
        const std::string severity = design::severity_word(f.severity);
        counts[severity] = counts[severity].get<int>() + 1;
    }
    report["counts"] = counts;
    report["findings"] = ordered_json::array();
    // The document as one dump would lay it out, the findings written one
    // at a time at their depth instead of all held in memory.
    std::string head = pretty(report);
    if (findings.empty()) {
        out << head << '\n';
        return;
    }
    head.resize(head.size() - 4);  // the empty list's "[]\n}"
    out << head << "[\n";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        std::string item = pretty(finding_json(d, findings[i]));
        out << (i == 0 ? "    " : ",\n    ");
        std::size_t from = 0;
        for (std::size_t nl; (nl = item.find('\n', from)) != std::string::npos; from = nl + 1)
            out.write(item.data() + from, static_cast<std::streamsize>(nl + 1 - from)) << "    ";
        out.write(item.data() + from, static_cast<std::streamsize>(item.size() - from));
    }
    out << "\n  ]\n}\n";
}

}  // namespace pavo::checks
