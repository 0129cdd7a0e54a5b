// SPDX-License-Identifier: MIT
#include "app/design_builder.h"

#include "app/design_pages.h"
#include "app/run.h"
#include "nets/net_design.h"

namespace pavo {

void finish_design(Run& run) {
    DesignRecord& r = run.record;
    design::Design& d = r.design;
    d.name = run.settings.design_name;
    d.pin_designators = run.settings.no_pin_designators == 0;
    d.library_path = run.settings.library_path;
    if (r.page >= 0 && !d.pages[r.page].complete) end_design_page(run, false);
    // A pin's net is only ever one of the nets collected now: a second
    // finish (after a run that ran out of memory here) that fails half-way
    // leaves pins in no net, never pointing past the nets it kept.
    for (design::Pin& pin : d.pins) pin.net = pin.power_net = -1;
    add_terminal_pins(run);
    collect_nets(run.nets, run.power, run.record, d);
    d.drawing_errors.assign(run.errors.error_list.begin(),
                            run.errors.error_list.begin() + run.errors.error_count);
    d.signal_count = run.power.power_net_count + run.power.signal_count;
    for (std::size_t i = 0; i < d.nets.size(); ++i)
        for (const design::Member& m : d.nets[i].members)
            if (m.pin >= 0 && d.pins[m.pin].net < 0) d.pins[m.pin].net = static_cast<int>(i);
    for (std::size_t i = 0; i < d.power_nets.size(); ++i)
        for (const design::Member& m : d.power_nets[i].members)
            if (m.pin >= 0 && d.pins[m.pin].power_net < 0)
                d.pins[m.pin].power_net = static_cast<int>(i);
}

}  // namespace pavo
