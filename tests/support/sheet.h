// SPDX-License-Identifier: MIT
#pragma once

// Page fixtures for the unit tests: a run with its tables allocated, and a
// page built slot by slot with part types planted straight into the library.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "model/element.h"
#include "platform/run_end.h"
#include "support/elements.h"
#include "support/test_run.h"

namespace pavo::testing {

// The status a run ended with inside `f`, -1 when it did not end.
template <typename F>
int run_end_status(F&& f) {
    try {
        f();
    } catch (const platform::RunEnd& end) {
        return end.status;
    }
    return -1;
}

// A test run with its tables allocated.
struct TablesRun {
    TestRun t;
    pavo::Run& run = *t.run;

    TablesRun() { allocate_tables(run.page, run.tables, run.platform.allocator, run.console); }
    const std::string& out() const { return t.console.output; }
};

// An empty page built slot by slot, with part types planted straight into
// the library.
struct Sheet : TablesRun {
    PageTable& tab = t.run->page;
    LibraryTables& lib_tables = t.run->tables;

    Sheet() {
        tab.pic_count = 0;
        tab.pic_last = 0;
    }
    int add(const Element& e) {
        tab.pic_count += 1;
        tab.pic[tab.pic_count] = e;
        tab.pic_last = tab.pic_count;
        return tab.pic_count;
    }
    int line(int xu, int yu, int xv, int yv) { return add(make(KIND_LINE, xu, yu, xv, yv)); }
    int dot(int x, int y) { return add(make(KIND_DOT, x, y, 0, 0)); }
    int text(int x, int y, std::string name) {
        return add(make(KIND_TEXT, x, y, 0, 0, std::move(name)));
    }
    // An instance of plist entry k.
    int part(int k, int x, int y, std::string name, int ref = 0, int attr = 0) {
        Element e = make(static_cast<std::uint8_t>(KIND_PART + k), x, y, 0, 0, std::move(name));
        e.ref = w16(ref);
        e.attr = static_cast<std::uint8_t>(attr);
        return add(e);
    }
    // Plist entry k, named "P<k>": one section of `units` units, which share
    // `body` equally.
    void put_part(int k, const std::vector<Element>& body, int units = 1) {
        const int h = lib_tables.lib_count + 1;
        const int n = static_cast<int>(body.size());
        Element& header = lib_tables.lib[h];
        header = Element{};
        header.xu = w16(n);
        header.set_kind_word(units);
        header.yu = w16(h + n);
        for (int i = 0; i < n; ++i) lib_tables.lib[h + 1 + i] = body[static_cast<std::size_t>(i)];
        lib_tables.lib_count = w16(h + n);
        lib_tables.plist[k].first_header() = w16(h);
        lib_tables.plist[k].record_count() = w16(n + 1);
        lib_tables.plist[k].name = "P" + std::to_string(k);
        if (lib_tables.plist_count < k) lib_tables.plist_count = w16(k);
    }
};

}  // namespace pavo::testing
