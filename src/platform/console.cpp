// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/interrupts.h"
#include "platform/terminal_text.h"

namespace pavo::platform {

namespace {

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Terminal state saved during a raw key wait, restored on return or by the
// handler of a signal that ends the run.
struct termios saved_termios;

}  // namespace

std::optional<std::string> next_word(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_space(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos >= text.size()) return std::nullopt;
    std::size_t start = pos;
    while (pos < text.size() && !is_space(static_cast<unsigned char>(text[pos]))) ++pos;
    return std::string(text.substr(start, std::min(pos - start, MAX_WORD)));
}

void StdConsole::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void StdConsole::flush() {
    std::fflush(stdout);
}

void StdConsole::note(std::string_view text) {
    // Console text written so far comes first where both streams meet.
    std::fflush(stdout);
    // Messages quote names from the drawing: none may steer the terminal.
    const std::string safe = terminal_safe(text);
    std::fwrite(safe.data(), 1, safe.size(), stderr);
    std::fflush(stderr);
}

bool StdConsole::interactive() const {
    return ::isatty(STDIN_FILENO) == 1;
}

int StdConsole::next_byte() {
    if (in_pos_ < in_buffer_.size()) return static_cast<unsigned char>(in_buffer_[in_pos_++]);
    if (in_ended_) return -1;
    char chunk[4096];
    ssize_t got;
    do {
        got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        in_ended_ = true;
        return -1;
    }
    in_buffer_.assign(chunk, static_cast<std::size_t>(got));
    in_pos_ = 0;
    return static_cast<unsigned char>(in_buffer_[in_pos_++]);
}

std::optional<std::string> StdConsole::read_word() {
    flush();
    int c;
    do {
        c = next_byte();
    } while (c >= 0 && is_space(c));
    if (c < 0) return std::nullopt;
    std::string word;
    while (c >= 0 && !is_space(c)) {
        if (word.size() < MAX_WORD) word.push_back(static_cast<char>(c));
        c = next_byte();
    }
    // The delimiter stays unread, as a "%s" scan leaves it.
    if (c >= 0) --in_pos_;
    return word;
}

void StdConsole::wait_key() {
    flush();
    if (!isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &saved_termios) != 0) return;
    struct termios raw = saved_termios;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    install_interrupt_handlers();
    set_terminal_to_restore(&saved_termios);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
        char key;
        ssize_t got;
        do {
            got = ::read(STDIN_FILENO, &key, 1);
        } while (got < 0 && errno == EINTR);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    set_terminal_to_restore(nullptr);
}

std::optional<std::string> ScriptConsole::read_word() {
    return next_word(input_, pos_);
}

}  // namespace pavo::platform
