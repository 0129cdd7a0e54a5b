// SPDX-License-Identifier: MIT
#include "netlist/netlist.h"

#include <cstdio>

namespace pavo {

namespace {

const char* const WEEKDAY_NAMES[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

void write_entry(std::ostream& out, const std::string& name, const std::string& list) {
    out << name << NAME_SEPARATOR;
    write_member_lines(out, list, static_cast<int>(name.size()) + 4, LINE_WIDTH);
}

std::string printed(const char* pattern, auto... values) {
    char buffer[128];
    int n = std::snprintf(buffer, sizeof buffer, pattern, values...);
    return std::string(buffer, n < 0 ? 0 : static_cast<std::size_t>(n));
}

}  // namespace

bool netlist_holds(const design::Net& net) {
    if (net.omitted || net.name.empty()) return false;
    const std::string& text = net.member_text;
    return !(text.empty() || text == ",");
}

void write_member_lines(std::ostream& out, const std::string& list, int indent, int width) {
    const std::size_t length = list.size();
    std::size_t p = 0;  // 0-based start of the next chunk
    while (p < length) {
        if (p > 0) out << std::string(static_cast<std::size_t>(indent), ' ');
        std::size_t comma = list.find(',', p + static_cast<std::size_t>(width));
        std::size_t end = comma == std::string::npos ? length : comma + 1;
        out << list.substr(p, end - p);
        out << (comma == std::string::npos ? "\n" : "&\n");
        p = end;
    }
}

void write_netlist_header(const design::Design& d, std::ostream& out) {
    const design::RunTime& t = d.time;
    out << "Netlist for design: " << d.name << "\n";
    out << printed("Time: %u:%02u\n", t.hour, t.minute);
    const char* weekday = t.weekday >= 0 && t.weekday < 7 ? WEEKDAY_NAMES[t.weekday] : "";
    out << printed("Date: %u/%02u/%02u %s\n", t.month, t.day, t.year - 1900, weekday);
    out << printed("Processing time:%.1f\n", t.processing_time);
    out << "Number of signals found=" << d.signal_count << "\n";
    if (!d.drawing_errors.empty()) {
        out << "******found " << d.drawing_errors.size() << " errors:\n";
        for (const std::string& e : d.drawing_errors) out << e << "\n";
    }
}

void write_net_entries(const design::Design& d, std::ostream& out) {
    for (const design::Net& net : d.nets) {
        if (!netlist_holds(net)) continue;
        const std::string& text = net.member_text;
        write_entry(out, net.name, text.substr(0, text.size() - (text.back() == ',' ? 1 : 0)));
    }
    for (const design::PowerNet& net : d.power_nets) write_entry(out, net.name, net.member_text);
}

}  // namespace pavo
