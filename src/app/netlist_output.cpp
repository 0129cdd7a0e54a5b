// SPDX-License-Identifier: MIT
#include "app/netlist_output.h"

#include "app/run.h"
#include "model/strings.h"
#include "model/text_stream.h"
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

}  // namespace pavo
