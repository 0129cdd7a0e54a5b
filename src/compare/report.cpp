// SPDX-License-Identifier: MIT
#include "compare/report.h"

#include <map>
#include <nlohmann/json.hpp>

#include "checks/report.h"

namespace pavo::compare {

namespace {

// Items listed on standard error before the rest is only counted.
const std::size_t MAX_LINES = 40;
// For another design: a few examples, then the counts.
const std::size_t OTHER_DESIGN_LINES = 5;

const Kind KINDS[] = {Kind::split,
                      Kind::joined,
                      Kind::moved,
                      Kind::swapped,
                      Kind::pin_without_pad,
                      Kind::pad_without_pin,
                      Kind::part_drawing_only,
                      Kind::part_board_only,
                      Kind::name_differs,
                      Kind::names_cut_alike};

bool valid_page(const design::Design& d, int page) {
    return page >= 0 && page < static_cast<int>(d.pages.size());
}

std::string plural(int n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string counts_words(const Comparison& c, bool differences) {
    std::map<Kind, int> counts;
    for (const Difference& item : c.items)
        if (is_difference(item.kind) == differences) ++counts[item.kind];
    std::string words;
    for (Kind k : KINDS)
        if (counts[k] > 0)
            words += (words.empty() ? "" : ", ") + std::to_string(counts[k]) + " " + kind_word(k);
    return words;
}

std::string source_words(const Comparison& c) {
    return c.file + " (" + c.format + (c.dialect.empty() ? "" : ", " + c.dialect) + ")";
}

}  // namespace

std::string item_line(const design::Design& d, const Difference& item) {
    return checks::place_words(d, item.page, item.x, item.y, "board") + ": " +
           (is_difference(item.kind) ? "" : "note: ") + kind_word(item.kind) + ": " + item.message;
}

std::string verdict_line(const Comparison& c) {
    const int differences = c.differences();
    const int notes = static_cast<int>(c.items.size()) - differences;
    std::string line = "compare: " + source_words(c) + ": ";
    if (differences == 0)
        line += "matches the drawing (" + plural(c.common_parts, "part") + ", " +
                plural(c.common_pads, "pad") + ")";
    else
        line += plural(differences, "difference") + " (" + counts_words(c, true) + ")";
    if (notes > 0) line += "; " + plural(notes, "note") + " (" + counts_words(c, false) + ")";
    return line;
}

std::string report_text(const design::Design& d, const Comparison& c) {
    std::string text;
    std::size_t limit = MAX_LINES;
    if (c.other_design) {
        text += "pavo: compare: " + c.file + " looks like another design: it has " +
                std::to_string(c.common_parts) + " of the drawing's " +
                plural(c.drawing_parts, "part") + " and " + std::to_string(c.common_pads) +
                " of its " + plural(c.drawing_pads, "pad") + "; the first differences:\n";
        limit = OTHER_DESIGN_LINES;
    }
    for (const std::string& w : c.warnings) text += "pavo: compare: warning: " + w + "\n";
    std::size_t shown = 0;
    std::size_t left = 0;
    for (const Difference& item : c.items) {
        if (c.other_design && !is_difference(item.kind)) continue;
        if (shown == limit) {
            ++left;
            continue;
        }
        text += item_line(d, item) + "\n";
        ++shown;
    }
    if (left > 0)
        text += "pavo: compare: " + plural(static_cast<int>(left), "more line") +
                " not shown (--compare-report FILE lists them all)\n";
    text += "pavo: " + verdict_line(c) + "\n";
    return text;
}

std::string report_json(const design::Design& d, const Comparison& c) {
    using nlohmann::ordered_json;
    ordered_json report;
    report["design"] = d.name;
    report["board"] = {{"file", c.file}, {"format", c.format}, {"dialect", c.dialect}};
    report["match"] = c.matches();
    report["other_design"] = c.other_design;
    report["counts"] = {{"drawing_parts", c.drawing_parts}, {"board_parts", c.board_parts},
                        {"common_parts", c.common_parts},   {"drawing_pads", c.drawing_pads},
                        {"board_pads", c.board_pads},       {"common_pads", c.common_pads},
                        {"drawing_nets", c.drawing_nets},   {"board_nets", c.board_nets},
                        {"differences", c.differences()}};
    ordered_json items = ordered_json::array();
    for (const Difference& item : c.items) {
        ordered_json j;
        j["code"] = kind_code(item.kind);
        j["kind"] = kind_word(item.kind);
        j["difference"] = is_difference(item.kind);
        checks::put_place(j, d, item.page, item.x, item.y);
        j["drawing_nets"] = item.drawing_nets;
        j["board_nets"] = item.board_nets;
        if (!item.part.empty()) j["part"] = item.part;
        ordered_json groups = ordered_json::array();
        for (const std::vector<PadRef>& group : item.groups) {
            ordered_json pads = ordered_json::array();
            for (const PadRef& r : group) {
                ordered_json pad = {{"designator", r.designator}, {"pad", r.pad}};
                if (!r.pin.empty()) pad["pin"] = r.pin;
                pad["drawing_net"] = r.drawing_net;
                pad["board_net"] = r.board_net;
                if (valid_page(d, r.page)) {
                    pad["page"] = d.pages[r.page].number;
                    pad["x"] = r.x;
                    pad["y"] = r.y;
                }
                if (r.board_line > 0) pad["board_line"] = r.board_line;
                pads.push_back(std::move(pad));
            }
            groups.push_back(std::move(pads));
        }
        j["groups"] = std::move(groups);
        j["message"] = item.message;
        items.push_back(std::move(j));
    }
    report["items"] = std::move(items);
    report["warnings"] = c.warnings;
    return report.dump(2) + "\n";
}

std::vector<design::Finding> as_findings(const Comparison& c) {
    std::vector<design::Finding> out;
    for (const Difference& item : c.items) {
        if (item.page < 0) continue;
        design::Finding f;
        f.code = kind_code(item.kind);
        f.severity = is_difference(item.kind) ? design::Severity::error : design::Severity::note;
        f.page = item.page;
        f.x = static_cast<std::int16_t>(item.x);
        f.y = static_cast<std::int16_t>(item.y);
        for (const std::vector<PadRef>& group : item.groups)
            for (const PadRef& r : group) {
                if (r.pin_index >= 0) f.pins.push_back(r.pin_index);
                if (r.instance >= 0) f.instances.push_back(r.instance);
            }
        f.nets = item.drawing_nets;
        f.message = "board " + c.file + ": " + kind_word(item.kind) + ": " + item.message;
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace pavo::compare
