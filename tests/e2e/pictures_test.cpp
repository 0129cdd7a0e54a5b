// SPDX-License-Identifier: MIT
// The pictures in a real browser: the example design and small fixtures
// (tests/e2e/pictures/) drawn by pavo --svg/--html and pictool svg, opened in
// headless Chromium; pixels of its screenshots read with ImageMagick.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::have_program;
using pavo::test::mask_clock;
using pavo::test::read_text_file;
using pavo::test::shell_quote;

// Exit status of a shell command.
int shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string chromium_program() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
        if (have_program(name)) return name;
    return "";
}

struct Colour {
    int r = 0, g = 0, b = 0;
};

Colour parse_hex(const std::string& hex) {
    Colour c;
    if (hex.size() == 7 && hex[0] == '#') {
        c.r = std::stoi(hex.substr(1, 2), nullptr, 16);
        c.g = std::stoi(hex.substr(3, 2), nullptr, 16);
        c.b = std::stoi(hex.substr(5, 2), nullptr, 16);
    }
    return c;
}

bool close_to(const Colour& a, const Colour& b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(const Colour& c) {
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
           ")";
}

std::string attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    std::size_t at = tag.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return tag.substr(at, tag.find('"', at) - at);
}

// Every start tag of `xml` with the given name.
std::vector<std::pair<std::size_t, std::string>> start_tags(const std::string& xml,
                                                            const std::string& name) {
    std::vector<std::pair<std::size_t, std::string>> found;
    const std::regex tag("<" + name + "[ >][^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator();
         ++it)
        found.emplace_back(static_cast<std::size_t>(it->position()), it->str());
    return found;
}

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pavo-pictures-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir_ = pattern;
        chromium_ = chromium_program();
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(dir_, ignored);
    }

    // Skips the test (the caller returns when IsSkipped()) without the programs.
    void need_browser() {
        if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed: browser tests skipped";
        if (!have_program("convert"))
            GTEST_SKIP() << "ImageMagick convert is not installed: skipped";
        if (!have_program("python3"))
            GTEST_SKIP() << "python3 (the XML parser) is not installed: skipped";
    }

    // Builds every SOURCE.txt of `from` into `to`/SOURCE.pic.
    void build(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.path().extension() != ".txt") continue;
            fs::path out = to / entry.path().stem();
            out += ".pic";
            ASSERT_EQ(0, shell(shell_quote(PICTOOL_BINARY) + " build " +
                               shell_quote(entry.path().string()) + " " +
                               shell_quote(out.string()) + " 2>/dev/null"))
                << entry.path();
        }
    }

    void build_example() {
        build(fs::path(PAVO_EXAMPLES_DIR) / "radio", dir_);
        build(fs::path(PAVO_EXAMPLES_DIR) / "radio" / "lib", dir_ / "lib");
    }

    // Runs pavo in the work folder; returns its exit status.
    int pavo(const std::string& args, const std::string& input, const std::string& out_name) {
        std::ofstream(dir_ / "stdin.txt") << input;
        return shell("cd " + shell_quote(dir_.string()) + " && " + shell_quote(PAVO_BINARY) + " " +
                     args + " <stdin.txt >" + out_name + ".out 2>" + out_name + ".err");
    }

    std::string chromium_command(const std::string& url, const std::string& extra) {
        std::string command = shell_quote(chromium_) +
                              " --headless --disable-gpu --no-first-run "
                              "--disable-background-networking --disable-component-update "
                              "--disable-sync --hide-scrollbars --user-data-dir=" +
                              shell_quote((dir_ / "profile").string()) + " " + extra + " " +
                              shell_quote(url);
        if (geteuid() == 0) command += " --no-sandbox";
        return command;
    }

    // A screenshot of an SVG file at its own size.
    fs::path screenshot(const fs::path& svg) {
        const std::string text = read_text_file(svg);
        const auto tags = start_tags(text, "svg");
        EXPECT_FALSE(tags.empty());
        if (tags.empty()) return {};
        const int width = static_cast<int>(std::stod(attribute(tags[0].second, "width")));
        const int height = static_cast<int>(std::stod(attribute(tags[0].second, "height")));
        fs::path png = svg;
        png.replace_extension(".png");
        const std::string command = chromium_command("file://" + fs::absolute(svg).string(),
                                                     "--screenshot=" + shell_quote(png.string()) +
                                                         " --window-size=" + std::to_string(width) +
                                                         "," + std::to_string(height)) +
                                    " >/dev/null 2>&1";
        EXPECT_EQ(0, shell(command)) << command;
        EXPECT_TRUE(fs::exists(png)) << command;
        return png;
    }

    static Colour pixel(const fs::path& png, int x, int y) {
        const fs::path out = png.parent_path() / "pixel.txt";
        shell("convert " + shell_quote(png.string()) + " -crop 1x1+" + std::to_string(x) + "+" +
              std::to_string(y) + " txt:- >" + shell_quote(out.string()));
        const std::string text = read_text_file(out);
        Colour c;
        std::smatch m;
        if (std::regex_search(text, m, std::regex(R"(\((\d+),(\d+),(\d+))")))
            c = {std::stoi(m[1]) / (text.find("65535") != std::string::npos ? 257 : 1),
                 std::stoi(m[2]), std::stoi(m[3])};
        return c;
    }

    static int unique_colours(const fs::path& png) {
        const fs::path out = png.parent_path() / "colours.txt";
        shell("convert " + shell_quote(png.string()) + " -format %k info: >" +
              shell_quote(out.string()));
        const std::string text = read_text_file(out);
        return text.empty() ? 0 : std::stoi(text);
    }

    // Page point (x, y) of an SVG as a pixel of its screenshot.
    static std::pair<int, int> to_pixel(const std::string& svg, int x, int y) {
        const auto tag = start_tags(svg, "svg").at(0).second;
        std::istringstream box(attribute(tag, "viewBox"));
        double left = 0, top = 0, width = 1, height = 1;
        box >> left >> top >> width >> height;
        const double scale = std::stod(attribute(tag, "width")) / width;
        // The pixel that holds the point: pixel i covers [i, i + 1).
        return {static_cast<int>(std::floor((x - left) * scale)),
                static_cast<int>(std::floor((y - top) * scale))};
    }

    // The colour a net is drawn in, from the SVG.
    static Colour net_colour(const std::string& svg, const std::string& net) {
        for (const auto& [at, tag] : start_tags(svg, "g"))
            if (attribute(tag, "data-net") == net) return parse_hex(attribute(tag, "stroke"));
        ADD_FAILURE() << "no group of net " << net;
        return {};
    }

    static bool parses_as_xml(const fs::path& file) {
        return shell(
                   "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
                   shell_quote(file.string()) + " 2>/dev/null") == 0;
    }

    fs::path dir_;
    std::string chromium_;
};

struct Probe {
    const char* page;
    int x, y;          // page coordinates
    const char* what;  // a net name, or "" for the ink of a part drawing
};

// Known places of the example: wires of nets, and lines of part bodies.
const Probe EXAMPLE_PROBES[] = {
    {"RADIOp1", 150, 210, "KEY"},   // the key line between s1 and gate 1
    {"RADIOp1", 300, 80, "TONE"},   // the feedback wire along the top
    {"RADIOp1", 300, 160, "def1"},  // gate 1's output down to gate 2
    {"RADIOp1", 190, 115, ""},      // r1's body
    {"RADIOp1", 200, 215, ""},      // gate 1's back
    {"RADIOp2", 80, 200, "TONE"},   // the wire from the connector
    {"RADIOp2", 300, 194, "def2"},  // gate 3's output to gate 4's inputs
    {"RADIOp2", 480, 195, ""},      // r3's body
};

TEST_F(Pictures, ExamplePagesParseAndShowTheirNetsAndParts) {
    need_browser();
    if (IsSkipped()) return;
    build_example();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, pavo("RADIOp1 p lib", "1 2\n", "plain"));
    ASSERT_EQ(0, pavo("--svg svg RADIOp1 p lib", "1 2\n", "drawn"));
    EXPECT_EQ(mask_clock(read_text_file(dir_ / "plain.out")),
              mask_clock(read_text_file(dir_ / "drawn.out")));
    EXPECT_EQ("", read_text_file(dir_ / "drawn.err"));
    for (const char* page : {"RADIOp1", "RADIOp2"}) {
        SCOPED_TRACE(page);
        const fs::path svg = dir_ / "svg" / (std::string(page) + ".svg");
        EXPECT_TRUE(parses_as_xml(svg));
        const fs::path png = screenshot(svg);
        EXPECT_GT(unique_colours(png), 8) << "blank screenshot " << png;
        const std::string text = read_text_file(svg);
        for (const Probe& p : EXAMPLE_PROBES) {
            if (std::string(p.page) != page) continue;
            const auto [px, py] = to_pixel(text, p.x, p.y);
            const Colour want = *p.what ? net_colour(text, p.what) : parse_hex("#222222");
            const Colour got = pixel(png, px, py);
            EXPECT_TRUE(close_to(want, got))
                << (*p.what ? p.what : "part ink") << " at (" << p.x << "," << p.y << "): want "
                << show(want) << ", got " << show(got);
        }
    }
}

// librsvg reads no CSS variables and little of a style sheet: the nets'
// colours (wires, junction dots, connector texts) come from presentation
// attributes, so it draws the pages as Chromium does.
TEST_F(Pictures, LibrsvgDrawsThePagesInTheirColours) {
    if (!have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed: skipped";
    need_browser();
    if (IsSkipped()) return;
    build_example();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, pavo("--svg svg RADIOp1 p lib", "1 2\n", "drawn"));
    struct Spot {
        const char* page;
        int x, y;
        const char* net;  // "" for part ink
    };
    const Spot spots[] = {
        {"RADIOp1", 150, 210, "KEY"},  {"RADIOp1", 300, 80, "TONE"}, {"RADIOp1", 190, 115, ""},
        {"RADIOp1", 135, 208, "KEY"},   // the junction dot on the key line, above the wire
        {"RADIOp1", 440, 202, "TONE"},  // the dot where TONE meets the connector's wire
    };
    for (const char* page : {"RADIOp1"}) {
        const fs::path svg = dir_ / "svg" / (std::string(page) + ".svg");
        const fs::path png = dir_ / (std::string(page) + "-rsvg.png");
        ASSERT_EQ(0, shell("rsvg-convert " + shell_quote(svg.string()) + " -o " +
                           shell_quote(png.string())));
        const std::string text = read_text_file(svg);
        for (const Spot& s : spots) {
            if (std::string(s.page) != page) continue;
            const auto [px, py] = to_pixel(text, s.x, s.y);
            const Colour want = *s.net ? net_colour(text, s.net) : parse_hex("#222222");
            const Colour got = pixel(png, px, py);
            // A dot's edge pixel is part paper: nearer its colour than the ink.
            EXPECT_TRUE(close_to(want, got, 60))
                << (*s.net ? s.net : "part ink") << " at (" << s.x << "," << s.y << "): want "
                << show(want) << ", got " << show(got);
        }
    }
}

TEST_F(Pictures, NetErrorPageMarksTheStartPin) {
    need_browser();
    if (IsSkipped()) return;
    build(fs::path(PAVO_E2E_DIR) / "pictures", dir_);
    build(fs::path(PAVO_E2E_DIR) / "pictures" / "lib", dir_ / "lib");
    if (HasFatalFailure()) return;
    const int plain = pavo("RING p lib", "", "plain");
    const int drawn = pavo("--svg svg RING p lib", "", "drawn");
    EXPECT_EQ(plain, drawn);
    EXPECT_EQ(mask_clock(read_text_file(dir_ / "plain.out")),
              mask_clock(read_text_file(dir_ / "drawn.out")));
    EXPECT_EQ(
        "pavo: the run ended: Net error----check schematic near pin u1-1, for error: a) no "
        "connector dot at line junction b) break in line c) line too small (less than 2 screen "
        "pixels) You may want to re-draw this net! (exit status 3)\npavo: the net error is "
        "drawn in svg/RING.svg\n",
        read_text_file(dir_ / "drawn.err"));
    const fs::path svg = dir_ / "svg" / "RING.svg";
    EXPECT_TRUE(parses_as_xml(svg));
    const std::string text = read_text_file(svg);
    EXPECT_NE(std::string::npos, text.find("data-start=\"u1-1\""));
    EXPECT_NE(std::string::npos, text.find("The trace from pin u1-1 did not end"));
    const fs::path png = screenshot(svg);
    // The ring round the start pin, u1-1 from (180,100) to (200,100): its top.
    const auto [px, py] = to_pixel(text, 190, 88);
    const Colour got = pixel(png, px, py);
    EXPECT_TRUE(close_to(parse_hex("#e8000b"), got, 60)) << show(got);
}

TEST_F(Pictures, PictoolDrawsAPageAPartAndADamagedFile) {
    need_browser();
    if (IsSkipped()) return;
    build_example();
    build(fs::path(PAVO_E2E_DIR) / "pictures", dir_ / "fixtures");
    if (HasFatalFailure()) return;
    const std::string tool = shell_quote(PICTOOL_BINARY);
    const std::string in = "cd " + shell_quote(dir_.string()) + " && ";
    EXPECT_EQ(0, shell(in + tool + " svg RADIOp1.pic --lib lib -o page.svg"));
    EXPECT_EQ(0, shell(in + tool + " svg lib/RES.pic -o part.svg"));
    EXPECT_EQ(1, shell(in + tool + " svg fixtures/DAMAGED.pic -o damaged.svg 2>damaged.err"));
    EXPECT_NE(std::string::npos,
              read_text_file(dir_ / "damaged.err").find("damaged: fixtures/DAMAGED.pic"));
    EXPECT_EQ(2, shell(in + tool + " svg 2>/dev/null"));
    EXPECT_EQ(1, shell(in + tool + " svg missing.pic 2>/dev/null"));
    for (const char* name : {"page.svg", "part.svg", "damaged.svg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(parses_as_xml(dir_ / name));
        EXPECT_GT(unique_colours(screenshot(dir_ / name)), 3);
    }
    // r1's body on the page, untraced: the part's ink.
    const std::string page = read_text_file(dir_ / "page.svg");
    const auto [px, py] = to_pixel(page, 190, 115);
    EXPECT_TRUE(close_to(parse_hex("#222222"), pixel(dir_ / "page.png", px, py)));
    // The damaged page keeps the lines it could read.
    const std::string damaged = read_text_file(dir_ / "damaged.svg");
    EXPECT_NE(std::string::npos, damaged.find(">TOP</text>"));
    EXPECT_EQ(std::string::npos, damaged.find("x1=\"120\" y1=\"80\" x2=\"20\""));
}

// A drawing text stands where the drawing has it in pavo's pages and in
// pictool's, for every unit of a part (the part reader moves the point of a
// text with a comma; both pictures draw it from the design's record of that).
TEST_F(Pictures, PartTextsStandWhereTheDrawingHasThemInBothPictures) {
    build(fs::path(PAVO_E2E_DIR) / "pictures", dir_);
    build(fs::path(PAVO_E2E_DIR) / "pictures" / "lib", dir_ / "lib");
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, pavo("LATCHES p lib --svg out", "", "latches"));
    ASSERT_EQ(0, shell("cd " + shell_quote(dir_.string()) + " && " + shell_quote(PICTOOL_BINARY) +
                       " svg LATCHES.pic --lib lib -o tool.svg"));
    // Each text of the drawings' symbols, as "words x y".
    auto texts = [](const std::string& svg) {
        std::vector<std::string> found;
        for (std::size_t at = svg.find("<text"); at != std::string::npos;
             at = svg.find("<text", at + 1)) {
            const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
            const std::string tag = svg.substr(at, open - at);
            const std::string words = svg.substr(open + 1, close - open - 1);
            // Middle-anchored: its left end is half its 8-unit letters away.
            const int left = static_cast<int>(std::stod(attribute(tag, "x"))) -
                             4 * static_cast<int>(words.size());
            if (words.find(',') != std::string::npos || words == "3aa" || words == "4yy")
                found.push_back(words + " " + std::to_string(left) + " " + attribute(tag, "y"));
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> run = texts(read_text_file(dir_ / "out" / "LATCHES.svg"));
    EXPECT_EQ(run, texts(read_text_file(dir_ / "tool.svg")));
    // Each unit's pin texts start at the points drawn: D,1a where 3aa does
    // (246 - 290 = -44 from the part's point), Q,2y where 4yy does.
    const std::vector<std::string> drawn = {"3aa -44 -3.5", "4yy 46 -3.5", "D,1a -44 -3.5",
                                            "Q,2y 46 -3.5"};
    EXPECT_EQ(run, drawn);
}

}  // namespace
