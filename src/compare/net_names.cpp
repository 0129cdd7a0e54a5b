// SPDX-License-Identifier: MIT
#include "compare/net_names.h"

#include "model/strings.h"

namespace pavo::compare {

namespace {

// Without case, and without the sheet path a KiCad schematic puts before a
// local name ("/RADIOp1/KEY": "KEY").
std::string folded(const std::string& name) {
    return upper_ascii(!name.empty() && name[0] == '/' ? name.substr(name.rfind('/') + 1) : name);
}

bool cut_to(const std::string& drawing, const std::string& board, std::size_t limit) {
    if (limit == 0 || drawing.size() <= limit || board.size() != limit) return false;
    return drawing.compare(0, limit, board) == 0 ||
           drawing.compare(drawing.size() - limit, limit, board) == 0;
}

}  // namespace

bool same_net_name(const std::string& drawing, const std::string& board,
                   const board::Limits& limits) {
    const std::string d = folded(drawing), b = folded(board);
    return d == b || cut_to(d, b, limits.net_name);
}

bool names_cut_alike(const std::vector<std::string>& drawing, const std::string& board,
                     const board::Limits& limits) {
    if (drawing.size() < 2) return false;
    const std::string b = folded(board);
    for (const std::string& name : drawing)
        if (!cut_to(folded(name), b, limits.net_name)) return false;
    return true;
}

}  // namespace pavo::compare
