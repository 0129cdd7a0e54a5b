// SPDX-License-Identifier: MIT
// The check report is written finding by finding; byte for byte it is the
// document that one nlohmann-json dump (indent 2, bad UTF-8 replaced) makes.
#include "checks/report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace pavo::testing {
namespace {

using nlohmann::ordered_json;

// The report read back and dumped at once, as one nlohmann-json dump lays
// it out.
std::string dumped_again(const std::string& report) {
    return ordered_json::parse(report).dump(2, ' ', false, ordered_json::error_handler_t::replace) +
           "\n";
}

// Two pages, two instances (one on no page), three pins (one without its item).
design::Design small_design() {
    design::Design d;
    d.name = "RE\x82PORT";
    for (int n : {1, 2}) {
        design::Page p;
        p.number = n;
        p.file_name = n == 1 ? "REPORTp1" : "caf\xc3\xa9p2";
        p.loaded = true;
        d.pages.push_back(p);
    }
    design::Instance a;
    a.designator = "u1";
    a.type = "74\"00";
    a.page = 0;
    a.x = -12;
    a.y = 340;
    a.unit = 2;
    design::Instance b;
    b.designator = "r\t7";
    b.type = "RES";
    b.page = 5;
    d.instances = {a, b};
    for (const char* item : {"1a", "", "3\\y"}) {
        design::Pin pin;
        pin.instance = 0;
        pin.item = item;
        pin.text = "T\xff";
        d.pins.push_back(pin);
    }
    d.pins[1].instance = 1;
    return d;
}

design::Finding finding(const char* code, design::Severity severity, int page, bool placed) {
    design::Finding f;
    f.code = code;
    f.severity = severity;
    f.page = page;
    f.x = 120;
    f.y = -7;
    f.placed = placed;
    return f;
}

TEST(CheckReport, IsTheDocumentOneDumpMakes) {
    const design::Design d = small_design();
    design::Finding full = finding("W101", design::Severity::warning, 1, true);
    full.slots = {3, 17};
    full.pins = {0, 1, 2, 9, -1};  // the last two are no pins: left out
    full.instances = {0, 1, 4};
    full.nets = {"A", "def\x01", "\xe2\x82\xac uro", "bad \xc0 byte"};
    full.message = "say \"why\" \\ and\nwhat to do";
    design::Finding bare = finding("E401", design::Severity::error, -1, true);
    bare.message = "of the whole design";
    design::Finding page = finding("N205", design::Severity::note, 0, false);
    page.nets = {""};
    page.message = "\x82\x90 in code page 437";

    struct Case {
        const char* name;
        std::vector<design::Finding> findings;
        bool ended;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"one", {full}, false},
        {"several", {bare, full, page, full}, false},
        {"after an early end", {page, bare}, true},
    };
    for (const Case& c : cases) {
        design::Design run = d;
        if (c.ended) {
            run.fatal.ended = true;
            run.fatal.status = 3;
            run.fatal.message = "Out of \"net\" space";
        }
        std::ostringstream out;
        checks::write_report_json(run, c.findings, out);
        EXPECT_EQ(out.str(), dumped_again(out.str())) << c.name;
    }
}

TEST(CheckReport, SaysWhatEachFindingConcerns) {
    const design::Design d = small_design();
    design::Finding f = finding("W101", design::Severity::warning, 1, true);
    f.slots = {3, 17};
    f.pins = {0, 1, 9, -1};  // the last two are no pins: left out
    f.instances = {1, 4};    // so is the second
    f.nets = {"bad \xc0 byte"};
    design::Finding whole = finding("E401", design::Severity::error, -1, true);
    design::Finding page = finding("N205", design::Severity::note, 0, false);
    std::ostringstream out;
    checks::write_report_json(d, {f, whole, page}, out);
    const ordered_json report = ordered_json::parse(out.str());
    EXPECT_EQ(report["counts"], ordered_json::parse(R"({"error":1,"warning":1,"note":1})"));
    const ordered_json& found = report["findings"];
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]["page"], 2);
    EXPECT_EQ(found[0]["file"], "caf\xc3\xa9p2");
    EXPECT_EQ(found[0]["x"], 120);
    EXPECT_EQ(found[0]["y"], -7);
    EXPECT_EQ(found[0]["slots"], ordered_json::parse("[3,17]"));
    EXPECT_EQ(found[0]["pins"],
              ordered_json::parse(
                  R"([{"designator":"u1","pin":"1a"},{"designator":"r\t7","pin":"T\ufffd"}])"));
    EXPECT_EQ(found[0]["instances"],
              ordered_json::parse(
                  R"([{"designator":"r\t7","type":"RES","unit":1,"page":0,"x":0,"y":0}])"));
    EXPECT_EQ(found[0]["nets"][0], "bad \xef\xbf\xbd byte");
    EXPECT_TRUE(found[1]["page"].is_null());
    EXPECT_FALSE(found[1].contains("file"));
    EXPECT_EQ(found[2]["page"], 1);
    EXPECT_FALSE(found[2].contains("x"));
}

}  // namespace
}  // namespace pavo::testing
