#include "export/design_json.h"

#include <nlohmann/json.hpp>

#include "export/problems.h"
#include "export/text_utf8.h"

namespace pavo {

namespace {

using Json = nlohmann::ordered_json;

Json text(const std::string& s) {
    return utf8_of(s);
}

Json element_json(const Element& e, int slot) {
    Json j;
    if (slot >= 0) j["slot"] = slot;
    j["kind"] = e.kind;
    j["attr"] = e.attr;
    j["xu"] = e.xu;
    j["yu"] = e.yu;
    j["xv"] = e.xv;
    j["yv"] = e.yv;
    j["ref"] = e.ref;
    j["aux"] = e.aux;
    j["tag"] = e.tag;
    j["name"] = text(e.name);
    return j;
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
    return "pin";
}

Json members_json(const std::vector<design::Member>& members) {
    Json list = Json::array();
    for (const design::Member& m : members) {
        Json j;
        j["kind"] = member_kind(m.kind);
        j["text"] = text(m.text);
        j["instance"] = m.instance;
        j["pin"] = m.pin;
        j["pin_number"] = text(m.pin_number);
        j["page"] = m.page;
        j["designator"] = text(m.designator);
        j["item"] = text(m.item);
        list.push_back(std::move(j));
    }
    return list;
}

Json page_json(const design::Page& p) {
    Json j;
    j["number"] = p.number;
    j["file_name"] = text(p.file_name);
    j["loaded"] = p.loaded;
    j["complete"] = p.complete;
    Json elements = Json::array();
    for (std::size_t slot = 1; slot < p.elements.size(); ++slot)
        elements.push_back(element_json(p.elements[slot], static_cast<int>(slot)));
    j["elements"] = std::move(elements);
    j["default_labels"] = p.default_labels;
    j["instances"] = p.instances;
    return j;
}

Json instance_json(const design::Instance& in) {
    Json j;
    j["page"] = in.page;
    j["slot"] = in.slot;
    j["designator"] = text(in.designator);
    j["type"] = text(in.type);
    j["name"] = text(in.name);
    j["unit"] = in.unit;
    j["section"] = in.section;
    j["units"] = in.units;
    j["x"] = in.x;
    j["y"] = in.y;
    j["orientation"] = in.orientation;
    j["pin_number_bit"] = in.pin_number_bit;
    j["traced"] = in.traced;
    j["resolved"] = in.resolved;
    j["is_connector"] = in.is_connector;
    j["is_ground"] = in.is_ground;
    Json drawing = Json::array();
    for (const Element& e : in.drawing) drawing.push_back(element_json(e, -1));
    j["drawing"] = std::move(drawing);
    j["pins"] = in.pins;
    return j;
}

Json pin_json(const design::Pin& p) {
    Json j;
    j["instance"] = p.instance;
    j["lib_slot"] = p.lib_slot;
    j["text"] = text(p.text);
    j["item"] = text(p.item);
    j["number"] = text(p.number);
    j["placed"] = {
        {"x1", p.placed.xu}, {"y1", p.placed.yu}, {"x2", p.placed.xv}, {"y2", p.placed.yv}};
    j["net"] = p.net;
    j["power_net"] = p.power_net;
    return j;
}

Json net_json(const design::Net& n) {
    Json j;
    j["name"] = text(n.name);
    j["member_text"] = text(n.member_text);
    j["omitted"] = n.omitted;
    j["members"] = members_json(n.members);
    Json lines = Json::array();
    for (const design::NetLines& l : n.lines)
        lines.push_back({{"page", l.page}, {"slots", l.slots}});
    j["lines"] = std::move(lines);
    return j;
}

Json power_net_json(const design::PowerNet& n) {
    Json j;
    j["name"] = text(n.name);
    j["member_text"] = text(n.member_text);
    j["members"] = members_json(n.members);
    return j;
}

Json fatal_json(const design::Fatal& f) {
    Json j;
    j["ended"] = f.ended;
    j["status"] = f.status;
    j["message"] = text(f.message);
    j["page"] = f.page;
    j["net_error"] = f.net_error;
    j["start_pin"] = text(f.start_pin);
    j["stack_lines"] = f.stack_lines;
    j["entered_lines"] = f.entered_lines;
    return j;
}

Json board_json(const BoardNetlist& board) {
    Json components = Json::array();
    for (const BoardComponent& c : board.components)
        components.push_back({{"designator", c.designator},
                              {"type", c.type},
                              {"value", c.value},
                              {"footprint", c.footprint},
                              {"kicad_footprint", c.kicad_footprint}});
    Json nets = Json::array();
    for (const BoardNet& n : board.nets) {
        Json nodes = Json::array();
        for (const BoardNode& node : n.nodes)
            nodes.push_back({{"designator", node.designator}, {"pad", node.pad}});
        nets.push_back({{"name", n.name}, {"nodes", std::move(nodes)}});
    }
    return {{"components", std::move(components)},
            {"nets", std::move(nets)},
            {"warnings", board.warnings}};
}

}  // namespace

void write_design_json(const design::Design& d, const BoardNetlist& board, std::ostream& out) {
    Json j;
    j["format"] = "pavo-design";
    j["version"] = DESIGN_JSON_VERSION;
    j["name"] = text(d.name);
    j["pin_designators"] = d.pin_designators;
    j["library_path"] = text(d.library_path);
    j["signal_count"] = d.signal_count;
    const design::RunTime& t = d.time;
    j["time"] = {{"hour", t.hour},
                 {"minute", t.minute},
                 {"month", t.month},
                 {"day", t.day},
                 {"year", t.year},
                 {"weekday", t.weekday},
                 {"processing_time", t.processing_time}};
    j["pages"] = Json::array();
    for (const design::Page& p : d.pages) j["pages"].push_back(page_json(p));
    j["instances"] = Json::array();
    for (const design::Instance& in : d.instances) j["instances"].push_back(instance_json(in));
    j["pins"] = Json::array();
    for (const design::Pin& p : d.pins) j["pins"].push_back(pin_json(p));
    j["nets"] = Json::array();
    for (const design::Net& n : d.nets) j["nets"].push_back(net_json(n));
    j["power_nets"] = Json::array();
    for (const design::PowerNet& n : d.power_nets) j["power_nets"].push_back(power_net_json(n));
    j["references"] = Json::array();
    for (const design::Reference& r : d.references)
        j["references"].push_back({{"designator", text(r.designator)},
                                   {"type", text(r.type)},
                                   {"nested_flag", r.nested_flag},
                                   {"units", r.units},
                                   {"line", text(r.line)}});
    j["drawing_errors"] = Json::array();
    for (const std::string& e : d.drawing_errors) j["drawing_errors"].push_back(text(e));
    j["problems"] = Json::array();
    for (const design::Problem& p : d.problems)
        j["problems"].push_back({{"kind", problem_id(p.kind)},
                                 {"page", p.page},
                                 {"file", text(p.file)},
                                 {"subject", text(p.subject)},
                                 {"message", text(p.message)}});
    j["fatal"] = fatal_json(d.fatal);
    j["board"] = board_json(board);
    // Every design text is UTF-8 already; a file name from the command line
    // may not be, and is then written with replacement characters.
    out << j.dump(1, '\t', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace pavo
