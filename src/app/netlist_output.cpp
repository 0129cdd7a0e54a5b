// SPDX-License-Identifier: MIT
#include "app/netlist_output.h"

#include <sstream>

#include "app/run.h"
#include "model/strings.h"
#include "model/text_stream.h"
#include "nets/net_design.h"
#include "platform/files.h"

namespace pavo {

void write_net_entries(Run& run, const design::Design& d, platform::OutputFile& out) {
    for (const design::Net& net : d.nets) {
        if (!net.omitted) continue;
        run.console.say(format("Too many pins in net %s\n", net.name.c_str()));
        run.console.wait_key();
    }
    TextStream text;
    write_net_entries(d, text);
    out.write(text.str());
}

void write_nets(Run& run, platform::OutputFile& out) {
    design::Design d;
    collect_nets(run.nets, run.power, run.record, d);
    write_net_entries(run, d, out);
    // The power nets are left as written: names trimmed, final commas cut.
    PowerNets& power = run.power;
    for (int j = 0; j < power.power_net_count; ++j) {
        trim_blanks(power.power_net_names[j]);
        std::string& list = power.power_net_members[j].text;
        list = without_comma(list);
    }
}

void write_member_lines(platform::OutputFile& out, const std::string& list, int indent, int width) {
    TextStream text;
    write_member_lines(text, list, indent, width);
    out.write(text.str());
}

}  // namespace pavo
