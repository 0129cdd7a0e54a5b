// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

// Every exit status the programs give, named in one place.
enum ExitStatus : int {
    // The run finished and wrote its netlist and reference list.
    EXIT_OK = 0,
    // An output file could not be created or written.
    EXIT_DISK = 1,
    // A usage error, or an answer that is missing or not a number.
    EXIT_USAGE = 2,
    // The run ended on a fatal condition of the drawing, the tables or the
    // memory; nothing was written.
    EXIT_FATAL = 3,
    // With --strict: a finished run that could not read every file, lost
    // members to a limit, whose checks found an error, whose parts map has
    // warnings or whose board netlist has parts without a footprint.
    EXIT_STRICT = 4,
    // No page of the drawing could be read: no netlist or reference list was
    // written, any old ones are kept.
    EXIT_NO_PAGE = 5,
    // With --compare: the run finished, but the board's netlist differs from
    // the drawing.
    EXIT_DIFFERENT = 6,
    // Closing the reference list failed.
    EXIT_REF_CLOSE = 255,
    // A signal ended the run: this plus the signal's number.
    EXIT_SIGNAL_BASE = 128,
};

}  // namespace pavo
