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
    // Writes a diagnostic that is not part of the console dialogue (stderr;
    // a console without such a channel drops it).
    virtual void write_error(std::string_view text) { (void)text; }
    // Reads the next whitespace-delimited word, cut to MAX_WORD characters;
    // nullopt when input has ended.
    virtual std::optional<std::string> read_word() = 0;
    // Waits for one key press without echo (only where a person can press one).
    virtual void wait_key() = 0;
    virtual void flush() {}
};

// Standard output and standard input; key waits only when stdin is a terminal.
class StdConsole : public Console {
  public:
    void write(std::string_view text) override;
    void write_error(std::string_view text) override;
    std::optional<std::string> read_word() override;
    void wait_key() override;
    void flush() override;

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
    void write_error(std::string_view text) override { errors += text; }
    std::optional<std::string> read_word() override;
    void wait_key() override { ++key_waits; }

    std::string output;
    std::string errors;
    int key_waits = 0;

  private:
    std::string input_;
    std::size_t pos_ = 0;
};

// Splits the next word off text starting at pos, cut to MAX_WORD characters.
std::optional<std::string> next_word(std::string_view text, std::size_t& pos);

}  // namespace pavo::platform
