// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "support/test_run.h"

namespace pavo::testing {

// What one whole run left behind.
struct DesignRun {
    int status = -1;
    std::string console;
    int key_waits = 0;
    std::string net;        // the netlist file, "" when none was written
    std::string ref;        // the reference list file
    std::string errors;     // what the run wrote on stderr
    design::Design design;  // the design as traced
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

// The GATE part used by many designs: pin 1 on the left, pin 4 on the right
// (20 units long each, 40 apart), a 'u?' name text and the power text g=7.
extern const char* const GATE_PART;
// A resistor "r?": pin 1 from (x-20,y) to (x,y), pin 2 from (x+40,y) to (x+60,y).
extern const char* const RESISTOR_PART;
// A ground symbol: a stem and a bar, no pins.
extern const char* const GROUND_PART;

}  // namespace pavo::testing
