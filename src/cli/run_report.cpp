// SPDX-License-Identifier: MIT
#include "cli/run_report.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "design/problems.h"
#include "model/strings.h"
#include "platform/exit_status.h"
#include "platform/files.h"

namespace pavo {

namespace {

// Where the drawing's problems are all listed.
const char* const PROBLEMS_KEPT_IN = "every one is in --json and --check-report";

std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string only_digits(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return !is_digit_ascii(c); }), s.end());
    return s;
}

bool ends_with_pic(const std::string& upper) {
    return upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".PIC") == 0;
}

// "dir\name.pic" split into the directory as the file system names it ("."
// for the working directory) and the file name.
std::pair<std::string, std::string> split_dos_path(const std::string& dos_path) {
    const std::size_t cut = dos_path.find_last_of("/\\");
    if (cut == std::string::npos) return {".", dos_path};
    return {dos_path.substr(0, cut + 1), dos_path.substr(cut + 1)};
}

// A directory named as the run names it, on the file system; "" when none.
std::string resolved_directory(const std::string& dos_dir) {
    if (dos_dir == ".") return ".";
    std::string path = platform::resolve_dos_path(dos_dir, false);
    std::error_code ignored;
    if (path.empty() || !std::filesystem::is_directory(path, ignored)) return {};
    return path;
}

std::string page_not_found(const design::Problem& p) {
    const auto [dir, name] = split_dos_path(p.file);
    std::string text = p.file + ": page file not found (looked for " + name;
    const std::string folder = resolved_directory(dir);
    if (folder.empty()) return text + " in " + dir + ", a folder that does not exist)";
    text += " in " + (dir == "." ? std::string("the working directory") : dir) +
            ", in any case of letters)";
    const std::vector<std::string> close = near_misses(folder, name);
    if (!close.empty()) {
        text += "; near misses: ";
        for (std::size_t i = 0; i < close.size(); ++i) text += (i == 0 ? "" : ", ") + close[i];
    }
    return text;
}

std::string problem_line(const design::Problem& p) {
    if (p.kind == design::ProblemKind::page_not_opened) return page_not_found(p);
    std::string where = p.file.empty() ? std::string() : p.file + ": ";
    return where + problem_words(p.kind) + " (\"" + p.message + "\")";
}

// The library directory, when parts could not be loaded because of it.
void report_library(OutputContext& ctx) {
    const design::Design& d = ctx.design;
    bool part_missing = false;
    for (const design::Problem& p : d.problems)
        part_missing = part_missing || (p.kind == design::ProblemKind::part_not_loaded &&
                                        p.message.rfind("Error in loading", 0) == 0);
    if (!part_missing || d.part_files_read > 0) return;
    std::string dir = d.library_path;
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    if (resolved_directory(dir).empty())
        tell(ctx, "the library directory " + dir + " does not exist: no part could be loaded");
    else
        tell(ctx, "the library directory " + dir + " holds none of the parts the pages use");
}

void report_end(OutputContext& ctx) {
    const design::Fatal& fatal = ctx.design.fatal;
    if (!fatal.ended || fatal.status == EXIT_DISK) return;  // a disk error is said already
    if (fatal.status == EXIT_NO_PAGE) {
        std::string names = ctx.design.name.empty()
                                ? std::string("the netlist")
                                : ctx.design.name + ".net and " + ctx.design.name + ".ref";
        tell(ctx, "no page could be read: nothing written, " + names +
                      " left as they were (exit status 5)");
        return;
    }
    std::string message = fatal.reason.empty() ? fatal.message : fatal.reason;
    message.erase(0, message.find_first_not_of('\n'));
    tell(ctx, "the run ended: " + message + " (exit status " + std::to_string(fatal.status) + ")");
}

}  // namespace

std::string warning_kind(const std::string& message) {
    // One pass: each word (up to a blank, or the end) is copied while it is
    // plain and becomes "*" at its first other character.
    std::string kind;
    kind.reserve(message.size());
    std::size_t word = 0;  // where the current word begins in `kind`
    bool plain = true;
    auto end_word = [&] {
        if (kind.size() == word || !plain) {
            kind.resize(word);
            kind += '*';
        }
    };
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == ' ') {
            end_word();
            // A blank at the very end begins no word.
            if (i + 1 == message.size()) return kind;
            kind += ' ';
            word = kind.size();
            plain = true;
        } else if (plain && ((c >= 'a' && c <= 'z') || c == ':' || c == ',')) {
            kind += c;
        } else {
            plain = false;
        }
    }
    if (!message.empty()) end_word();
    return kind;
}

void tell_summarised(OutputContext& ctx, const std::vector<KindedMessage>& messages,
                     const std::string& kept_in) {
    std::unordered_map<std::string, int> count;
    std::vector<std::string> order;
    for (const KindedMessage& m : messages) {
        if (++count[m.kind] == 1) order.push_back(m.kind);
        if (count[m.kind] <= SHOWN_PER_KIND) tell(ctx, m.text);
    }
    for (const std::string& kind : order) {
        const int rest = count[kind] - SHOWN_PER_KIND;
        if (rest > 0)
            tell(ctx, "... and " + std::to_string(rest) + " more like the above (" + kind + "); " +
                          kept_in);
    }
}

std::vector<std::string> near_misses(const std::string& dir, const std::string& name) {
    std::string wanted = upper_ascii(name);
    if (!ends_with_pic(wanted)) return {};
    wanted.resize(wanted.size() - 4);
    // "ROOT.PIC" given as the root: the page is ROOT.PIC.pic.
    const std::string without_pic =
        ends_with_pic(wanted) ? wanted.substr(0, wanted.size() - 4) : std::string();
    std::vector<std::string> close;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        std::string stem = upper_ascii(entry);
        if (!ends_with_pic(stem)) continue;
        stem.resize(stem.size() - 4);
        // A near miss has the page's number: the other pages of a series
        // are none.
        const bool same_number = only_digits(stem) == only_digits(wanted);
        if (stem == wanted || stem == without_pic ||
            (same_number && wanted.size() > 2 && edit_distance(stem, wanted) <= 2))
            close.push_back(entry);
    }
    std::sort(close.begin(), close.end());
    if (close.size() > 3) close.resize(3);
    return close;
}

void report_run(OutputContext& ctx) {
    std::vector<KindedMessage> lines;
    for (const design::Problem& p : ctx.design.problems)
        lines.push_back({problem_words(p.kind), problem_line(p)});
    tell_summarised(ctx, lines, PROBLEMS_KEPT_IN);
    report_library(ctx);
    report_end(ctx);
}

}  // namespace pavo
