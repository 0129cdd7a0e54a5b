// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pavo::platform {

// The most characters of one word that are kept; the rest of the word is
// skipped unread into memory, however long it is.
constexpr std::size_t MAX_WORD = 81;

// The program's console: text out, whitespace-delimited words in, and a
// wait for one key press.
class Console {
  public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;
    // Reads the next whitespace-delimited word, cut to MAX_WORD characters;
    // nullopt when input has ended.
    virtual std::optional<std::string> read_word() = 0;
    // Waits for one key press without echo (only where a person can press one).
    virtual void wait_key() = 0;
    virtual void flush() {}
    // A question that an answer follows; written like any other text.
    virtual void prompt(std::string_view text) { write(text); }
    // A message for the user beside the console text (standard error; a
    // console without such a channel drops it).
    virtual void note(std::string_view) {}
    // Can a person at a terminal answer the questions?
    virtual bool interactive() const { return false; }
};

// Standard output and standard input; key waits only when stdin is a terminal.
class StdConsole : public Console {
  public:
    void write(std::string_view text) override;
    std::optional<std::string> read_word() override;
    void wait_key() override;
    void flush() override;
    void note(std::string_view text) override;
    bool interactive() const override;

  private:
    int next_byte();
    std::string in_buffer_;
    std::size_t in_pos_ = 0;
    bool in_ended_ = false;
};

// Console for tests: scripted answers, recorded output, counted key waits.
class ScriptConsole : public Console {
  public:
    explicit ScriptConsole(std::string input = {}) : input_(std::move(input)) {}
    void write(std::string_view text) override { output += text; }
    std::optional<std::string> read_word() override;
    void wait_key() override { ++key_waits; }
    void note(std::string_view text) override { notes += text; }

    std::string output;
    std::string notes;
    int key_waits = 0;

  private:
    std::string input_;
    std::size_t pos_ = 0;
};

// Console text off: only questions get through, and only when a person can
// answer them. Answers, key waits and notes pass unchanged.
class QuietConsole : public Console {
  public:
    explicit QuietConsole(Console& inner) : inner_(inner) {}
    void write(std::string_view) override {}
    std::optional<std::string> read_word() override { return inner_.read_word(); }
    void wait_key() override { inner_.wait_key(); }
    void flush() override { inner_.flush(); }
    void prompt(std::string_view text) override {
        if (inner_.interactive()) inner_.write(text);
    }
    void note(std::string_view text) override { inner_.note(text); }
    bool interactive() const override { return inner_.interactive(); }

  private:
    Console& inner_;
};

// Splits the next word off text starting at pos, cut to MAX_WORD characters.
std::optional<std::string> next_word(std::string_view text, std::size_t& pos);

}  // namespace pavo::platform
