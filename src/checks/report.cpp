// SPDX-License-Identifier: MIT
#include "checks/report.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "checks/codes.h"
#include "model/strings.h"

namespace pavo::checks {

namespace {

// Report text handed to the stream at a time.
constexpr std::size_t WRITE_BLOCK = 1 << 16;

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

void append_finding_line(std::string& out, const design::Design& d, const design::Finding& f) {
    if (valid_page(d, f.page)) {
        out += "page ";
        append_decimal(out, d.pages[f.page].number);
        if (f.placed) {
            out += " (";
            append_decimal(out, f.x);
            out += ',';
            append_decimal(out, f.y);
            out += ')';
        }
    } else {
        out += "design";
    }
    out += ": ";
    out += design::severity_word(f.severity);
    out += ' ';
    out += f.code;
    out += ": ";
    out += f.message;
}

std::string finding_line(const design::Design& d, const design::Finding& f) {
    std::string line;
    append_finding_line(line, d, f);
    return line;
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

// Texts of old drawings need not be UTF-8: such bytes become U+FFFD.
std::string pretty(const ordered_json& j) {
    return j.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

// Appends the findings to a text laid out as nlohmann-json's dump with an
// indent of 2 lays them out, without building a JSON value for each: a big
// design has hundreds of thousands.
class FindingText {
  public:
    explicit FindingText(const design::Design& d) : d_(d) {}

    std::string text;

    // The finding as an item of the report's list (at depth 2), after the
    // comma that follows the previous item.
    void add(const design::Finding& f) {
        text += "\n    ";
        begin('{', 2);
        field("code", 3, f.code);
        field("severity", 3, design::severity_word(f.severity));
        key("page", 3);
        if (valid_page(d_, f.page)) {
            const design::Page& page = d_.pages[f.page];
            number(page.number);
            field("file", 3, page.file_name);
            if (f.placed) {
                field("x", 3, f.x);
                field("y", 3, f.y);
            }
        } else {
            text += "null";
        }
        list("slots", f.slots, [&](int slot) { number(slot); });
        list(
            "pins", f.pins,
            [&](int p) {
                const design::Pin& pin = d_.pins[p];
                begin('{', 4);
                field("designator", 5, d_.instances[pin.instance].designator);
                field("pin", 5, pin.item.empty() ? pin.text : pin.item);
                end('}', 4);
            },
            d_.pins.size());
        list(
            "instances", f.instances,
            [&](int i) {
                const design::Instance& in = d_.instances[i];
                begin('{', 4);
                field("designator", 5, in.designator);
                field("type", 5, in.type);
                field("unit", 5, in.unit);
                field("page", 5, valid_page(d_, in.page) ? d_.pages[in.page].number : 0);
                field("x", 5, in.x);
                field("y", 5, in.y);
                end('}', 4);
            },
            d_.instances.size());
        list("nets", f.nets, [&](const std::string& net) { string(net); });
        field("message", 3, f.message);
        end('}', 2);
    }

  private:
    // A member of the finding that lists `items`, each written by `each`;
    // with `size`, the items are indexes and those outside [0, size) are
    // left out.
    template <class Items, class Each>
    void list(const char* name, const Items& items, Each each, std::size_t size = ANY_SIZE) {
        key(name, 3);
        begin('[', 3);
        for (const auto& i : items) {
            if constexpr (std::is_same_v<std::decay_t<decltype(i)>, int>)
                if (size != ANY_SIZE && (i < 0 || static_cast<std::size_t>(i) >= size)) continue;
            item(4);
            each(i);
        }
        end(']', 3);
    }
    // A member of an object at `depth` and its value.
    template <class T>
    void field(const char* name, int depth, const T& value) {
        key(name, depth);
        if constexpr (std::is_arithmetic_v<T>)
            number(value);
        else
            string(value);
    }
    // An object or array opens; its first item or its end follows.
    void begin(char open, int depth) {
        text += open;
        first_[depth + 1] = true;
    }
    // Before an item at `depth`: the comma after the previous one, a new
    // line and the indent.
    void item(int depth) {
        if (!first_[depth]) text += ',';
        first_[depth] = false;
        text += '\n';
        text.append(2 * static_cast<std::size_t>(depth), ' ');
    }
    void key(const char* name, int depth) {
        item(depth);
        text += '"';
        text += name;
        text += "\": ";
    }
    // An empty object or array closes at once ("[]"), else on a line of its own.
    void end(char close, int depth) {
        if (!first_[depth + 1]) {
            text += '\n';
            text.append(2 * static_cast<std::size_t>(depth), ' ');
        }
        text += close;
    }
    void number(long n) {
        char digits[24];
        const auto last = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text.append(digits, last);
    }
    void string(std::string_view s) {
        const bool plain = std::all_of(s.begin(), s.end(), [](char ch) {
            const auto byte = static_cast<unsigned char>(ch);
            return byte >= 0x20 && byte < 0x7F && ch != '"' && ch != '\\';
        });
        if (plain) {
            text += '"';
            text += s;
            text += '"';
        } else {
            text += ordered_json(std::string(s))
                        .dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        }
    }

    static constexpr std::size_t ANY_SIZE = static_cast<std::size_t>(-1);

    const design::Design& d_;
    bool first_[8] = {};  // per depth: no item written yet in the open object or array
};

}  // namespace

void write_report_json(const design::Design& d, const std::vector<design::Finding>& findings,
                       std::ostream& out) {
    ordered_json report;
    report["design"] = d.name;
    report["complete"] = !d.fatal.ended;
    if (d.fatal.ended) report["ended"] = {{"status", d.fatal.status}, {"message", d.fatal.message}};
    int counts[3] = {0, 0, 0};  // by Severity
    for (const design::Finding& f : findings) ++counts[static_cast<int>(f.severity)];
    report["counts"] = {{"error", counts[static_cast<int>(design::Severity::error)]},
                        {"warning", counts[static_cast<int>(design::Severity::warning)]},
                        {"note", counts[static_cast<int>(design::Severity::note)]}};
    report["findings"] = ordered_json::array();
    // The document as one dump would lay it out, the findings written one
    // at a time at their depth instead of all held in memory.
    std::string head = pretty(report);
    if (findings.empty()) {
        out << head << '\n';
        return;
    }
    head.resize(head.size() - 4);  // the empty list's "[]\n}"
    out << head << '[';
    FindingText items(d);
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (i > 0) items.text += ',';
        items.add(findings[i]);
        if (items.text.size() < WRITE_BLOCK) continue;
        out.write(items.text.data(), static_cast<std::streamsize>(items.text.size()));
        items.text.clear();
    }
    out.write(items.text.data(), static_cast<std::streamsize>(items.text.size()));
    out << "\n  ]\n}\n";
}

}  // namespace pavo::checks
