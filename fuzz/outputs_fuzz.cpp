// SPDX-License-Identifier: MIT
// libFuzzer target: the whole program with every output option, on a design
// made from the input bytes (layout in fuzz_input.h), in a temporary
// directory of this process. Aborts when the run ends with a status that is
// not documented, or an output is not what its readers can take: a JSON file
// that does not parse, a text output that is not valid UTF-8, a script or an
// event attribute in an SVG picture, or any script in the viewer but its own
// two.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/pavo_main.h"
#include "export/svg/viewer_assets.h"
#include "export/svg/viewer_pages.h"
#include "fuzz_input.h"
#include "platform/exit_status.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

fs::path work_dir;

void remove_work_dir() {
    std::error_code ec;
    if (!work_dir.empty()) fs::remove_all(work_dir, ec);
}

// Makes this process's directory and moves into it, at the first input (see
// pavo_fuzz.cpp for why not at start-up).
void enter_work_dir() {
    std::string pattern = (fs::temp_directory_path() / "pavo-outputs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    work_dir = pattern;
    if (::chdir(work_dir.c_str()) != 0) {
        std::perror("chdir");
        std::abort();
    }
    std::atexit(remove_work_dir);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        std::perror(path.c_str());
        std::abort();
    }
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> faults;
// PAVO_FUZZ_ECHO=1 lists each run's status and the files it checked.
const bool echo = std::getenv("PAVO_FUZZ_ECHO") != nullptr;

void fault(const std::string& file, const std::string& what) {
    faults.push_back(file + ": " + what);
}

// Is the text valid UTF-8 (no overlong forms, no surrogates, at most U+10FFFF)?
bool valid_utf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xc0) != 0x80) return false;
            code = (code << 6) | (d & 0x3f);
        }
        if ((more == 2 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
            (more == 3 && (code < 0x10000 || code > 0x10ffff)))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The markup's tags, outside comments, CDATA and script contents: each as
// its name and the names of its attributes, in lower case. Script contents
// are collected apart.
struct Markup {
    std::vector<std::string> tags;
    std::vector<std::string> attributes;
    std::vector<std::string> scripts;  // the text of each script element
    bool broken = false;
};

Markup read_markup(const std::string& s) {
    Markup m;
    std::size_t i = 0;
    auto word_at = [&](std::size_t& at) {
        std::string word;
        while (at < s.size() && s[at] != ' ' && s[at] != '\t' && s[at] != '\n' && s[at] != '\r' &&
               s[at] != '>' && s[at] != '/' && s[at] != '=')
            word += lower(s[at++]);
        return word;
    };
    while ((i = s.find('<', i)) != std::string::npos) {
        if (s.compare(i, 4, "<!--") == 0) {
            const std::size_t end = s.find("-->", i + 4);
            if (end == std::string::npos) return m.broken = true, m;
            i = end + 3;
            continue;
        }
        if (s.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = s.find("]]>", i + 9);
            if (end == std::string::npos) return m.broken = true, m;
            i = end + 3;
            continue;
        }
        std::size_t at = i + 1;
        if (at < s.size() && (s[at] == '/' || s[at] == '!' || s[at] == '?')) {
            i = at;
            continue;
        }
        const std::string name = word_at(at);
        if (name.empty()) {
            i = at;
            continue;
        }
        m.tags.push_back(name);
        // Attributes up to the tag's end; quoted values skipped whole.
        while (at < s.size() && s[at] != '>') {
            const char c = s[at];
            if (c == '"' || c == '\'') {
                const std::size_t end = s.find(c, at + 1);
                if (end == std::string::npos) return m.broken = true, m;
                at = end + 1;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '=') {
                ++at;
            } else {
                const std::string attribute = word_at(at);
                if (attribute.empty()) {
                    ++at;
                } else {
                    m.attributes.push_back(attribute);
                }
            }
        }
        if (at >= s.size()) return m.broken = true, m;
        i = at + 1;
        if (name == "script") {
            std::size_t end = i;
            while ((end = s.find("</", end)) != std::string::npos) {
                std::string close;
                for (std::size_t k = end + 2; k < s.size() && k < end + 8; ++k)
                    close += lower(s[k]);
                if (close == "script") break;
                end += 2;
            }
            if (end == std::string::npos) return m.broken = true, m;
            m.scripts.push_back(s.substr(i, end - i));
            i = end;
        }
    }
    return m;
}

bool has_event_attribute(const Markup& m) {
    for (const std::string& a : m.attributes)
        if (a.size() > 2 && a.compare(0, 2, "on") == 0) return true;
    return false;
}

void check_svg(const std::string& file, const std::string& text) {
    const Markup m = read_markup(text);
    if (m.broken) fault(file, "markup does not end");
    for (const std::string& tag : m.tags)
        if (tag == "script" || tag == "foreignobject" || tag == "iframe")
            fault(file, "a <" + tag + "> element in a picture");
    if (has_event_attribute(m)) fault(file, "an event attribute in a picture");
    if (text.find("javascript:") != std::string::npos) fault(file, "a javascript: address");
}

void check_html(const std::string& file, const std::string& text) {
    const Markup m = read_markup(text);
    if (m.broken) fault(file, "markup does not end");
    if (has_event_attribute(m)) fault(file, "an event attribute in the viewer");
    // The pages' drawings (packed text the viewer's script unpacks and puts
    // in while a page is in view: each held to the rules of a picture), then
    // the net data (JSON) and the viewer's script, nothing else.
    std::vector<std::string> scripts;
    for (const std::string& s : m.scripts) {
        const std::optional<std::string> page = pavo::svg::unpack_page(s);
        if (page && page->rfind("<svg ", 0) == 0)
            check_svg(file + " (a page's drawing)", *page);
        else
            scripts.push_back(s);
    }
    if (scripts.size() != 2) {
        fault(file, std::to_string(scripts.size()) + " scripts, not the viewer's two");
        return;
    }
    try {
        (void)nlohmann::json::parse(scripts[0]);
    } catch (const std::exception& e) {
        fault(file, std::string("the viewer's data is no JSON: ") + e.what());
    }
    if (scripts[1] != pavo::svg::viewer_script()) fault(file, "a script not the viewer's");
    for (const std::string& tag : m.tags)
        if (tag == "iframe" || tag == "object" || tag == "embed" || tag == "foreignobject")
            fault(file, "a <" + tag + "> element in the viewer");
}

void check_json(const std::string& file, const std::string& text) {
    try {
        (void)nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        fault(file, std::string("does not parse: ") + e.what());
    }
}

// Every output file the run left, checked by kind. The Lepton files are left
// to their own test: they are written in the drawing's code page.
void check_outputs() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(".", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (!it->is_regular_file()) continue;
        const std::string file = p.lexically_relative(".").string();
        if (file.rfind("lib/", 0) == 0 || file.rfind("lepton/", 0) == 0) continue;
        const std::string ext = p.extension().string();
        if (ext == ".pic" || ext == ".net" || ext == ".ref") continue;
        const std::string text = read_file(p);
        if (echo) std::fprintf(stderr, "  checked %s (%zu bytes)\n", file.c_str(), text.size());
        if (!valid_utf8(text)) fault(file, "not valid UTF-8");
        if (ext == ".json") check_json(file, text);
        if (ext == ".svg") check_svg(file, text);
        if (ext == ".html") check_html(file, text);
    }
}

void remove_outputs() {
    std::error_code ec;
    for (const char* dir : {"svg", "lepton"}) fs::remove_all(dir, ec);
    for (const char* file :
         {"out.kicad", "out.tdx", "out.json", "out.csv", "out.html", "check.json"})
        fs::remove(file, ec);
    for (const auto& entry : fs::directory_iterator(".", ec))
        if (entry.path().extension() == ".net" || entry.path().extension() == ".ref")
            fs::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pavo::fuzz;
    if (work_dir.empty()) enter_work_dir();
    Input in = split_input(data, size);
    if (in.chunks.empty()) return 0;

    std::error_code ec;
    fs::remove_all("lib", ec);
    fs::create_directory("lib");
    remove_outputs();
    const bool two_pages = (in.flags & FLAG_TWO_PAGES) != 0;
    std::size_t next = 0;
    std::vector<std::string> pages =
        two_pages ? std::vector<std::string>{"dp1", "dp2"} : std::vector<std::string>{"d"};
    for (const std::string& page : pages) {
        if (next < in.chunks.size())
            write_file(page + ".pic", in.chunks[next]);
        else
            fs::remove(page + ".pic", ec);
        ++next;
    }
    for (std::string_view name : PART_NAMES) {
        if (next < in.chunks.size())
            write_file("lib/" + std::string(name) + ".pic", in.chunks[next]);
        ++next;
    }

    std::string answers(RANGE_ANSWERS[(in.flags >> FLAG_RANGE_SHIFT) & 3]);
    pavo::platform::ScriptConsole console(answers);
    pavo::platform::FixedClock clock({23, 59, 59, 99, 31, 12, 1999, 5});
    pavo::platform::Allocator allocator;
    if (in.flags & FLAG_ALLOC_LIMIT) allocator.fail_after(TABLE_GRANTS + in.alloc_extra);
    pavo::platform::Platform platform{console, clock, allocator};
    const std::string pin_mode = (in.flags & FLAG_NO_PIN_DESIGNATORS) ? "n" : "p";
    const int status = pavo::pavo_main(
        platform,
        {"--kicad", "out.kicad",      "--tedax",    "out.tdx",  "--json",      "out.json", "--bom",
         "out.csv", "--svg",          "svg",        "--html",   "out.html",    "--lepton", "lepton",
         "--check", "--check-report", "check.json", "--strict", pages.front(), pin_mode,   "lib"});

    faults.clear();
    if (echo) std::fprintf(stderr, "[status %d]\n", status);
    if (status != pavo::EXIT_OK && status != pavo::EXIT_DISK && status != pavo::EXIT_USAGE &&
        status != pavo::EXIT_FATAL && status != pavo::EXIT_STRICT && status != pavo::EXIT_NO_PAGE &&
        status != pavo::EXIT_REF_CLOSE)
        fault("status", "the run ended with the undocumented status " + std::to_string(status));
    check_outputs();
    if (!faults.empty()) {
        std::fprintf(stderr, "the outputs are not sound (status %d):\n", status);
        for (const std::string& f : faults) std::fprintf(stderr, "  %s\n", f.c_str());
        std::abort();
    }
    return 0;
}
