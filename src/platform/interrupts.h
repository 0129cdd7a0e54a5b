// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>

namespace pavo::platform {

// What a signal that ends the run (SIGTERM, SIGINT, SIGHUP) leaves behind:
// none of this run's temporary files or folders, the terminal as it was, and
// the exit status 128 + the signal's number. Old outputs are untouched, since
// they are only ever replaced by a rename of a complete new one.

// Installs the handler for the three signals (each once; a signal that was
// ignored when the program started stays ignored, as for a job started with
// nohup).
void install_interrupt_handlers();

// A temporary file or folder of this run, removed by the handler if a signal
// ends the run while it is registered. Register before the temporary can
// exist (see TemporaryNames) and forget it once it is renamed or removed.
class Temporary {
  public:
    enum class Kind { file, folder };
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { forget(); }

    // Registers `path` (copied); a folder is removed with everything in it.
    void watch(const std::string& path, Kind kind);
    // Unregisters it; the file system is left alone.
    void forget();

  private:
    int slot_ = -1;
};

// Holds the three signals back while a temporary is made and registered, so
// that no signal falls between the two; a held signal arrives at the end.
class SignalsHeld {
  public:
    SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld();

  private:
    sigset_t old_{};
};

// The terminal state to put back if a signal ends the run during a raw key
// wait; cleared when the wait has restored it itself.
void set_terminal_to_restore(const struct termios* saved);

// Removes the folder `path` and everything below it without following any
// link (a link is removed, never its target). Safe to call from a signal
// handler. False when something could not be removed.
bool remove_tree(const char* path);

}  // namespace pavo::platform
