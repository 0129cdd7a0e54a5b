#pragma once

#include <string>

namespace pavo {

struct Run;
namespace platform {
class OutputFile;
}

constexpr int LINE_WIDTH = 60;
constexpr const char* NAME_SEPARATOR = "----";

// Writes one entry per signal, the power nets last.
void write_nets(Run& run, platform::OutputFile& out);
// Writes a member list from the current position, broken after the first
// comma at or past `width` characters, continuation lines indented.
void write_member_lines(platform::OutputFile& out, const std::string& list, int indent, int width);

}  // namespace pavo
