// SPDX-License-Identifier: MIT
#include "pictext/picture_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "model/element.h"

namespace pavo {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits a line into words and quoted strings; '#' outside quotes ends it.
std::vector<Token> tokenize(std::string_view line, int line_no) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    t.text.push_back(d);
                    continue;
                }
                if (i >= line.size()) break;
                char e = line[i++];
                if (e == '"' || e == '\\') {
                    t.text.push_back(e);
                } else if (e == 'x' && i + 1 < line.size() && hex_digit(line[i]) >= 0 &&
                           hex_digit(line[i + 1]) >= 0) {
                    t.text.push_back(
                        static_cast<char>(hex_digit(line[i]) * 16 + hex_digit(line[i + 1])));
                    i += 2;
                } else {
                    throw PictureError(line_no, std::string("unknown escape \\") + e +
                                                    " (use \\\", \\\\ or \\xHH)");
                }
            }
            if (!closed) throw PictureError(line_no, "unterminated string");
            tokens.push_back(std::move(t));
        } else {
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' &&
                   line[i] != '#')
                t.text.push_back(line[i++]);
            tokens.push_back(std::move(t));
        }
    }
    return tokens;
}

std::optional<long> parse_integer(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return std::nullopt;
    long v = 0;
    for (; i < s.size(); ++i) {
        int d = hex_digit(s[i]);
        if (d < 0 || d >= base) return std::nullopt;
        v = v * base + d;
        if (v > 1'000'000) return std::nullopt;
    }
    return negative ? -v : v;
}

// One line being parsed: positional arguments and key=value options.
class Line {
  public:
    Line(int number, std::vector<Token> tokens) : number_(number) {
        keyword_ = tokens.front().text;
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            std::size_t eq = t.quoted ? std::string::npos : t.text.find('=');
            if (eq == std::string::npos) {
                args_.push_back(t);
            } else {
                std::string key = t.text.substr(0, eq);
                if (options_.count(key)) fail("option " + key + " given twice");
                options_[key] = t.text.substr(eq + 1);
            }
        }
    }

    const std::string& keyword() const { return keyword_; }
    int number() const { return number_; }
    std::size_t arg_count() const { return args_.size(); }

    [[noreturn]] void fail(const std::string& message) const {
        throw PictureError(number_, message);
    }

    void expect_args(std::size_t n, const char* usage) const {
        if (args_.size() != n) fail(std::string("expected: ") + usage);
    }
    void allow_options(std::initializer_list<const char*> keys) const {
        std::set<std::string> allowed(keys.begin(), keys.end());
        for (const auto& [key, value] : options_)
            if (!allowed.count(key)) fail("unknown option " + key + "= for " + keyword_);
    }

    std::int16_t word(std::size_t i, const char* what) const {
        return to_word(plain(i, what), what);
    }
    std::uint8_t byte(std::size_t i, const char* what) const {
        return to_byte(plain(i, what), what);
    }
    std::string string(std::size_t i, const char* what) const {
        if (!args_[i].quoted) fail(std::string(what) + " must be a quoted string");
        return args_[i].text;
    }
    const std::string& plain(std::size_t i, const char* what) const {
        if (args_[i].quoted) fail(std::string(what) + " must not be quoted");
        return args_[i].text;
    }

    bool has(const char* key) const { return options_.count(key) != 0; }
    std::int16_t word_option(const char* key, std::int16_t fallback) const {
        auto it = options_.find(key);
        return it == options_.end() ? fallback : to_word(it->second, key);
    }
    std::uint8_t byte_option(const char* key, std::uint8_t fallback) const {
        auto it = options_.find(key);
        return it == options_.end() ? fallback : to_byte(it->second, key);
    }

    // The remaining arguments as hex bytes, pairs of digits with or without blanks.
    std::vector<std::uint8_t> hex_from(std::size_t first) const {
        std::string digits;
        for (std::size_t i = first; i < args_.size(); ++i) digits += plain(i, "hex bytes");
        if (digits.size() % 2 != 0) fail("odd number of hex digits");
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            int hi = hex_digit(digits[i]);
            int lo = hex_digit(digits[i + 1]);
            if (hi < 0 || lo < 0) fail("not a hex byte: " + digits.substr(i, 2));
            out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        return out;
    }

  private:
    std::int16_t to_word(const std::string& s, const char* what) const {
        std::optional<long> v = parse_integer(s);
        if (!v || *v < -32768 || *v > 65535)
            fail(std::string(what) + ": not a 16-bit number: " + s);
        return w16(static_cast<int>(*v));
    }
    std::uint8_t to_byte(const std::string& s, const char* what) const {
        std::optional<long> v = parse_integer(s);
        if (!v || *v < -128 || *v > 255) fail(std::string(what) + ": not a byte: " + s);
        return static_cast<std::uint8_t>(static_cast<int>(*v) & 0xFF);
    }

    int number_;
    std::string keyword_;
    std::vector<Token> args_;
    std::map<std::string, std::string> options_;
};

RecordBytes sixteen_bytes(const Line& line, std::size_t first) {
    std::vector<std::uint8_t> bytes = line.hex_from(first);
    if (bytes.size() != 16) line.fail("expected 16 hex bytes, got " + std::to_string(bytes.size()));
    RecordBytes r{};
    for (std::size_t i = 0; i < 16; ++i) r[i] = bytes[i];
    return r;
}

// attr, ref, aux and tag options of a record whose bytes 8..15 are words.
void word_options(const Line& line, Element& e) {
    e.attr = line.byte_option("attr", e.attr);
    e.ref = line.word_option("ref", e.ref);
    e.aux = line.word_option("aux", e.aux);
    e.tag = line.word_option("tag", e.tag);
}

void check_words_kind(const Line& line, std::uint8_t kind) {
    if (kind == KIND_TEXT || kind == KIND_PART)
        line.fail("kind " + std::to_string(kind) +
                  " holds a text field: use text, part or field (or elem for raw words)");
}

void parse_line(const Line& line, PictureContent& content) {
    const std::string& k = line.keyword();
    PicRecord r;
    if (k == "version") {
        line.allow_options({"byte"});
        if (line.has("byte")) {
            line.expect_args(0, "version N | version byte=B");
            content.version_byte = line.byte_option("byte", 0);
        } else {
            line.expect_args(1, "version N | version byte=B");
            const std::string& v = line.plain(0, "version");
            if (v.size() != 1 || v[0] < '0' || v[0] > '9')
                line.fail("version must be a digit 0..9 (or byte=B for any byte)");
            content.version_byte = static_cast<std::uint8_t>(v[0]);
        }
        return;
    }
    if (k == "sheet") {
        line.allow_options({"byte"});
        if (line.has("byte")) {
            line.expect_args(0, "sheet LETTER | sheet byte=B");
            content.sheet = line.byte_option("byte", 0);
        } else {
            line.expect_args(1, "sheet LETTER | sheet byte=B");
            const std::string& v = line.plain(0, "sheet");
            if (v.size() != 1) line.fail("sheet must be one character (or byte=B)");
            content.sheet = static_cast<std::uint8_t>(v[0]);
        }
        return;
    }
    if (k == "mode" || k == "count") {
        line.allow_options({});
        line.expect_args(1, k == "mode" ? "mode N" : "count N");
        if (k == "mode")
            content.mode_word = line.word(0, "mode");
        else
            content.element_count = line.word(0, "count");
        return;
    }
    if (k == "origin") {
        line.allow_options({});
        line.expect_args(2, "origin X Y");
        content.origin_x = line.word(0, "X");
        content.origin_y = line.word(1, "Y");
        return;
    }
    if (k == "reserved") {
        line.allow_options({});
        content.reserved = sixteen_bytes(line, 0);
        return;
    }
    if (k == "truncate") {
        line.allow_options({});
        line.expect_args(1, "truncate N");
        std::optional<long> n = parse_integer(line.plain(0, "N"));
        if (!n || *n < 0) line.fail("truncate needs a byte count");
        content.truncate_to = static_cast<std::size_t>(*n);
        content.truncate_line = line.number();
        return;
    }

    if (k == "line") {
        line.expect_args(4, "line X1 Y1 X2 Y2 [attr= ref= aux= tag=]");
        line.allow_options({"attr", "ref", "aux", "tag"});
        r = line_record(line.word(0, "X1"), line.word(1, "Y1"), line.word(2, "X2"),
                        line.word(3, "Y2"));
        word_options(line, r.element);
    } else if (k == "dot") {
        line.expect_args(2, "dot X Y [xv= yv= attr= ref= aux= tag=]");
        line.allow_options({"xv", "yv", "attr", "ref", "aux", "tag"});
        r = dot_record(line.word(0, "X"), line.word(1, "Y"));
        r.element.xv = line.word_option("xv", 0);
        r.element.yv = line.word_option("yv", 0);
        word_options(line, r.element);
    } else if (k == "ellipse") {
        line.expect_args(4, "ellipse X Y RX RY [attr= ref= aux= tag=]");
        line.allow_options({"attr", "ref", "aux", "tag"});
        r = words_record(KIND_ELLIPSE, line.word(0, "X"), line.word(1, "Y"), line.word(2, "RX"),
                         line.word(3, "RY"));
        word_options(line, r.element);
    } else if (k == "shape") {
        line.expect_args(5, "shape KIND X1 Y1 X2 Y2 [attr= ref= aux= tag=]");
        line.allow_options({"attr", "ref", "aux", "tag"});
        std::uint8_t kind = line.byte(0, "KIND");
        check_words_kind(line, kind);
        r = words_record(kind, line.word(1, "X1"), line.word(2, "Y1"), line.word(3, "X2"),
                         line.word(4, "Y2"));
        word_options(line, r.element);
    } else if (k == "text") {
        line.expect_args(3, "text X Y \"string\" [xv= attr=]");
        if (line.has("yv") || line.has("ref") || line.has("aux") || line.has("tag"))
            line.fail("a text record holds its text where yv, ref, aux and tag would be");
        line.allow_options({"xv", "attr"});
        r = text_record(line.word(0, "X"), line.word(1, "Y"), line.string(2, "text"));
        r.element.xv = line.word_option("xv", 0);
        r.element.attr = line.byte_option("attr", 0);
    } else if (k == "part") {
        line.expect_args(4, "part X Y REFWORD \"name\" [orient=N] [attr=N]");
        line.allow_options({"orient", "attr"});
        std::uint8_t attr = line.byte_option("attr", 0);
        if (line.has("orient")) {
            std::uint8_t orient = line.byte_option("orient", 0);
            if (orient > 3) line.fail("orient must be 0..3");
            attr = static_cast<std::uint8_t>((attr & ~3) | orient);
        }
        r = part_record(line.word(0, "X"), line.word(1, "Y"), line.word(2, "REFWORD"),
                        line.string(3, "name"), attr);
    } else if (k == "elem") {
        line.expect_args(9, "elem KIND ATTR XU YU XV YV REF AUX TAG");
        line.allow_options({});
        r = words_record(line.byte(0, "KIND"), line.word(2, "XU"), line.word(3, "YU"),
                         line.word(4, "XV"), line.word(5, "YV"));
        r.element.attr = line.byte(1, "ATTR");
        r.element.ref = line.word(6, "REF");
        r.element.aux = line.word(7, "AUX");
        r.element.tag = line.word(8, "TAG");
    } else if (k == "field") {
        line.expect_args(6, "field KIND ATTR XU YU XV \"field\"");
        line.allow_options({});
        r = field_record(line.byte(0, "KIND"), line.word(2, "XU"), line.word(3, "YU"),
                         line.word(4, "XV"), line.string(5, "field"));
        r.element.attr = line.byte(1, "ATTR");
        if (r.element.name.size() > 8) line.fail("a field holds at most 8 bytes");
    } else if (k == "cont") {
        line.expect_args(1, "cont \"record\"");
        line.allow_options({});
        r = cont_record(line.string(0, "record"));
        if (r.element.name.size() > 16) line.fail("a continuation record holds at most 16 bytes");
    } else if (k == "bytes") {
        line.allow_options({});
        r = raw_record(sixteen_bytes(line, 0));
    } else {
        line.fail("unknown keyword: " + k);
    }
    r.line = line.number();
    content.records.push_back(std::move(r));
}

}  // namespace

std::string quote_string(std::string_view s) {
    static const char* HEX = "0123456789abcdef";
    std::string out = "\"";
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20 || u > 0x7E) {
            out += "\\x";
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

namespace {

// Parses every line of a description; a line that fails is reported to
// `problem` (when given) and left out, else its error is thrown.
PictureContent parse_lines(std::string_view source, const ProblemSink* problem) {
    PictureContent content;
    int number = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view text = source.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        try {
            std::vector<Token> tokens = tokenize(text, number);
            if (tokens.empty()) continue;
            if (tokens.front().quoted)
                throw PictureError(number, "a line must start with a keyword");
            parse_line(Line(number, std::move(tokens)), content);
        } catch (const PictureError& e) {
            if (!problem) throw;
            (*problem)(e.line, e.what());
        }
    }
    return content;
}

}  // namespace

PictureContent parse_picture_text(std::string_view source) {
    return parse_lines(source, nullptr);
}

std::string build_picture(std::string_view source) {
    return picture_bytes(parse_picture_text(source));
}

PictureBuild build_picture_checked(std::string_view source) {
    PictureBuild build;
    ProblemSink collect = [&](int line, const std::string& message) {
        build.problems.push_back(PictureProblem{line, message});
    };
    PictureContent content = parse_lines(source, &collect);
    const bool every_line_parsed = build.problems.empty();
    build.bytes = encode_picture(content, collect, every_line_parsed);
    std::stable_sort(
        build.problems.begin(), build.problems.end(),
        [](const PictureProblem& a, const PictureProblem& b) { return a.line < b.line; });
    if (!build.problems.empty()) build.bytes.clear();
    return build;
}

}  // namespace pavo
