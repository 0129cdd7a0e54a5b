// SPDX-License-Identifier: MIT
#include "record/console.h"

#include "platform/run_end.h"

namespace pavo {

void Console::say(std::string_view text) {
    record_.last_said.assign(text);
    out_.write(text);
}

void Console::ask(std::string_view question) {
    record_.last_said.assign(question);
    out_.prompt(question);
}

void Console::end(ExitStatus status) {
    design::Fatal& fatal = record_.design.fatal;
    if (status != EXIT_OK && !fatal.ended) {
        fatal.ended = true;
        fatal.status = status;
        fatal.page = record_.page;
        std::string_view line(record_.last_said);
        while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (fatal.message.empty()) fatal.message = line;
    }
    out_.flush();
    platform::end_run(status);
}

}  // namespace pavo
