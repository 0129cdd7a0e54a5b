// SPDX-License-Identifier: MIT
// pictool svg: one picture file drawn as it stands. The file is read by the
// netlister's page reader; a page's part instances take their drawing (the
// section and unit the instance names) from the library given with --lib, read
// by the netlister's part reader; without it, or when the part cannot be read,
// an instance is drawn as a marked box with its name. A part file is drawn
// whole, its origin at (0, 0).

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
#include "drawing/page_reader.h"
#include "export/svg/svg_page.h"
#include "library/library_state.h"
#include "library/library_tables.h"
#include "library/part_library.h"
#include "library/part_lookup.h"
#include "library/part_reader.h"
#include "model/element.h"
#include "model/picture_file.h"
#include "model/strings.h"
#include "model/tables.h"
#include "model/text_stream.h"
#include "platform/atomic_file.h"
#include "platform/console.h"
#include "platform/directory_cache.h"
#include "platform/run_end.h"
#include "record/console.h"
#include "record/design_record.h"

namespace {

constexpr int EXIT_FAILED = 1;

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
        pavo::Element e;
        if (!pavo::read_page_element(pf, r.header, e)) {
            r.damage = "the file ends after " + std::to_string(i) + " of " + std::to_string(count) +
                       " elements";
            break;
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

// The drawings of a page's instances, read by the netlister's part reader
// from one library folder, each part type once.
class PartShelf {
  public:
    explicit PartShelf(const std::string& lib_dir) : path_(lib_dir + "/") {
        page_.pic.assign(2, pavo::Element{});
        tables_.lib.assign(pavo::LIB_SLOTS, pavo::Element{});
    }

    // The drawing of the instance's unit and how far the reader moved each
    // of its texts; nullopt when its part has none.
    std::optional<pavo::design::PartDrawing> drawing(const pavo::Element& instance) {
        // The instance stands alone in the page table while its part is looked up.
        page_.pic[1] = instance;
        page_.pic[1].kind = pavo::KIND_PART;
        page_.pic_count = 1;
        pavo::PinRange range;
        try {
            range = pavo::find_part(parts_, 1);
        } catch (const pavo::platform::RunEnd&) {
            return std::nullopt;  // a broken part drawing: no drawing
        }
        if (range.pin_slots <= 0) return std::nullopt;
        pavo::design::PartDrawing d;
        for (int slot = range.first_pin; slot < range.first_pin + range.pin_slots; ++slot) {
            d.elements.push_back(tables_.lib[slot]);
            const std::vector<std::int16_t>& shifts = state_.text_shift;
            d.text_shift.push_back(slot < static_cast<int>(shifts.size()) ? shifts[slot] : 0);
        }
        return d;
    }

  private:
    std::string path_;
    std::int16_t no_pin_designators_ = 0;
    pavo::platform::ScriptConsole quiet_;  // the reader's messages, unread
    pavo::DesignRecord record_;
    pavo::Console console_{quiet_, record_};
    pavo::PageTable page_;
    pavo::LibraryTables tables_;
    pavo::LibraryState state_;
    pavo::PictureFile picture_;
    pavo::platform::DirectoryCache directories_;
    pavo::PartLibrary parts_{page_,    tables_, state_, picture_,           directories_,
                             console_, record_, path_,  no_pin_designators_};
};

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
                hi = std::max<int>(hi,
                                   e.xu + pavo::TEXT_CHAR_WIDTH * static_cast<int>(e.name.size()));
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
    PartShelf shelf(lib_dir);
    std::map<std::string, bool> missing;  // part types told as not found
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
        if (in.is_connector || (!in.is_ground && !lib_dir.empty())) {
            std::string key = in.type;
            pavo::to_upper_ascii(key);
            if (auto drawing = shelf.drawing(e)) {
                in.drawing = static_cast<int>(d.drawings.size());
                d.drawings.push_back(std::move(*drawing));
            } else if (!in.is_connector && missing.emplace(key, true).second) {
                std::cerr << "pictool: part " << key << " not found in " << lib_dir << "\n";
            }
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
