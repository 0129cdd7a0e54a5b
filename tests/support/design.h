// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"
#include "support/fixtures.h"
#include "support/test_run.h"

namespace pavo::testing {

// What one whole run left behind.
struct DesignRun {
    int status = -1;
    std::string console;
    int key_waits = 0;
    std::string net;                // the netlist file, "" when none was written
    std::string ref;                // the reference list file
    std::string errors;             // what the run wrote on stderr
    design::Design design;          // the design as traced
    std::uint64_t lookup_work = 0;  // the work of the page's lookups (RunOutcome::lookup_work)
    // The netlist body: the lines after the header and the error block, CR LF removed.
    std::vector<std::string> net_body() const;
    // The netlist's lines, CR LF removed.
    std::vector<std::string> net_lines() const;
};

// A design in a temporary directory: pages and library parts written from
// picture-file descriptions, run in-process.
class Design {
  public:
    // Writes "<name>.pic" from a description.
    void page(const std::string& name, const std::string& source);
    // Writes "lib/<NAME>.pic" from a description.
    void part(const std::string& name, const std::string& source);
    // Runs with arguments (root, pin mode, library path) and console input.
    DesignRun run(const std::string& root, const std::string& pin_mode = "p",
                  const std::string& input = "");
    // Runs with the given arguments as they stand (paths are not completed).
    DesignRun run_args(const std::vector<std::string>& args, const std::string& input,
                       const std::string& root);
    std::string dir() const { return dir_.str(); }
    // Runs use the page index (the default) or plain scans of the page table.
    bool use_page_index = true;
    std::string lib_dir() const { return dir_.str() + "/lib"; }

  private:
    TempDir dir_;
};

}  // namespace pavo::testing
