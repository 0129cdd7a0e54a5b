// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "design/design.h"
#include "platform/exit_status.h"
#include "platform/platform.h"
#include "record/design_record.h"

namespace pavo {

// The run's console: what the run says and asks (the last of it kept, for the
// reason a failed run gives), the problems it notes on the way, and its end.
class Console {
  public:
    Console(platform::Console& out, DesignRecord& record) : out_(out), record_(record) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void say(std::string_view text);
    void ask(std::string_view question);
    void wait_key() { out_.wait_key(); }
    // Notes something that went wrong on the way (see note_problem).
    void note_problem(design::ProblemKind kind, const std::string& file, const std::string& subject,
                      const std::string& message) {
        pavo::note_problem(record_, kind, file, subject, message);
    }
    // The text said or asked last.
    const std::string& last_said() const { return record_.last_said; }
    // Ends the run; a failed run records where and why in the design.
    [[noreturn]] void end(ExitStatus status);

  private:
    platform::Console& out_;
    DesignRecord& record_;
};

}  // namespace pavo
