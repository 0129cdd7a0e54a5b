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

// The whole report as one JSON value, dumped at once.
std::string dumped(const design::Design& d, const std::vector<design::Finding>& findings) {
    ordered_json report;
    report["design"] = d.name;
    report["complete"] = !d.fatal.ended;
    if (d.fatal.ended) report["ended"] = {{"status", d.fatal.status}, {"message", d.fatal.message}};
    ordered_json counts = {{"error", 0}, {"warning", 0}, {"note", 0}};
    for (const design::Finding& f : findings) {
        const std::string severity = design::severity_word(f.severity);
        counts[severity] = counts[severity].get<int>() + 1;
    }
    report["counts"] = counts;
    report["findings"] = ordered_json::array();
    for (const design::Finding& f : findings) {
        ordered_json item;
        item["code"] = f.code;
        item["severity"] = design::severity_word(f.severity);
        checks::put_place(item, d, f.page, f.x, f.y, f.placed);
        item["slots"] = f.slots;
        ordered_json pins = ordered_json::array();
        for (int p : f.pins) {
            if (p < 0 || p >= static_cast<int>(d.pins.size())) continue;
            const design::Pin& pin = d.pins[p];
            pins.push_back({{"designator", d.instances[pin.instance].designator},
                            {"pin", pin.item.empty() ? pin.text : pin.item}});
        }
        item["pins"] = pins;
        ordered_json instances = ordered_json::array();
        for (int i : f.instances) {
            if (i < 0 || i >= static_cast<int>(d.instances.size())) continue;
            const design::Instance& in = d.instances[i];
            const int page = in.page >= 0 && in.page < static_cast<int>(d.pages.size())
                                 ? d.pages[in.page].number
                                 : 0;
            instances.push_back({{"designator", in.designator},
                                 {"type", in.type},
                                 {"unit", in.unit},
                                 {"page", page},
                                 {"x", in.x},
                                 {"y", in.y}});
        }
        item["instances"] = instances;
        item["nets"] = f.nets;
        item["message"] = f.message;
        report["findings"].push_back(item);
    }
    return report.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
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
        EXPECT_EQ(out.str(), dumped(run, c.findings)) << c.name;
    }
}

}  // namespace
}  // namespace pavo::testing
