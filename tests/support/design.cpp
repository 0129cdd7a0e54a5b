// SPDX-License-Identifier: MIT
#include "support/design.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/pavo.h"
#include "netlist/netlist.h"
#include "netlist/reference_list.h"
#include "pictext/picture_text.h"
#include "support/design_print.h"

namespace pavo::testing {

namespace {

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Every whole run also checks its design: sound structure, and a netlist and
// reference list that the design's writers give byte for byte.
void check_design(const DesignRun& result) {
    for (const std::string& fault : design_faults(result.design)) ADD_FAILURE() << fault;
    if (result.status != 0 || result.net.empty()) return;
    std::ostringstream net;
    write_netlist_header(result.design, net);
    write_net_entries(result.design, net);
    EXPECT_EQ(with_crlf(net.str()), result.net) << "the netlist from the design differs";
    std::ostringstream ref;
    write_reference_list(result.design, ref);
    EXPECT_EQ(with_crlf(ref.str()), result.ref) << "the reference list from the design differs";
}

}  // namespace

std::vector<std::string> DesignRun::net_lines() const {
    return split_lines(net);
}

std::vector<std::string> DesignRun::net_body() const {
    std::vector<std::string> lines = net_lines();
    std::size_t skip = 5;
    if (lines.size() > 5 && lines[5].rfind("******found ", 0) == 0)
        skip = 6 + std::stoul(lines[5].substr(12));
    if (lines.size() <= skip) return {};
    return {lines.begin() + static_cast<long>(skip), lines.end()};
}

void Design::page(const std::string& name, const std::string& source) {
    dir_.write(name + ".pic", build_picture(source));
}

void Design::part(const std::string& name, const std::string& source) {
    dir_.write("lib/" + name + ".pic", build_picture(source));
}

DesignRun Design::run(const std::string& root, const std::string& pin_mode,
                      const std::string& input) {
    return run_args({dir_.str() + "/" + root, pin_mode, lib_dir()}, input, root);
}

DesignRun Design::run_args(const std::vector<std::string>& args, const std::string& input,
                           const std::string& root) {
    TestRun t(input);
    t.clock.reading = {9, 5, 0, 0, 22, 12, 2026, 2};
    DesignRun result;
    RunOutcome outcome = run_netlister(t.platform, args, RunChoices{use_page_index, true});
    result.status = outcome.status;
    result.lookup_work = outcome.lookup_work;
    result.design = std::move(outcome.design);
    check_design(result);
    result.console = t.console.output;
    result.key_waits = t.console.key_waits;
    result.errors = t.console.notes;
    (void)root;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        // Only real files: a test may put a link to a device in an output's place.
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".net")
            result.net = read_file(entry.path());
        if (name.size() > 4 && name.substr(name.size() - 4) == ".ref")
            result.ref = read_file(entry.path());
    }
    return result;
}

}  // namespace pavo::testing
