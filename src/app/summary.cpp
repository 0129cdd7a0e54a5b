#include "app/summary.h"

#include "model/strings.h"
#include "nets/netlist_writer.h"
#include "platform/files.h"
#include "state/run.h"

namespace pavo {

namespace {

const char* const WEEKDAY_NAMES[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Says on stderr which output file failed and why.
void report_file_error(Run& run, const platform::OutputFile& file) {
    run.platform.console.write_error("pavo: cannot write " + file.error() + "\n");
}

[[noreturn]] void disk_error(Run& run, const platform::OutputFile& file) {
    report_file_error(run, file);
    run.say("Disk error----push ENTER\n");
    run.wait_key();
    run.end(EXIT_DISK);
}

void write_header(Run& run, platform::OutputFile& out, double processing_time, int signals) {
    out.write(format("Netlist for design: %s\n", run.settings.design_name.c_str()));
    platform::ClockReading now = run.platform.clock.now();
    out.write(format("Time: %u:%02u\n", static_cast<unsigned>(now.hour),
                     static_cast<unsigned>(now.minute)));
    now = run.platform.clock.now();
    const char* weekday = now.weekday >= 0 && now.weekday < 7 ? WEEKDAY_NAMES[now.weekday] : "";
    out.write(format("Date: %u/%02u/%02u %s\n", static_cast<unsigned>(now.month),
                     static_cast<unsigned>(now.day), static_cast<unsigned>(now.year - 1900),
                     weekday));
    out.write(format("Processing time:%.1f\n", processing_time));
    out.write(format("Number of signals found=%d\n", signals));
    const ErrorList& errors = run.errors;
    if (errors.error_count > 0) {
        out.write(format("******found %d errors:\n", errors.error_count));
        for (int i = 0; i < errors.error_count; ++i) out.write(errors.error_list[i] + "\n");
    }
}

}  // namespace

int finish_run(Run& run) {
    const ErrorList& errors = run.errors;
    if (errors.error_count > 0)
        run.say(format("******Found %d errors----see netlist file\n", errors.error_count));
    const int signals = run.power.power_net_count + run.power.signal_count;
    run.say(format("Number of signals found=%d\n", signals));
    const float elapsed = run.pass.end_time - run.settings.start_time;
    run.say(format("Processing time:%.1f\n", static_cast<double>(elapsed)));

    {
        platform::OutputFile net_file;
        if (!net_file.create(run.settings.net_file_name, &run.directories))
            disk_error(run, net_file);
        write_header(run, net_file, static_cast<double>(elapsed), signals);
        write_nets(run, net_file);
        // A netlist that could not be written whole is reported like one
        // that could not be created.
        if (!net_file.close()) disk_error(run, net_file);
    }

    platform::OutputFile ref_file;
    if (!ref_file.create(run.settings.ref_file_name, &run.directories)) disk_error(run, ref_file);
    const RefTable& refs = run.refs;
    for (int i = 1; i <= refs.ref_count; ++i)
        ref_file.write(refs.ref_names[i] + " " + refs.ref_lines[i] + "\n");
    if (ref_file.close()) return EXIT_OK;
    report_file_error(run, ref_file);
    return EXIT_REF_CLOSE;
}

}  // namespace pavo
