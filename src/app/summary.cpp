// SPDX-License-Identifier: MIT
#include "app/summary.h"

#include <sstream>

#include "app/design_builder.h"
#include "app/netlist_output.h"
#include "app/run.h"
#include "model/strings.h"
#include "model/text_stream.h"
#include "netlist/netlist.h"
#include "netlist/reference_list.h"
#include "platform/files.h"

namespace pavo {

namespace {

// Says on stderr which output file failed and why.
void report_file_error(Run& run, const platform::OutputFile& file) {
    run.platform.console.note("pavo: cannot write " + file.error() + "\n");
}

[[noreturn]] void disk_error(Run& run, const platform::OutputFile& file) {
    report_file_error(run, file);
    run.console.say("Disk error----push ENTER\n");
    run.console.wait_key();
    run.console.end(EXIT_DISK);
}

// The header's time and date: two clock readings, as the header is written.
void read_header_time(Run& run, design::RunTime& time, float elapsed) {
    platform::ClockReading now = run.platform.clock.now();
    time.hour = static_cast<unsigned>(now.hour);
    time.minute = static_cast<unsigned>(now.minute);
    now = run.platform.clock.now();
    time.month = static_cast<unsigned>(now.month);
    time.day = static_cast<unsigned>(now.day);
    time.year = static_cast<unsigned>(now.year);
    time.weekday = now.weekday;
    time.processing_time = static_cast<double>(elapsed);
}

bool any_page_read(const design::Design& d) {
    for (const design::Page& page : d.pages)
        if (page.loaded) return true;
    return false;
}

void write_text(platform::OutputFile& out, auto writer, const design::Design& d) {
    TextStream text;
    writer(d, text);
    out.write(text.str());
}

}  // namespace

int finish_run(Run& run) {
    const ErrorList& errors = run.errors;
    if (errors.error_count > 0)
        run.console.say(format("******Found %d errors----see netlist file\n", errors.error_count));
    const int signals = run.power.power_net_count + run.power.signal_count;
    run.console.say(format("Number of signals found=%d\n", signals));
    const float elapsed = run.pass.end_time - run.settings.start_time;
    run.console.say(format("Processing time:%.1f\n", static_cast<double>(elapsed)));

    finish_design(run);
    design::Design& d = run.record.design;
    if (!any_page_read(d)) {
        // An empty netlist would replace a good one: nothing is written.
        d.fatal.ended = true;
        d.fatal.status = EXIT_NO_PAGE;
        d.fatal.message = "No page could be read";
        read_header_time(run, d.time, elapsed);
        return EXIT_NO_PAGE;
    }
    // Both files are renamed into place before their directory is synced,
    // once, however the run ends from here.
    platform::DirectorySyncs renamed;
    {
        platform::OutputFile net_file;
        if (!net_file.create(run.settings.net_file_name, &run.directories))
            disk_error(run, net_file);
        read_header_time(run, d.time, elapsed);
        write_text(net_file, write_netlist_header, d);
        write_net_entries(run, d, net_file);
        // A netlist that could not be written whole is reported like one
        // that could not be created.
        if (!net_file.close(&renamed)) disk_error(run, net_file);
    }

    platform::OutputFile ref_file;
    if (!ref_file.create(run.settings.ref_file_name, &run.directories)) {
        renamed.flush();  // the netlist is in place before the wait for a key
        disk_error(run, ref_file);
    }
    write_text(ref_file, write_reference_list, d);
    if (ref_file.close(&renamed)) return EXIT_OK;
    report_file_error(run, ref_file);
    return EXIT_REF_CLOSE;
}

}  // namespace pavo
