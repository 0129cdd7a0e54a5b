#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pavo {

struct Run;

constexpr int MAX_REFS = 509;
constexpr int ERROR_SLOTS = 20;

// Reference designators of the 'u' instances, in order of first appearance.
struct RefTable {
    std::int16_t ref_count = 0;
    std::vector<std::string> ref_names = std::vector<std::string>(MAX_REFS + 1);
    std::vector<std::string> ref_lines = std::vector<std::string>(MAX_REFS + 1);
};

// Drawing errors found at off-page connectors.
struct ErrorList {
    std::array<std::string, ERROR_SLOTS> error_list{};
    std::int16_t error_count = 0;
};

// Lists a designator once; the 510th distinct one ends the run.
void add_reference(Run& run, int flag, const std::string& designator, const std::string& type_name,
                   int units);
// Stores an error message; from the twentieth on, each replaces the last slot.
void add_error(Run& run, const std::string& message);

}  // namespace pavo
