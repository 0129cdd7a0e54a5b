// SPDX-License-Identifier: MIT
// pictool svg: one picture file drawn as it stands. A page's part instances
// take their drawing (unit 1 of section 0, the unit's own pin numbers from
// the part's %pins lists) from the library given with --lib; without it, or
// when the part cannot be read, an instance is drawn as a marked box with its
// name. A part file is drawn whole, its origin at (0, 0).

#include "svg_command.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design/design.h"
#include "export/svg/svg_page.h"
#include "model/element.h"
#include "model/picture_file.h"
#include "model/strings.h"
#include "model/text_stream.h"
#include "platform/atomic_file.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int CONN_HALF = 30;  // the connector's pin reaches this far each side

struct PictureRecords {
    pavo::PictureHeader header;
    std::vector<pavo::Element> elements;
    bool opened = false;
    std::string damage;  // empty when the file held all it announced
};

// The elements of a picture file, by the page reader's rules for texts and
// part references, as far as the file goes.
PictureRecords read_records(const std::string& path) {
    PictureRecords r;
    pavo::PictureFile pf;
    if (!pf.file.open(path)) return r;
    r.opened = true;
    if (!pf.read_record()) {
        r.damage = "no header record";
        return r;
    }
    r.header = pavo::decode_header(pf.record);
    if (!pf.read_record()) {
        r.damage = "no reserved record";
        return r;
    }
    const int count =
        std::min<int>(std::max<int>(r.header.element_count, 0), pavo::PAGE_ELEMENT_LIMIT * 2);
    for (int i = 0; i < count; ++i) {
        if (!pf.read_record()) {
            r.damage = "the file ends after " + std::to_string(i) + " of " + std::to_string(count) +
                       " elements";
            break;
        }
        pavo::Element e;
        pf.read_head(e);
        if (e.kind == pavo::KIND_TEXT || e.kind >= pavo::KIND_PART) {
            if (e.kind >= pavo::KIND_PART && r.header.version < 1) {
                e.name = pf.text_field();
                pavo::trim_blanks(e.name);
                const int q = e.xv / 16;
                e.xv = pavo::w16(q * 64 + (e.xv & 7));
            } else {
                e.name = pavo::read_text(pf);
            }
            if (e.kind >= pavo::KIND_PART) {
                e.ref = e.xv;
                if (r.header.version < 3 && e.ref != pavo::NO_REF) e.ref = pavo::w16(e.ref - 1);
            }
        } else {
            e.yv = pf.word(8);
            e.ref = pf.word(10);
            e.aux = pf.word(12);
            e.tag = pf.word(14);
        }
        r.elements.push_back(std::move(e));
    }
    return r;
}

bool is_part_file(const std::vector<pavo::Element>& elements) {
    for (const pavo::Element& e : elements)
        if (e.kind == pavo::KIND_TEXT && e.name.starts_with("p?")) return true;
    return false;
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The drawing of one unit of a part file: the elements up to "p?", with the
// unit's own pin numbers in place of the first texts.
std::vector<pavo::Element> unit_drawing(const std::vector<pavo::Element>& part, int unit) {
    std::vector<pavo::Element> drawing;
    std::size_t i = 0;
    for (; i < part.size(); ++i) {
        drawing.push_back(part[i]);
        if (part[i].kind == pavo::KIND_TEXT && part[i].name.starts_with("p?")) break;
    }
    if (unit <= 1 || ++i >= part.size()) return drawing;
    const std::string& count_text = part[i].name;
    const int units = count_text.starts_with("p=") ? std::atoi(count_text.c_str() + 2) : 1;
    if (unit > units) return drawing;
    std::vector<std::string> numbers;
    std::size_t per_unit = 0;
    for (int u = 1; u < units && ++i < part.size(); ++u) {
        std::vector<std::string> words = split_words(part[i].name);
        if (words.empty() || words[0] != "%pins") return drawing;
        per_unit = words.size() - 1;
        numbers.insert(numbers.end(), words.begin() + 1, words.end());
    }
    std::size_t m = 0;
    for (pavo::Element& e : drawing) {
        if (e.kind != pavo::KIND_TEXT || m >= per_unit) continue;
        const std::size_t k = (unit - 2) * per_unit + m++;
        if (k < numbers.size()) e.name = numbers[k] + pavo::right_chars(e.name, 1);
    }
    return drawing;
}

// Where a part file's sections stand side by side: how far right each
// element moves, and each section's left edge after the move (library
// coordinates), the sections' extents in x apart by a gap.
struct SectionLayout {
    std::vector<int> shift;  // by element
    std::vector<int> left;   // by section
};

SectionLayout section_layout(const std::vector<pavo::Element>& elements) {
    constexpr int GAP = 60;
    std::vector<int> section_of(elements.size(), 0);
    std::vector<std::pair<int, int>> extent{{INT32_MAX, INT32_MIN}};  // lowest, highest x
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const pavo::Element& e = elements[i];
        section_of[i] = static_cast<int>(extent.size()) - 1;
        auto& [lo, hi] = extent.back();
        if (e.kind == pavo::KIND_TEXT) {
            if (e.name.starts_with("%cont")) {
                extent.push_back({INT32_MAX, INT32_MIN});
            } else if (!e.name.starts_with("%") && !e.name.starts_with("p=")) {
                lo = std::min<int>(lo, e.xu);
                hi = std::max<int>(hi, e.xu + 8 * static_cast<int>(e.name.size()));
            }
        } else if (e.kind != pavo::KIND_DELETED) {
            lo = std::min<int>(lo, std::min(e.xu, e.xv));
            hi = std::max<int>(hi, std::max(e.xu, e.xv));
        }
    }
    SectionLayout layout;
    std::vector<int> start(extent.size(), 0);
    int right = 0;  // the right edge so far, after the moves
    for (std::size_t k = 0; k < extent.size(); ++k) {
        const auto& [lo, hi] = extent[k];
        const bool drawn = lo <= hi;
        if (k > 0) start[k] = (drawn ? right + GAP - lo : right + GAP);
        layout.left.push_back(drawn ? lo + start[k] : right + GAP);
        if (drawn) right = std::max(right, hi + start[k]);
    }
    for (std::size_t i = 0; i < elements.size(); ++i) layout.shift.push_back(start[section_of[i]]);
    return layout;
}

// The top of a part file's drawing, in page units after the origin moved.
int drawing_top(const std::vector<pavo::Element>& elements) {
    int top = INT32_MAX;
    for (const pavo::Element& e : elements)
        if (e.kind != pavo::KIND_DELETED && !(e.kind == pavo::KIND_TEXT && e.name.starts_with("%")))
            top = std::min<int>(top, e.yu + pavo::LIB_ORIGIN_Y);
    return top == INT32_MAX ? 0 : top;
}

pavo::Element connector_pin() {
    pavo::Element pin;
    pin.kind = pavo::KIND_PIN;
    pin.xu = pavo::w16(-pavo::LIB_ORIGIN_X - CONN_HALF);
    pin.yu = -pavo::LIB_ORIGIN_Y;
    pin.xv = pavo::w16(-pavo::LIB_ORIGIN_X + CONN_HALF);
    pin.yv = -pavo::LIB_ORIGIN_Y;
    return pin;
}

// A design of one page, from the file's records, for the page renderer.
pavo::design::Design page_design(const std::string& name, const PictureRecords& records,
                                 const std::string& lib_dir) {
    pavo::design::Design d;
    const bool part_file = is_part_file(records.elements);
    d.name = part_file ? "part " + name : name;
    pavo::design::Page page;
    page.number = 0;  // a file on its own: no page of a design
    page.file_name = name;
    page.loaded = true;
    page.complete = records.damage.empty();
    page.elements.resize(1);
    std::map<std::string, std::optional<std::vector<pavo::Element>>> parts;
    // A part's sections (each "%cont" starts the next) side by side, each
    // right of the one before, its number above it.
    const SectionLayout sections = part_file ? section_layout(records.elements) : SectionLayout{};
    const int top = part_file ? drawing_top(records.elements) : 0;
    auto caption = [&](std::size_t section) {
        pavo::Element c;
        c.kind = pavo::KIND_TEXT;
        c.name = "section " + std::to_string(section);
        c.xu = pavo::w16(sections.left[section] + pavo::LIB_ORIGIN_X);
        c.yu = pavo::w16(top - 12);
        page.elements.push_back(c);
    };
    if (sections.left.size() > 1) caption(0);
    std::size_t section = 0;
    for (std::size_t index = 0; index < records.elements.size(); ++index) {
        const pavo::Element& e = records.elements[index];
        const int slot = static_cast<int>(page.elements.size());
        if (part_file) {
            // Library coordinates: the origin (-246, -111) at (0, 0); the
            // keyword texts after the drawing are not drawn.
            pavo::Element moved = e;
            const bool keyword =
                e.kind == pavo::KIND_TEXT && (e.name.starts_with("%") || e.name.starts_with("p=") ||
                                              pavo::contains(e.name, "="));
            if (keyword) moved.clear();
            const int dx = pavo::LIB_ORIGIN_X + sections.shift[index];
            moved.xu = pavo::w16(moved.xu + dx);
            moved.yu = pavo::w16(moved.yu + pavo::LIB_ORIGIN_Y);
            if (moved.kind != pavo::KIND_TEXT && moved.kind != pavo::KIND_ELLIPSE &&
                moved.kind != pavo::KIND_SHAPE_10 && moved.kind != pavo::KIND_DOT) {
                moved.xv = pavo::w16(moved.xv + dx);
                moved.yv = pavo::w16(moved.yv + pavo::LIB_ORIGIN_Y);
            }
            page.elements.push_back(moved);
            if (e.kind == pavo::KIND_TEXT && e.name.starts_with("%cont")) caption(++section);
            continue;
        }
        page.elements.push_back(e);
        if (!e.is_part()) continue;
        pavo::design::Instance in;
        in.page = 0;
        in.slot = slot;
        in.name = e.name;
        in.x = e.xu;
        in.y = e.yu;
        in.orientation = e.word_orientation();
        in.is_connector = e.name == "CONN";
        in.is_ground = pavo::right_chars(e.name, 3) == "GND";
        const std::size_t colon = e.name.find(':');
        in.type = colon == std::string::npos ? e.name : e.name.substr(colon + 1);
        const std::string prefix = colon == std::string::npos ? "" : e.name.substr(0, colon);
        if (e.ref != pavo::NO_REF) {
            in.unit = e.ref_unit_index() + 1;
            in.section = (e.ref >> 3) & 3;
            if (!prefix.empty() && !in.is_connector)
                in.designator = prefix + std::to_string(e.ref_number());
        }
        if (in.is_connector) {
            in.drawing.push_back(connector_pin());
        } else if (!in.is_ground && !lib_dir.empty()) {
            std::string key = in.type;
            pavo::to_upper_ascii(key);
            auto found = parts.find(key);
            if (found == parts.end()) {
                PictureRecords part = read_records(lib_dir + "/" + key + ".pic");
                std::optional<std::vector<pavo::Element>> drawing;
                if (part.opened && !part.elements.empty())
                    drawing = part.elements;
                else
                    std::cerr << "pictool: part " << key << " not found in " << lib_dir << "\n";
                found = parts.emplace(key, std::move(drawing)).first;
            }
            if (found->second) in.drawing = unit_drawing(*found->second, in.unit);
        }
        in.traced = false;
        page.instances.push_back(static_cast<int>(d.instances.size()));
        d.instances.push_back(std::move(in));
    }
    d.pages.push_back(std::move(page));
    return d;
}

}  // namespace

int svg_command(const std::string& input, const std::string& lib_dir, const std::string& out_path) {
    PictureRecords records = read_records(input);
    if (!records.opened) {
        std::cerr << "pictool: cannot open " << input << ": " << std::strerror(errno) << "\n";
        return EXIT_FAILED;
    }
    const std::string name = std::filesystem::path(input).stem().string();
    pavo::design::Design d = page_design(name, records, lib_dir);
    pavo::TextStream svg;
    pavo::svg::write_page_svg(d, 0, pavo::svg::PageOptions{}, svg);
    int status = 0;
    if (out_path.empty()) {
        std::cout << svg.str() << std::flush;
        if (!std::cout) status = EXIT_FAILED;
    } else {
        std::string error;
        if (!pavo::platform::write_file_atomically(out_path, svg.str(), error)) {
            std::cerr << "pictool: cannot write " << out_path << ": " << error << "\n";
            return EXIT_FAILED;
        }
    }
    if (!records.damage.empty()) {
        std::cerr << "damaged: " << input << ": " << records.damage << "\n";
        status = EXIT_FAILED;
    }
    return status;
}
