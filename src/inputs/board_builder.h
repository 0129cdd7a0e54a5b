// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <set>
#include <string>

#include "inputs/board.h"

// What every reader does with what it finds: nets gathered by name, each pad
// once per net, components listed once.
namespace pavo::board {

class BoardBuilder {
  public:
    explicit BoardBuilder(Board& board) : board_(board) {}

    void component(const std::string& designator);
    // A pad in the net of that name (made at its first pad).
    void connect(const std::string& net, const std::string& designator, const std::string& pad,
                 int line);
    // A pad the file lists in no net.
    void unconnected(const std::string& designator, const std::string& pad, int line);

  private:
    Board& board_;
    std::map<std::string, std::size_t> net_at_;
    std::set<std::string> components_;
    std::set<std::pair<std::size_t, std::string>> pads_;  // (net, "designator\npad")
    std::set<std::string> unconnected_;
};

}  // namespace pavo::board
