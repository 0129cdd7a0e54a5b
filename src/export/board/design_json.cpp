// SPDX-License-Identifier: MIT
#include "export/board/design_json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "design/problems.h"
#include "export/board/json_writer.h"
#include "model/element_hash.h"

namespace pavo {

namespace {

// An element with a plain name, as write_element writes it, formed in one
// go in `text` (a 99-page design has some 200,000 of them); false for
// another name.
void append_number(std::string& text, int n) {
    // Room for the longest 32-bit value, "-2147483648", which takes 11 characters. to_chars writes
    // no terminating zero, so the length comes from the returned end.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

// Must give the same fields in the same order as the field by field branch of write_element, so a
// field added to one has to be added to the other. `text` is the caller's buffer, reused to save
// an allocation per element.
bool write_plain_element(JsonWriter& w, const Element& e, int slot, std::string& text) {
    // Checked before anything is written, so on false the caller can still write the element the
    // other way.
    if (!JsonWriter::plain(e.name)) return false;
    text.clear();
    auto number = [&text](int n) { append_number(text, n); };
    text += '{';
    // A negative slot means the element has none to show, as in the unit drawings, and the field
    // is left out.
    if (slot >= 0) {
        text += "\"slot\":";
        number(slot);
        text += ',';
    }
    text += "\"kind\":";
    number(e.kind);
    text += ",\"attr\":";
    number(e.attr);
    text += ",\"xu\":";
    number(e.xu);
    text += ",\"yu\":";
    number(e.yu);
    text += ",\"xv\":";
    number(e.xv);
    text += ",\"yv\":";
    number(e.yv);
    text += ",\"ref\":";
    number(e.ref);
    text += ",\"aux\":";
    number(e.aux);
    text += ",\"tag\":";
    number(e.tag);
    text += ",\"name\":\"";
    // Copied without escaping, which the check for a plain name at the top makes possible.
    text += e.name;
    text += "\"}";
    w.json_value(text);
    return true;
}

// Tries the quick form first and goes field by field only for a name that is not plain, which
// dos_field then writes.
void write_element(JsonWriter& w, const Element& e, int slot, std::string& scratch) {
    if (write_plain_element(w, e, slot, scratch)) return;
    w.begin_object();
    if (slot >= 0) w.field("slot", slot);
    w.field("kind", static_cast<int>(e.kind));
    w.field("attr", static_cast<int>(e.attr));
    w.field("xu", e.xu);
    w.field("yu", e.yu);
    w.field("xv", e.xv);
    w.field("yv", e.yv);
    w.field("ref", e.ref);
    w.field("aux", e.aux);
    w.field("tag", e.tag);
    w.dos_field("name", e.name);
    w.end_object();
}

const char* member_kind(design::MemberKind kind) {
    switch (kind) {
        case design::MemberKind::pin:
            return "pin";
        case design::MemberKind::connector:
            return "connector";
        case design::MemberKind::power_pin:
            return "power_pin";
    }
    // Reached only for a value outside the enumerators, which is written as a pin.
    return "pin";
}

// A member whose texts are written as they stand, as one record, as the
// field by field writer below writes it; false, and nothing written, for any
// other. The designator and the item are parts of the text.
bool write_plain_member(JsonWriter& w, const design::Member& m, std::string& text) {
    // Both texts must be plain, because they are copied between the quotes below without escaping.
    // As with elements, the fields and their order must match the slower branch, here in
    // write_members.
    if (!JsonWriter::plain(m.text) || !JsonWriter::plain(m.pin_number)) return false;
    text.assign("{\"kind\":\"");
    text += member_kind(m.kind);
    text += "\",\"text\":\"";
    text += m.text;
    text += "\",\"instance\":";
    append_number(text, m.instance);
    text += ",\"pin\":";
    append_number(text, m.pin);
    text += ",\"pin_number\":\"";
    text += m.pin_number;
    text += "\",\"page\":";
    append_number(text, m.page);
    text += ",\"designator\":\"";
    text += m.designator();
    text += "\",\"item\":\"";
    text += m.item();
    text += "\"}";
    w.json_value(text);
    return true;
}

void write_members(JsonWriter& w, const std::vector<design::Member>& members) {
    // One buffer serves the whole list, so its capacity carries over from member to member.
    std::string scratch;
    w.key("members");
    w.begin_array();
    for (const design::Member& m : members) {
        if (write_plain_member(w, m, scratch)) continue;
        w.begin_object();
        w.field("kind", member_kind(m.kind));
        w.dos_field("text", m.text);
        w.field("instance", m.instance);
        w.field("pin", m.pin);
        w.dos_field("pin_number", m.pin_number);
        w.field("page", m.page);
        w.dos_field("designator", m.designator());
        w.dos_field("item", m.item());
        w.end_object();
    }
    w.end_array();
}

void write_page(JsonWriter& w, const design::Page& p) {
    std::string scratch;
    w.begin_object();
    w.field("number", p.number);
    w.dos_field("file_name", p.file_name);
    w.field("loaded", p.loaded);
    w.field("complete", p.complete);
    w.key("elements");
    w.begin_array();
    // Starts at slot 1, so entry 0 of the table is not written. Each element carries its slot,
    // since its position in the array is one less. An empty table gives an empty array.
    for (std::size_t slot = 1; slot < p.elements.size(); ++slot) {
        w.line();
        write_element(w, p.elements[slot], static_cast<int>(slot), scratch);
    }
    w.end_array();
    w.field("default_labels", p.default_labels);
    w.field("instances", p.instances);
    w.end_object();
}

// The unit drawings of the instances, each distinct drawing once (every
// instance of a part unit shares one), and the index of each instance's. The
// document's drawings are the elements alone: two of the design's drawings
// that differ only in their texts' shifts are one here.
struct Drawings {
    // Points to element lists that are not copied, so the design must stay unchanged until the
    // document is written. The position here is the index used in the document.
    std::vector<const std::vector<Element>*> distinct;
    // Runs parallel to Design::instances and holds indexes into `distinct`.
    std::vector<int> of_instance;
};

// Equal drawings must hash alike, so only what the comparison of elements looks at may go in.
// Starting from the size also tells apart drawings of different length early.
std::size_t drawing_hash(const std::vector<Element>& drawing) {
    std::size_t h = drawing.size();
    for (const Element& e : drawing) hash_element(h, e);
    return h;
}

// Works in two steps: found_for remembers the answer for a drawing index already seen, and only a
// new index is hashed and compared. If drawings 0 and 1 have equal elements, instances using 0, 1
// and 0 all get index 0, and one drawing is listed.
Drawings shared_drawings(const design::Design& d) {
    Drawings drawings;
    std::unordered_map<std::size_t, std::vector<int>> by_hash;
    // By drawing of the design (the last for "none"): its index here, once found.
    std::vector<int> found_for(d.drawings.size() + 1, -1);
    for (const design::Instance& in : d.instances) {
        // An index out of range is treated as "none", and all such instances share the extra last
        // place of found_for.
        const bool valid = in.drawing >= 0 && in.drawing < static_cast<int>(d.drawings.size());
        // A reference, so the assignments below also store the answer for later instances.
        int& found = found_for[valid ? in.drawing : d.drawings.size()];
        if (found < 0) {
            const std::vector<Element>& elements = drawing_of(d, in).elements;
            std::vector<int>& candidates = by_hash[drawing_hash(elements)];
            // The hash only narrows the search and the full comparison decides, so a collision
            // cannot merge two different drawings.
            for (int c : candidates)
                if (*drawings.distinct[c] == elements) {
                    found = c;
                    break;
                }
            if (found < 0) {
                found = static_cast<int>(drawings.distinct.size());
                drawings.distinct.push_back(&elements);
                candidates.push_back(found);
            }
        }
        drawings.of_instance.push_back(found);
    }
    return drawings;
}

void write_drawing(JsonWriter& w, const std::vector<Element>& drawing) {
    std::string scratch;
    w.begin_array();
    for (const Element& e : drawing) {
        w.line();
        // Passes -1 for the slot, since elements of a unit drawing are known by their order alone.
        write_element(w, e, -1, scratch);
    }
    w.end_array();
}

// `drawing` is the index in the document's list of distinct drawings. It can differ from
// in.drawing, which counts the design's own drawings.
void write_instance(JsonWriter& w, const design::Instance& in, int drawing) {
    w.begin_object();
    w.field("page", in.page);
    w.field("slot", in.slot);
    w.dos_field("designator", in.designator);
    w.dos_field("type", in.type);
    w.dos_field("name", in.name);
    w.field("unit", in.unit);
    w.field("section", in.section);
    w.field("units", in.units);
    w.field("x", in.x);
    w.field("y", in.y);
    w.field("orientation", in.orientation);
    w.field("pin_number_bit", in.pin_number_bit);
    w.field("traced", in.traced);
    w.field("resolved", in.resolved);
    w.field("is_connector", in.is_connector);
    w.field("is_ground", in.is_ground);
    w.field("drawing", drawing);
    w.field("pins", in.pins);
    w.end_object();
}

// The drawn nets as the document lists them: only the entries that hold a
// member (the netlist writes no empty entry either; the run can leave one
// where a trace filed nothing), a net split for length as its entries with
// one identity, the first.
struct ListedNets {
    std::vector<int> listed;    // indexes into Design::nets, in table order
    std::vector<int> index_of;  // per Design::nets: its index in the document, -1 left out
    std::vector<std::vector<int>> parts;  // per listed entry: the entries of its name
    std::vector<int> part_of;             // per listed entry: the first entry of its name
};

// For entries A, an empty B, A again and C, `listed` is {0, 2, 3}, index_of is {0, -1, 1, 2},
// `parts` is {{0, 1}, {}, {2}} and part_of is {0, 0, 2}. The first loop numbers the entries that
// have members, and the second fills the gaps in index_of.
ListedNets listed_nets(const std::vector<design::Net>& nets) {
    ListedNets out;
    out.index_of.assign(nets.size(), -1);
    // The keys are views of the net names, so `nets` must not change while the map is in use.
    std::unordered_map<std::string_view, int> first;  // name -> its first listed entry
    for (std::size_t i = 0; i < nets.size(); ++i) {
        if (nets[i].members.empty()) continue;
        const int at = static_cast<int>(out.listed.size());
        out.index_of[i] = at;
        out.listed.push_back(static_cast<int>(i));
        // Each listed entry gets a list, which stays empty for the later parts of a split net, so
        // that `parts` can be indexed like `listed`.
        out.parts.emplace_back();
        // emplace leaves an existing name alone, so it->second is the first entry of the name
        // whether or not this one is new.
        auto it = first.emplace(nets[i].name, at).first;
        out.parts[it->second].push_back(at);
        out.part_of.push_back(it->second);
    }
    // A pin filed under an entry left out is in its name's listed entry.
    for (std::size_t i = 0; i < nets.size(); ++i)
        if (out.index_of[i] < 0)
            if (auto it = first.find(nets[i].name); it != first.end()) out.index_of[i] = it->second;
    return out;
}

void write_pin(JsonWriter& w, const design::Pin& p, const ListedNets& listed) {
    w.begin_object();
    w.field("instance", p.instance);
    w.field("lib_slot", p.lib_slot);
    w.dos_field("text", p.text);
    w.dos_field("item", p.item);
    w.dos_field("number", p.number);
    w.key("placed");
    w.begin_object();
    w.field("x1", p.placed.xu);
    w.field("y1", p.placed.yu);
    w.field("x2", p.placed.xv);
    w.field("y2", p.placed.yv);
    w.end_object();
    // p.net counts Design::nets, while the document leaves out empty entries, so it is translated
    // through index_of. A pin in no drawn net gets -1.
    const bool in_table = p.net >= 0 && p.net < static_cast<int>(listed.index_of.size());
    w.field("net", in_table ? listed.index_of[p.net] : -1);
    // Needs no translation, because the power nets are all written, in their own order.
    w.field("power_net", p.power_net);
    w.end_object();
}

void write_net(JsonWriter& w, const design::Net& n, const ListedNets& listed, int at) {
    w.begin_object();
    w.dos_field("name", n.name);
    w.dos_field("member_text", n.member_text);
    w.field("omitted", n.omitted);
    // A net split for length: its first entry lists its entries, the others
    // name the first.
    const int first = listed.part_of[at];
    if (first != at)
        w.field("part_of", first);
    else if (listed.parts[at].size() > 1)
        w.field("parts", listed.parts[at]);
    write_members(w, n.members);
    w.key("lines");
    w.begin_array();
    for (const design::NetLines& l : n.lines) {
        w.begin_object();
        w.field("page", l.page);
        w.field("slots", l.slots);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

void write_power_net(JsonWriter& w, const design::PowerNet& n) {
    w.begin_object();
    w.dos_field("name", n.name);
    w.dos_field("member_text", n.member_text);
    write_members(w, n.members);
    w.end_object();
}

void write_reference(JsonWriter& w, const design::Reference& r) {
    w.begin_object();
    w.dos_field("designator", r.designator);
    w.dos_field("type", r.type);
    w.field("nested_flag", r.nested_flag);
    w.field("units", r.units);
    w.dos_field("line", r.line);
    w.end_object();
}

void write_problem(JsonWriter& w, const design::Problem& p) {
    w.begin_object();
    w.field("kind", problem_id(p.kind));
    w.field("page", p.page);
    w.dos_field("file", p.file);
    w.dos_field("subject", p.subject);
    w.dos_field("message", p.message);
    w.end_object();
}

void write_fatal(JsonWriter& w, const design::Fatal& f) {
    w.begin_object();
    w.field("ended", f.ended);
    w.field("status", f.status);
    w.dos_field("message", f.message);
    w.field("page", f.page);
    w.field("net_error", f.net_error);
    w.dos_field("start_pin", f.start_pin);
    w.field("stack_lines", f.stack_lines);
    w.field("entered_lines", f.entered_lines);
    w.end_object();
}

// Writes with field() and value() where the design's records use the dos_ calls, because the
// board's builder has already turned the drawing's names into UTF-8. The places of the nodes and
// the unconnected pads do not go into the document.
void write_board(JsonWriter& w, const BoardNetlist& board) {
    w.begin_object();
    w.key("components");
    w.begin_array();
    for (const BoardComponent& c : board.components) {
        w.line();
        w.begin_object();
        w.field("designator", c.designator);
        w.field("type", c.type);
        w.field("value", c.value);
        w.field("footprint", c.footprint);
        w.field("kicad_footprint", c.kicad_footprint);
        w.end_object();
    }
    w.end_array();
    w.line();
    w.key("nets");
    w.begin_array();
    for (const BoardNet& n : board.nets) {
        w.line();
        w.begin_object();
        w.field("name", n.name);
        w.key("nodes");
        w.begin_array();
        for (const BoardNode& node : n.nodes) {
            w.begin_object();
            w.field("designator", node.designator);
            w.field("pad", node.pad);
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();
    w.line();
    w.key("warnings");
    w.begin_array();
    for (const std::string& warning : board.warnings) {
        w.line();
        w.value(warning);
    }
    w.end_array();
    w.end_object();
}

// A top-level array of records, one a line.
template <typename Items, typename Write>
void write_records(JsonWriter& w, std::string_view name, const Items& items, Write write_one) {
    // write_one has to write exactly one value per item, as it fills one place of the array opened
    // here.
    w.line();
    w.key(name);
    w.begin_array();
    for (const auto& item : items) {
        w.line();
        write_one(item);
    }
    w.end_array();
}

}  // namespace

// Writes the design's tables and then the board view as one object. Records refer to each other by
// position in these arrays (a pin to its instance and net, an instance to its drawing), so no
// array may be reordered or filtered without translating the indexes that point into it.
void write_design_json(const design::Design& d, const BoardNetlist& board, std::ostream& out) {
    JsonWriter w(out);
    w.begin_object();
    w.field("format", "pavo-design");
    w.field("version", DESIGN_JSON_VERSION);
    w.dos_field("name", d.name);
    w.field("pin_designators", d.pin_designators);
    w.dos_field("library_path", d.library_path);
    w.field("signal_count", d.signal_count);
    const design::RunTime& t = d.time;
    w.line();
    w.key("time");
    w.begin_object();
    w.field("hour", t.hour);
    w.field("minute", t.minute);
    w.field("month", t.month);
    w.field("day", t.day);
    w.field("year", t.year);
    w.field("weekday", t.weekday);
    w.field("processing_time", t.processing_time);
    w.end_object();
    write_records(w, "pages", d.pages, [&](const design::Page& p) { write_page(w, p); });
    // Worked out before both sections that need it: "drawings" lists the distinct ones, and
    // "instances" refers to them by index.
    const Drawings drawings = shared_drawings(d);
    write_records(w, "drawings", drawings.distinct,
                  [&](const std::vector<Element>* drawing) { write_drawing(w, *drawing); });
    w.line();
    w.key("instances");
    w.begin_array();
    // Loops by index instead of using write_records, because the drawing of each instance is
    // looked up by the instance's position.
    for (std::size_t i = 0; i < d.instances.size(); ++i) {
        w.line();
        write_instance(w, d.instances[i], drawings.of_instance[i]);
    }
    w.end_array();
    // Needed before the pins, whose net indexes are translated with it, and used again to write
    // the nets.
    const ListedNets listed = listed_nets(d.nets);
    write_records(w, "pins", d.pins, [&](const design::Pin& p) { write_pin(w, p, listed); });
    w.line();
    w.key("nets");
    w.begin_array();
    // k is the net's index in the document, the number that pins, "parts" and "part_of" refer to,
    // while listed.listed[k] is its index in the design.
    for (std::size_t k = 0; k < listed.listed.size(); ++k) {
        w.line();
        write_net(w, d.nets[listed.listed[k]], listed, static_cast<int>(k));
    }
    w.end_array();
    write_records(w, "power_nets", d.power_nets,
                  [&](const design::PowerNet& n) { write_power_net(w, n); });
    write_records(w, "references", d.references,
                  [&](const design::Reference& r) { write_reference(w, r); });
    write_records(w, "drawing_errors", d.drawing_errors,
                  [&](const std::string& e) { w.dos_text(e); });
    write_records(w, "problems", d.problems,
                  [&](const design::Problem& p) { write_problem(w, p); });
    w.line();
    w.key("fatal");
    // Written whether or not the run ended early, so the key is present in every document.
    write_fatal(w, d.fatal);
    w.line();
    w.key("board");
    write_board(w, board);
    w.line();
    w.end_object();
    // The line end below goes straight to the stream and past the writer, so the writer has to be
    // flushed first to keep it last.
    w.flush();
    out << '\n';
}

}  // namespace pavo
