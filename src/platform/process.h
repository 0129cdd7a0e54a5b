// SPDX-License-Identifier: MIT
#pragma once

namespace pavo::platform {

// The console text of a run that ran out of memory where no more particular
// message applies.
inline constexpr const char* OUT_OF_MEMORY_MESSAGE = "Not enough memory----quitting\n";

// Makes the process safe to run before anything else is done, in main:
// - standard input, output or error that is closed at start is opened on
//   /dev/null, so no file the run opens can take its number and receive
//   console text;
// - SIGPIPE is ignored: a console that goes away makes console writes fail
//   but does not stop the run from writing its files;
// - SIGTERM, SIGINT and SIGHUP end the run with status 128 + the signal's
//   number, after removing this run's temporaries (see interrupts.h);
// - SIGXFSZ is ignored: a write beyond the file size limit fails (a disk
//   error) instead of killing the run;
// - a memory allocation failure that escapes everything else still ends the
//   run with OUT_OF_MEMORY_MESSAGE and EXIT_FATAL rather than an abort;
// - memory the run frees stays with the process for its later requests
//   (with glibc), which spares the system's work of mapping it again.
void prepare_process();

}  // namespace pavo::platform
