// SPDX-License-Identifier: MIT
#include "support/picture_designs.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>

#include "pictext/picture_text.h"

namespace pavo::testing {

Element make_line(int x1, int y1, int x2, int y2) {
    Element e;
    e.kind = KIND_LINE;
    e.xu = w16(x1);
    e.yu = w16(y1);
    e.xv = w16(x2);
    e.yv = w16(y2);
    return e;
}

Element make_text(int x, int y, const std::string& text, int attr) {
    Element e;
    e.kind = KIND_TEXT;
    e.xu = w16(x);
    e.yu = w16(y);
    e.attr = static_cast<std::uint8_t>(attr);
    e.name = text;
    return e;
}

std::vector<Element> two_pin_drawing() {
    Element pin1 = make_line(-266, -111, -246, -111);
    pin1.kind = KIND_PIN;
    pin1.name = "1";
    Element pin2 = make_line(-206, -111, -186, -111);
    pin2.kind = KIND_PIN;
    pin2.name = "2";
    return {pin1,
            make_text(-256, -113, "1"),
            make_line(-246, -116, -206, -116),
            pin2,
            make_text(-196, -113, "2"),
            make_text(-236, -131, "u?"),
            make_text(-236, -141, "p?")};
}

int add_element(design::Page& page, const Element& e) {
    if (page.elements.empty()) page.elements.resize(1);
    page.elements.push_back(e);
    return static_cast<int>(page.elements.size()) - 1;
}

design::Design one_part_design(int orientation) {
    design::Design d;
    d.name = "SHEET";
    d.time = {9, 5, 12, 22, 2026, 2, 0.0};
    design::Page page;
    page.number = 1;
    page.file_name = "SHEET";
    page.loaded = page.complete = true;
    add_element(page, make_line(40, 50, 80, 50));
    Element dot;
    dot.kind = KIND_DOT;
    dot.xu = 40;
    dot.yu = 50;
    add_element(page, dot);
    add_element(page, make_text(50, 46, "CLK"));
    Element part;
    part.kind = KIND_PART + 1;
    part.attr = static_cast<std::uint8_t>(orientation);
    part.xu = 100;
    part.yu = 50;
    part.ref = 64;
    part.name = "u";
    const int slot = add_element(page, part);
    page.instances = {0};
    d.pages.push_back(page);

    design::Instance in;
    in.page = 0;
    in.slot = slot;
    in.designator = "u1";
    in.type = "PART";
    in.name = "u";
    in.x = 100;
    in.y = 50;
    in.orientation = orientation;
    in.traced = in.resolved = true;
    d.drawings.push_back({two_pin_drawing(), {}});
    in.drawing = 0;
    in.pins = {0, 1};
    d.instances.push_back(in);
    const std::vector<Element>& drawing = d.drawings[0].elements;
    const Placement place{100, 50};
    for (int k : {0, 3}) {
        design::Pin pin;
        pin.instance = 0;
        pin.lib_slot = k;
        pin.text = pin.item = pin.number = drawing[k].name;
        pin.placed = place_segment(place, drawing[k], orientation);
        d.pins.push_back(pin);
    }
    design::Net net;
    net.name = "CLK";
    net.member_text = "u1-1,";
    net.members = {design::Member{design::MemberKind::pin, "u1-1", 0, 0, "1", 0, 2}};
    net.lines = {design::NetLines{0, {1}}};
    d.nets.push_back(net);
    d.pins[0].net = 0;
    return d;
}

std::string generated_page(unsigned seed, int parts, int damage) {
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::ostringstream out;
    out << "version 3\n";
    for (int i = 0; i < parts; ++i) {
        const int x = 100 + (i % 6) * 120, y = 80 + (i / 6) * 100;
        const int orientation = pick(0, 3);
        out << "part " << x << ' ' << y << ' ' << (64 * (i + 1))
            << " \"u:GATE\" orient=" << orientation << "\n";
        // Pin 1 of GATE ends 40 units left of the origin (orientation 0):
        // a wire from there to the left, sometimes named, sometimes open.
        const Point end = place_point({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)},
                                      -266, -111, orientation);
        const int dx = orientation == 0 ? -30 : orientation == 2 ? 30 : 0;
        const int dy = orientation == 1 ? -30 : orientation == 3 ? 30 : 0;
        if (pick(0, 4) > 0) {
            out << "line " << end.x << ' ' << end.y << ' ' << end.x + dx << ' ' << end.y + dy
                << "\n";
            if (pick(0, 2) == 0)
                out << "text " << end.x + dx / 2 << ' ' << end.y + dy / 2 - 4 << " \"N"
                    << pick(0, 3) << "\"\n";
            if (pick(0, 3) == 0) {
                out << "dot " << end.x + dx << ' ' << end.y + dy << "\n";
                out << "line " << end.x + dx << ' ' << end.y + dy << ' ' << end.x + dx + dy << ' '
                    << end.y + dy + dx << "\n";
            }
        }
    }
    for (int i = 0; i < damage; ++i) {
        out << "elem " << pick(0, 255) << ' ' << pick(0, 255);
        for (int k = 0; k < 7; ++k) out << ' ' << pick(-32768, 32767);
        out << "\n";
        std::string bytes;
        for (int k = 0, n = pick(1, 8); k < n; ++k) bytes += static_cast<char>(pick(1, 255));
        out << "field 4 " << pick(0, 255) << ' ' << pick(-500, 1500) << ' ' << pick(-500, 1500)
            << " 0 " << quote_string(bytes) << "\n";
    }
    return out.str();
}

namespace {

bool valid_utf8(const std::string& s, std::size_t& bad) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (more < 0 || i + more >= s.size()) {
            bad = i;
            return false;
        }
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) {
                bad = i;
                return false;
            }
        i += more + 1;
    }
    return true;
}

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool well_formed(const std::string& xml, std::string* why) {
    std::size_t bad = 0;
    if (!valid_utf8(xml, bad)) return fail(why, "invalid UTF-8 at byte " + std::to_string(bad));
    std::vector<std::string> open;
    std::size_t i = 0;
    std::string raw;  // the script or style element whose text is being skipped
    while (i < xml.size()) {
        const char c = xml[i];
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
            return fail(why, "control character at byte " + std::to_string(i));
        if (!raw.empty()) {
            std::size_t end = xml.find("</" + raw + ">", i);
            if (end == std::string::npos) return fail(why, "unclosed " + raw);
            i = end;
            raw.clear();
            continue;
        }
        if (c == '&') {
            std::size_t semi = xml.find(';', i);
            if (semi == std::string::npos || semi - i > 8)
                return fail(why, "bare & at byte " + std::to_string(i));
            i = semi + 1;
            continue;
        }
        if (c != '<') {
            if (c == '>') return fail(why, "bare > at byte " + std::to_string(i));
            ++i;
            continue;
        }
        if (xml.compare(i, 4, "<!--") == 0) {
            i = xml.find("-->", i);
            if (i == std::string::npos) return fail(why, "unclosed comment");
            i += 3;
            continue;
        }
        if (xml.compare(i, 2, "<?") == 0 || xml.compare(i, 2, "<!") == 0) {
            i = xml.find('>', i) + 1;
            continue;
        }
        std::size_t end = i + 1;
        char quote = 0;
        while (end < xml.size() && (quote || xml[end] != '>')) {
            if (quote && xml[end] == quote)
                quote = 0;
            else if (!quote && (xml[end] == '"' || xml[end] == '\''))
                quote = xml[end];
            else if (!quote && xml[end] == '<')
                return fail(why, "< inside a tag at byte " + std::to_string(end));
            ++end;
        }
        if (end >= xml.size()) return fail(why, "unclosed tag at byte " + std::to_string(i));
        std::string tag = xml.substr(i + 1, end - i - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        const bool empty = !tag.empty() && tag.back() == '/';
        std::string name = tag.substr(closing ? 1 : 0);
        name = name.substr(0, name.find_first_of(" \t\n/"));
        if (closing) {
            if (open.empty() || open.back() != name)
                return fail(why,
                            "</" + name + "> closes " + (open.empty() ? "nothing" : open.back()));
            open.pop_back();
        } else if (!empty && name != "meta" && name != "input") {
            open.push_back(name);
            if (name == "script" || name == "style") raw = name;
        }
        i = end + 1;
    }
    if (!open.empty()) return fail(why, "<" + open.back() + "> is never closed");
    return true;
}

std::vector<std::string> tags(const std::string& xml, const std::string& tag) {
    std::vector<std::string> found;
    const std::string start = "<" + tag;
    for (std::size_t i = xml.find(start); i != std::string::npos; i = xml.find(start, i + 1)) {
        const char after = i + start.size() < xml.size() ? xml[i + start.size()] : '>';
        if (after != ' ' && after != '>' && after != '/') continue;
        found.push_back(xml.substr(i, xml.find('>', i) - i + 1));
    }
    return found;
}

std::string attribute(const std::string& start_tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    std::size_t at = start_tag.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return start_tag.substr(at, start_tag.find('"', at) - at);
}

std::vector<std::array<int, 4>> wire_segments(const std::string& xml) {
    std::vector<std::array<int, 4>> found;
    for (const std::string& t : tags(xml, "path")) {
        const std::string kind = attribute(t, "class");
        if (kind == "pv-dot" || kind == "pv-hit") continue;
        std::istringstream d(attribute(t, "d"));
        char op = 0;
        int x = 0, y = 0, v = 0;
        while (d >> op >> x >> y) {
            if (op != 'M') throw std::runtime_error("a wire path's piece starts with " + t);
            d >> op >> v;
            if (op == 'H')
                found.push_back({x, y, v, y});
            else if (op == 'V')
                found.push_back({x, y, x, v});
            else if (int w = 0; op == 'L' && d >> w)
                found.push_back({x, y, v, w});
            else
                throw std::runtime_error("not a straight piece in " + t);
        }
    }
    return found;
}

double font_size(const std::string& text_tag) {
    const std::string style = attribute(text_tag, "style");
    const std::size_t at = style.find("font-size:");
    return at == std::string::npos ? 12.0 : std::stod(style.substr(at + 10));
}

std::string element_with(const std::string& xml, const std::string& marker) {
    std::size_t at = xml.find(marker);
    if (at == std::string::npos) return "";
    std::size_t start = xml.rfind('<', at);
    std::string name = xml.substr(start + 1, xml.find_first_of(" >", start) - start - 1);
    int depth = 0;
    for (std::size_t i = start; i < xml.size(); ++i) {
        if (xml.compare(i, name.size() + 1, "<" + name) == 0 &&
            (xml[i + name.size() + 1] == ' ' || xml[i + name.size() + 1] == '>'))
            ++depth;
        if (xml.compare(i, name.size() + 3, "</" + name + ">") == 0 && --depth == 0)
            return xml.substr(start, i + name.size() + 3 - start);
    }
    return xml.substr(start);
}

}  // namespace pavo::testing
