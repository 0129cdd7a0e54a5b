// SPDX-License-Identifier: MIT
#include "inputs/sexpr.h"

namespace pavo::board {

namespace {

// Parses parenthesised text into a tree of Sexpr nodes by recursive descent, then lets readers
// query it. Reader moves one position and one line counter through the text, and each item records
// the line where it starts. The lookup methods answer with an empty text or a null pointer when
// nothing fits, so callers can test results without checking the shape first.
const int MAX_DEPTH = 200;

const std::string& empty_text() {
    // Static, so that the lookups can return a reference to it that outlives the call.
    static const std::string EMPTY;
    return EMPTY;
}

class Reader {
  public:
    Reader(std::string_view text, ReadError& error) : text_(text), error_(error) {}

    // Accepts exactly one top-level list, with nothing but blanks around it.
    bool read(Sexpr& out) {
        skip_blanks();
        if (at_ >= text_.size() || text_[at_] != '(')
            return fail("the file does not begin with '('");
        if (!read_list(out, 1)) return false;
        skip_blanks();
        if (at_ < text_.size()) return fail("text after the closing parenthesis of the file");
        return true;
    }

  private:
    bool fail(const std::string& why) {
        error_ = {line_, why};
        return false;
    }

    void skip_blanks() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                // Atoms stop before a newline, so those between items are counted here.
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++at_;
        }
    }

    bool read_list(Sexpr& out, int depth) {
        // The root is depth 1, so 200 levels pass and the next fails. This bounds the recursion.
        if (depth > MAX_DEPTH) return fail("lists nested too deep");
        out.list = true;
        out.line = line_;
        ++at_;  // '('
        for (;;) {
            skip_blanks();
            if (at_ >= text_.size()) {
                // Names the line of the opening parenthesis, since the current line is just the
                // end of the file.
                error_ = {out.line, "this list is never closed"};
                return false;
            }
            const char c = text_[at_];
            if (c == ')') {
                ++at_;
                return true;
            }
            Sexpr item;
            if (c == '(') {
                if (!read_list(item, depth + 1)) return false;
            } else if (c == '"') {
                if (!read_string(item)) return false;
            } else {
                read_atom(item);
            }
            out.items.push_back(std::move(item));
        }
    }

    bool read_string(Sexpr& out) {
        out.line = line_;
        ++at_;  // '"'
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\n') ++line_;
            // A backslash followed by n or t gives a newline or a tab. Before any other character
            // it is dropped, so an escaped quote joins the text and does not end it.
            if (c == '\\' && at_ < text_.size()) {
                c = text_[at_++];
                if (c == 'n') c = '\n';
                if (c == 't') c = '\t';
            }
            out.atom += c;
        }
        if (at_ >= text_.size()) {
            error_ = {out.line, "this string is never closed"};
            return false;
        }
        ++at_;
        return true;
    }

    // The caller has ruled out blanks and parentheses, so at least one character is taken and the
    // list loop advances.
    void read_atom(Sexpr& out) {
        out.line = line_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')') break;
            out.atom += c;
            ++at_;
        }
    }

    std::string_view text_;
    ReadError& error_;
    std::size_t at_ = 0;
    int line_ = 1;
};

}  // namespace

const std::string& Sexpr::head() const {
    // An atom, an empty list and a list that starts with a list all have an empty head.
    if (!list || items.empty() || items[0].list) return empty_text();
    return items[0].atom;
}

const Sexpr* Sexpr::find(std::string_view name) const {
    // Looks at direct children only and returns the first match; the pointer is into this node's
    // items.
    for (const Sexpr& item : items)
        if (item.list && item.head() == name) return &item;
    return nullptr;
}

// Index 0 is the head, so for (ref R1) text(1) is "R1".
const std::string& Sexpr::text(std::size_t i) const {
    if (i >= items.size() || items[i].list) return empty_text();
    return items[i].atom;
}

bool read_sexpr(std::string_view text, Sexpr& out, ReadError& error) {
    return Reader(text, error).read(out);
}

}  // namespace pavo::board
