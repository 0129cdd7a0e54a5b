// SPDX-License-Identifier: MIT
#include "compare/comparison.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "checks/page_wiring.h"
#include "compare/net_names.h"
#include "design/page_view.h"
#include "export/text_utf8.h"
#include "model/strings.h"

namespace pavo::compare {

namespace {

// Union-find over group numbers.
class Groups {
  public:
    int add() {
        parent_.push_back(static_cast<int>(parent_.size()));
        return parent_.back();
    }
    int find(int g) {
        while (parent_[g] != g) g = parent_[g] = parent_[parent_[g]];
        return g;
    }
    void join(int a, int b) {
        a = find(a), b = find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

  private:
    std::vector<int> parent_;
};

// One pad key ("designator\npad", as the board's limits cut and case folds
// them) and what each side says of it.
struct Node {
    PadRef ref;
    int drawing_group = -1;  // -1: not on the drawing
    int board_group = -1;    // -1: not on the board
    bool board_listed = false;
    bool board_connected = false;  // in a net of the board, not N/C
};

struct Side {
    Groups groups;
    std::vector<std::string> names;  // per group number, its first net's name ("" none)
    int add(const std::string& name) {
        names.push_back(name);
        return groups.add();
    }
};

std::string pin_label(const PadRef& r) {
    std::string label = r.designator + "-" + (r.pin.empty() ? r.pad : r.pin);
    return label;
}

std::string pad_words(const PadRef& r) {
    std::string words = pin_label(r);
    if (!r.pin.empty() && r.pad != r.number) words += " (pad " + r.pad + ")";
    return words;
}

std::string list_words(const std::vector<PadRef>& refs) {
    std::string words;
    for (const PadRef& r : refs) words += (words.empty() ? "" : " ") + pad_words(r);
    return words;
}

std::string net_words(const std::string& name) {
    return name.empty() ? std::string("(in no net)") : "net " + name;
}

std::string board_net_words(const std::string& name) {
    return name.empty() ? std::string("not connected") : "board net " + name;
}

class Comparer {
  public:
    Comparer(const design::Design& d, const BoardNetlist& drawing, const board::Board& board)
        : d_(d), drawing_(drawing), board_(board) {}

    Comparison run() {
        out_.file = board_.file;
        out_.format = board::format_name(board_.format);
        out_.dialect = board_.dialect;
        read_parts();
        read_drawing();
        read_board();
        take_pin_numbers();
        sort_out_one_sided();
        compare_partitions();
        std::stable_sort(out_.items.begin(), out_.items.end(),
                         [](const Difference& a, const Difference& b) {
                             if ((a.page < 0) != (b.page < 0)) return b.page < 0;
                             if (a.page != b.page) return a.page < b.page;
                             if (a.x != b.x) return a.x < b.x;
                             return a.y < b.y;
                         });
        return std::move(out_);
    }

  private:
    std::string part_key(const std::string& designator) const {
        return upper_ascii(std::string(left_chars(designator, limit(board_.limits.designator))));
    }
    std::string pad_key(const std::string& designator, const std::string& pad) const {
        return part_key(designator) + "\n" +
               upper_ascii(std::string(left_chars(pad, limit(board_.limits.pad))));
    }
    static int limit(std::size_t n) { return n == 0 ? 1 << 30 : static_cast<int>(n); }

    void read_parts() {
        for (const BoardComponent& c : drawing_.components) {
            auto [at, fresh] = drawing_parts_.try_emplace(part_key(c.designator), c.designator);
            if (!fresh)
                out_.warnings.push_back("the designators " + at->second + " and " + c.designator +
                                        " are one designator in " + board_.file + ", which keeps " +
                                        std::to_string(board_.limits.designator) + " characters");
            part_types_[c.designator] = c.type;
        }
        for (const std::string& designator : board_.components)
            board_parts_.try_emplace(part_key(designator), designator);
        out_.drawing_parts = static_cast<int>(drawing_parts_.size());
        out_.board_parts = static_cast<int>(board_parts_.size());
        for (const auto& [key, name] : drawing_parts_) out_.common_parts += board_parts_.count(key);
    }

    // Where the drawing has a pad: its first pin's outer end, else its instance.
    void place(PadRef& r, const BoardNode& node) const {
        for (int p : node.pins) {
            if (p < 0 || p >= static_cast<int>(d_.pins.size())) continue;
            const design::Pin& pin = d_.pins[p];
            const design::Instance& in = d_.instances[pin.instance];
            r.pin_index = p;
            r.instance = pin.instance;
            r.pin = utf8_of(pin.item.empty() ? pin.number : pin.item);
            r.number = utf8_of(pin.number);
            r.page = in.page;
            const Point end = design::pin_outer_end(d_, p);
            r.x = end.x, r.y = end.y;
            return;
        }
        for (int i : node.instances) {
            if (i < 0 || i >= static_cast<int>(d_.instances.size())) continue;
            const design::Instance& in = d_.instances[i];
            r.instance = i;
            r.page = in.page;
            r.x = in.x, r.y = in.y;
            return;
        }
    }

    void add_drawing_node(const BoardNode& node, int group, const std::string& net) {
        const std::string key = pad_key(node.designator, node.pad);
        auto [at, fresh] = nodes_.try_emplace(key);
        Node& n = at->second;
        if (!fresh && n.drawing_group >= 0) {
            drawing_side_.groups.join(n.drawing_group, group);
            return;
        }
        n.drawing_group = group;
        n.ref.designator = node.designator;
        n.ref.pad = node.pad;
        n.ref.drawing_net = net;
        place(n.ref, node);
        order_.push_back(key);
    }

    void read_drawing() {
        for (const BoardNet& net : drawing_.nets) {
            const int g = drawing_side_.add(net.name);
            for (const BoardNode& node : net.nodes) add_drawing_node(node, g, net.name);
        }
        out_.drawing_nets = static_cast<int>(drawing_.nets.size());
        for (const BoardNode& node : drawing_.unconnected)
            add_drawing_node(node, drawing_side_.add(""), "");
    }

    void add_board_pad(const board::Pad& pad, int group, const std::string& net) {
        const std::string key = pad_key(pad.designator, pad.pad);
        auto [at, fresh] = nodes_.try_emplace(key);
        Node& n = at->second;
        if (fresh) {
            n.ref.designator = pad.designator;
            n.ref.pad = pad.pad;
            order_.push_back(key);
        }
        if (n.board_group >= 0) {
            // A pad listed in two nets joins them; listed again as N/C it
            // stays where it is connected.
            if (!net.empty() && n.board_connected)
                board_side_.groups.join(n.board_group, group);
            else if (!net.empty())
                n.board_group = group;
        } else {
            n.board_group = group;
        }
        if (!net.empty() && !n.board_connected) {
            n.board_connected = true;
            n.ref.board_net = net;
            n.ref.board_line = pad.line;
        }
        if (n.ref.board_line == 0) n.ref.board_line = pad.line;
        n.board_listed = true;
    }

    void read_board() {
        for (const board::Net& net : board_.nets) {
            const int g = board_side_.add(net.name);
            for (const board::Pad& pad : net.pads) add_board_pad(pad, g, net.name);
        }
        out_.board_nets = static_cast<int>(board_.nets.size());
        for (const board::Pad& pad : board_.unconnected)
            add_board_pad(pad, board_side_.add(""), "");
    }

    // A netlist written from a schematic names a part's pins by their numbers
    // where the parts map gives pads: a drawn pin whose pad the board lacks is
    // matched by its pin number, when the board has that and no pin of the
    // drawing claims it.
    void take_pin_numbers() {
        std::vector<std::string> gone;
        for (const std::string& key : order_) {
            Node& n = nodes_[key];
            if (n.drawing_group < 0 || n.board_listed || n.ref.number.empty() ||
                n.ref.number == n.ref.pad)
                continue;
            auto alias = nodes_.find(pad_key(n.ref.designator, n.ref.number));
            if (alias == nodes_.end() || alias->second.drawing_group >= 0 ||
                !alias->second.board_listed)
                continue;
            const Node& b = alias->second;
            n.board_group = b.board_group;
            n.board_listed = true;
            n.board_connected = b.board_connected;
            n.ref.board_net = b.ref.board_net;
            n.ref.board_line = b.ref.board_line;
            gone.push_back(alias->first);
            nodes_.erase(alias);
        }
        if (gone.empty()) return;
        const std::set<std::string> out(gone.begin(), gone.end());
        std::erase_if(order_, [&out](const std::string& key) { return out.count(key) > 0; });
    }

    // Does the board file list every pad of its parts (a board), or only the
    // connected ones (a netlist)?
    bool lists_every_pad() const {
        return board_.format == board::Format::ipc_d356 ||
               board_.format == board::Format::kicad_pcb;
    }

    Difference& add(Kind kind, const PadRef& where) {
        Difference diff;
        diff.kind = kind;
        diff.page = where.page;
        diff.x = where.x, diff.y = where.y;
        out_.items.push_back(std::move(diff));
        return out_.items.back();
    }

    // Parts on one side only, pins without pads and pads without pins: taken
    // out of the comparison of the nets.
    void sort_out_one_sided() {
        std::map<std::string, std::vector<std::string>> drawing_only;  // part key -> node keys
        for (const std::string& key : order_) {
            Node& n = nodes_[key];
            const std::string part = key.substr(0, key.find('\n'));
            const bool on_drawing = n.drawing_group >= 0, on_board = n.board_listed;
            if (on_drawing) ++out_.drawing_pads;
            if (n.board_connected) ++out_.board_pads;
            const bool drawn_part = drawing_parts_.count(part) > 0;
            const bool board_part = board_parts_.count(part) > 0;
            if (on_drawing && !board_part) {
                drawing_only[part].push_back(key);
                n.drawing_group = -1;
                continue;
            }
            if (on_board && !drawn_part) {
                n.board_group = -1;
                continue;
            }
            if (on_drawing && !on_board) {
                if (lists_every_pad()) {
                    Difference& diff = add(Kind::pin_without_pad, n.ref);
                    diff.groups = {{n.ref}};
                    if (!n.ref.drawing_net.empty()) diff.drawing_nets = {n.ref.drawing_net};
                    diff.message = "pin " + pad_words(n.ref) + " (" + net_words(n.ref.drawing_net) +
                                   ") has no pad on the board: " + n.ref.designator +
                                   " has no pad " + n.ref.pad + " in " + board_.file;
                    n.drawing_group = -1;
                } else {
                    // A netlist leaves out the pads in no net.
                    n.board_group = board_side_.add("");
                    n.board_listed = true;
                }
                continue;
            }
            if (on_board && !on_drawing) {
                if (n.board_connected) {
                    Difference& diff = add(Kind::pad_without_pin, n.ref);
                    diff.groups = {{n.ref}};
                    diff.board_nets = {n.ref.board_net};
                    diff.message = "pad " + pad_words(n.ref) + " (board net " + n.ref.board_net +
                                   ", " + board_.file + " line " +
                                   std::to_string(n.ref.board_line) + ") has no pin on the drawing";
                }
                n.board_group = -1;
                continue;
            }
            ++out_.common_pads;
        }
        for (const auto& [part, keys] : drawing_only) {
            const PadRef& first = nodes_[keys.front()].ref;
            Difference& diff = add(Kind::part_drawing_only, first);
            diff.part = drawing_parts_[part];
            std::vector<PadRef> refs;
            for (const std::string& key : keys) refs.push_back(nodes_[key].ref);
            diff.groups = {refs};
            diff.message =
                "part " + diff.part + " (" + part_types_[diff.part] + ") is not on the board";
        }
        for (const auto& [part, designator] : drawing_parts_) {
            if (board_parts_.count(part) || drawing_only.count(part)) continue;
            // A part without pads in any net: placed by its first instance.
            Difference diff;
            diff.kind = Kind::part_drawing_only;
            diff.part = designator;
            for (const design::Instance& in : d_.instances)
                if (utf8_of(in.designator) == designator) {
                    diff.page = in.page, diff.x = in.x, diff.y = in.y;
                    break;
                }
            diff.message =
                "part " + designator + " (" + part_types_[designator] + ") is not on the board";
            out_.items.push_back(std::move(diff));
        }
        std::map<std::string, std::vector<PadRef>> board_only;  // part key -> its pads in nets
        for (const std::string& key : order_) {
            const Node& n = nodes_[key];
            if (n.board_connected && n.drawing_group < 0)
                board_only[key.substr(0, key.find('\n'))].push_back(n.ref);
        }
        for (const auto& [part, designator] : board_parts_) {
            if (drawing_parts_.count(part)) continue;
            Difference diff;
            diff.kind = Kind::part_board_only;
            diff.part = designator;
            if (auto pads = board_only.find(part); pads != board_only.end())
                diff.groups = {std::move(pads->second)};
            diff.message = "part " + designator + " of the board is not on the drawing";
            out_.items.push_back(std::move(diff));
        }
    }

    struct Component {
        std::vector<int> drawing, board;                                 // groups
        std::map<std::pair<int, int>, std::vector<std::string>> shared;  // (d, b) -> keys
    };

    void compare_partitions() {
        const int drawing_count = static_cast<int>(drawing_side_.names.size());
        Groups both;
        for (std::size_t i = 0; i < drawing_side_.names.size() + board_side_.names.size(); ++i)
            both.add();
        std::vector<std::string> common;
        for (const std::string& key : order_) {
            Node& n = nodes_[key];
            if (n.drawing_group < 0 || n.board_group < 0) continue;
            n.drawing_group = drawing_side_.groups.find(n.drawing_group);
            n.board_group = board_side_.groups.find(n.board_group);
            n.ref.board_net = board_side_.names[n.board_group];
            both.join(n.drawing_group, drawing_count + n.board_group);
            common.push_back(key);
        }
        std::map<int, Component> components;
        std::vector<int> component_order;
        for (const std::string& key : common) {
            const Node& n = nodes_[key];
            const int root = both.find(n.drawing_group);
            auto [at, fresh] = components.try_emplace(root);
            if (fresh) component_order.push_back(root);
            Component& c = at->second;
            if (std::find(c.drawing.begin(), c.drawing.end(), n.drawing_group) == c.drawing.end())
                c.drawing.push_back(n.drawing_group);
            if (std::find(c.board.begin(), c.board.end(), n.board_group) == c.board.end())
                c.board.push_back(n.board_group);
            c.shared[{n.drawing_group, n.board_group}].push_back(key);
        }
        for (int root : component_order) judge(components[root]);
    }

    std::vector<PadRef> refs_of(const std::vector<std::string>& keys) {
        std::vector<PadRef> refs;
        for (const std::string& key : keys) refs.push_back(nodes_[key].ref);
        return refs;
    }

    // The shared pads of each drawing net of a component, in one pass.
    static std::map<int, std::vector<std::string>> keys_by_drawing(const Component& c) {
        std::map<int, std::vector<std::string>> keys;
        for (const auto& [pair, k] : c.shared) {
            std::vector<std::string>& into = keys[pair.first];
            into.insert(into.end(), k.begin(), k.end());
        }
        return keys;
    }

    void judge(const Component& c) {
        if (c.drawing.size() == 1 && c.board.size() == 1) {
            const std::string& dn = drawing_side_.names[c.drawing[0]];
            const std::string& bn = board_side_.names[c.board[0]];
            if (dn.empty() || bn.empty() || same_net_name(dn, bn, board_.limits)) return;
            const std::vector<std::string>& keys = c.shared.begin()->second;
            Difference& diff = add(Kind::name_differs, nodes_[keys.front()].ref);
            diff.drawing_nets = {dn};
            diff.board_nets = {bn};
            diff.groups = {refs_of(keys)};
            diff.message = "net " + dn + " is named " + bn + " on the board";
            return;
        }
        if (c.drawing.size() == 1) {
            split(c.drawing[0], c);
            return;
        }
        if (c.board.size() == 1) {
            joined(c.drawing, c.board[0], c);
            return;
        }
        mixed(c);
    }

    void split(int d, const Component& c) {
        const std::string& dn = drawing_side_.names[d];
        Difference diff;
        diff.kind = Kind::split;
        diff.drawing_nets = {dn};
        std::vector<std::pair<int, std::vector<std::string>>> pieces;
        for (const auto& [pair, keys] : c.shared)
            if (pair.first == d) pieces.push_back({pair.second, keys});
        // The piece that keeps the net's name (else the largest) first.
        std::stable_sort(pieces.begin(), pieces.end(), [&](const auto& a, const auto& b) {
            const bool an = same_net_name(dn, board_side_.names[a.first], board_.limits);
            const bool bn = same_net_name(dn, board_side_.names[b.first], board_.limits);
            if (an != bn) return an;
            return a.second.size() > b.second.size();
        });
        std::string words;
        for (const auto& [b, keys] : pieces) {
            diff.board_nets.push_back(board_side_.names[b]);
            diff.groups.push_back(refs_of(keys));
            words += std::string(words.empty() ? "" : " | ") + list_words(diff.groups.back()) +
                     " (" + board_net_words(board_side_.names[b]) + ")";
        }
        const PadRef& where = diff.groups.size() > 1 ? diff.groups[1][0] : diff.groups[0][0];
        diff.page = where.page, diff.x = where.x, diff.y = where.y;
        diff.message =
            net_words(dn) + " is " + std::to_string(pieces.size()) + " nets on the board: " + words;
        out_.items.push_back(std::move(diff));
    }

    void joined(const std::vector<int>& drawing, int b, const Component& c) {
        const std::string& bn = board_side_.names[b];
        Difference diff;
        diff.kind = Kind::joined;
        diff.board_nets = {bn};
        std::vector<int> order = drawing;
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const bool xn = same_net_name(drawing_side_.names[x], bn, board_.limits);
            const bool yn = same_net_name(drawing_side_.names[y], bn, board_.limits);
            return xn && !yn;
        });
        std::vector<std::string> names;
        std::string words;
        bool real = true;
        std::map<int, std::vector<std::string>> keys = keys_by_drawing(c);
        for (int d : order) {
            const std::string& dn = drawing_side_.names[d];
            names.push_back(dn);
            real = real && !dn.empty();
            if (!dn.empty()) diff.drawing_nets.push_back(dn);
            diff.groups.push_back(refs_of(keys[d]));
            words += std::string(words.empty() ? "" : " | ") + list_words(diff.groups.back()) +
                     " (" + net_words(dn) + ")";
        }
        const PadRef& where = diff.groups[1][0];
        diff.page = where.page, diff.x = where.x, diff.y = where.y;
        if (real && names_cut_alike(names, bn, board_.limits)) {
            diff.kind = Kind::names_cut_alike;
            diff.message = "the nets " + join_words(names) + " are all named " + bn + " in " +
                           board_.file + ", which cuts names to " +
                           std::to_string(board_.limits.net_name) +
                           " characters: it cannot tell them apart";
        } else {
            const std::size_t nets = diff.drawing_nets.size();
            std::string subject = nets == 0   ? std::string()
                                  : nets == 1 ? "net " + join_words(diff.drawing_nets)
                                              : "nets " + join_words(diff.drawing_nets);
            if (nets < order.size())
                subject += (nets ? " and " : "") + std::string("pins in no net");
            diff.message =
                subject + " are one net on the board (" + board_net_words(bn) + "): " + words;
        }
        out_.items.push_back(std::move(diff));
    }

    static std::string join_words(const std::vector<std::string>& names) {
        std::string words;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) words += i + 1 == names.size() ? " and " : ", ";
            words += names[i];
        }
        return words;
    }

    // Several drawing nets over several board nets: each drawing net is paired
    // with the board net it shares most pads with (names break ties); what lies
    // elsewhere is a piece cut off, a net joined in, or a moved pin.
    void mixed(const Component& c) {
        struct Edge {
            int d, b;
            std::size_t weight;
            bool named;
        };
        std::vector<Edge> edges;
        for (const auto& [pair, keys] : c.shared)
            edges.push_back({pair.first, pair.second, keys.size(),
                             same_net_name(drawing_side_.names[pair.first],
                                           board_side_.names[pair.second], board_.limits) &&
                                 !drawing_side_.names[pair.first].empty()});
        std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
            if (a.weight != b.weight) return a.weight > b.weight;
            return a.named && !b.named;
        });
        std::map<int, int> home_of_d, owner_of_b;
        for (const Edge& e : edges) {
            if (home_of_d.count(e.d) || owner_of_b.count(e.b)) continue;
            if (drawing_side_.names[e.d].empty() || board_side_.names[e.b].empty()) continue;
            home_of_d[e.d] = e.b;
            owner_of_b[e.b] = e.d;
        }
        struct Move {
            int d, b;
            std::vector<std::string> keys;
        };
        std::vector<Move> moves;
        std::map<int, std::vector<std::pair<int, std::vector<std::string>>>> pieces;  // per d
        std::map<int, std::size_t> pads_of_d, nets_of_b;  // shared pads; drawing nets sharing
        for (const auto& [pair, keys] : c.shared) {
            pads_of_d[pair.first] += keys.size();
            ++nets_of_b[pair.second];
        }
        for (const auto& [pair, keys] : c.shared) {
            const auto [d, b] = pair;
            if (home_of_d.count(d) && home_of_d[d] == b) continue;
            const bool b_alone = !owner_of_b.count(b) && nets_of_b[b] == 1;
            if (b_alone && home_of_d.count(d)) {
                pieces[d].push_back({b, keys});
                continue;
            }
            moves.push_back({d, b, keys});
        }
        for (auto& [d, list] : pieces) {
            Component one;
            one.drawing = {d};
            one.shared[{d, home_of_d[d]}] = c.shared.at({d, home_of_d[d]});
            for (auto& [b, keys] : list) one.shared[{d, b}] = keys;
            split(d, one);
        }
        // A drawing net wholly in another's board net: joined to it.
        std::map<int, std::vector<int>> joined_into;  // b -> unpaired d's
        std::vector<Move> rest;
        for (Move& m : moves) {
            const bool whole = !home_of_d.count(m.d) && pads_of_d[m.d] == m.keys.size();
            if (whole && owner_of_b.count(m.b))
                joined_into[m.b].push_back(m.d);
            else
                rest.push_back(std::move(m));
        }
        for (const auto& [b, ds] : joined_into) {
            Component one;
            const int owner = owner_of_b[b];
            std::vector<int> drawing = {owner};
            one.shared[{owner, b}] = c.shared.at({owner, b});
            for (int d : ds) {
                drawing.push_back(d);
                one.shared[{d, b}] = c.shared.at({d, b});
            }
            joined(drawing, b, one);
        }
        // Two single pins exchanged between two nets: a swap.
        std::vector<bool> used(rest.size(), false);
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (used[i] || rest[i].keys.size() != 1) continue;
            for (std::size_t j = i + 1; j < rest.size(); ++j) {
                if (used[j] || rest[j].keys.size() != 1) continue;
                const Move& a = rest[i];
                const Move& b = rest[j];
                if (!owner_of_b.count(a.b) || !owner_of_b.count(b.b)) continue;
                if (owner_of_b[a.b] != b.d || owner_of_b[b.b] != a.d) continue;
                used[i] = used[j] = true;
                swapped(a.keys[0], b.keys[0]);
                break;
            }
        }
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (used[i]) continue;
            for (const std::string& key : rest[i].keys)
                moved(key, owner_of_b.count(rest[i].b) ? owner_of_b[rest[i].b] : -1);
        }
    }

    void swapped(const std::string& first, const std::string& second) {
        const PadRef& a = nodes_[first].ref;
        const PadRef& b = nodes_[second].ref;
        Difference& diff = add(Kind::swapped, a);
        diff.drawing_nets = {a.drawing_net, b.drawing_net};
        diff.board_nets = {a.board_net, b.board_net};
        diff.groups = {{a}, {b}};
        diff.message = "pins " + pad_words(a) + " (" + net_words(a.drawing_net) + ") and " +
                       pad_words(b) + " (" + net_words(b.drawing_net) +
                       ") are swapped on the board: " + pin_label(a) + " is in the " +
                       board_net_words(a.board_net) + ", " + pin_label(b) + " in the " +
                       board_net_words(b.board_net);
    }

    void moved(const std::string& key, int owner) {
        const PadRef& r = nodes_[key].ref;
        Difference& diff = add(Kind::moved, r);
        diff.drawing_nets = {r.drawing_net};
        diff.board_nets = {r.board_net};
        diff.groups = {{r}};
        diff.message = "pin " + pad_words(r) + " (" + net_words(r.drawing_net) + ") is in the " +
                       board_net_words(r.board_net) +
                       (owner >= 0 && !drawing_side_.names[owner].empty()
                            ? ", which is the drawing's net " + drawing_side_.names[owner]
                            : std::string());
    }

    const design::Design& d_;
    const BoardNetlist& drawing_;
    const board::Board& board_;
    Comparison out_;
    std::map<std::string, std::string> drawing_parts_, board_parts_;  // part key -> designator
    std::map<std::string, std::string> part_types_;
    std::map<std::string, Node> nodes_;
    std::vector<std::string> order_;  // node keys, drawing first
    Side drawing_side_, board_side_;
};

}  // namespace

const char* kind_word(Kind kind) {
    switch (kind) {
        case Kind::split:
            return "split";
        case Kind::joined:
            return "joined";
        case Kind::moved:
            return "moved";
        case Kind::swapped:
            return "swapped";
        case Kind::pin_without_pad:
            return "pin without pad";
        case Kind::pad_without_pin:
            return "pad without pin";
        case Kind::part_drawing_only:
            return "part only on the drawing";
        case Kind::part_board_only:
            return "part only on the board";
        case Kind::name_differs:
            return "name differs";
        case Kind::names_cut_alike:
            return "names cut alike";
    }
    return "split";
}

const char* kind_code(Kind kind) {
    switch (kind) {
        case Kind::split:
            return "B501";
        case Kind::joined:
            return "B502";
        case Kind::moved:
            return "B503";
        case Kind::swapped:
            return "B504";
        case Kind::pin_without_pad:
            return "B505";
        case Kind::pad_without_pin:
            return "B506";
        case Kind::part_drawing_only:
            return "B507";
        case Kind::part_board_only:
            return "B508";
        case Kind::name_differs:
            return "B509";
        case Kind::names_cut_alike:
            return "B510";
    }
    return "B501";
}

bool is_difference(Kind kind) {
    return kind != Kind::name_differs && kind != Kind::names_cut_alike;
}

int Comparison::differences() const {
    int n = 0;
    for (const Difference& d : items) n += is_difference(d.kind);
    return n;
}

Comparison compare_board(const design::Design& design, const BoardNetlist& drawing,
                         const board::Board& board) {
    Comparison c = Comparer(design, drawing, board).run();
    c.other_design = c.drawing_parts > 0 &&
                     (2 * c.common_parts < c.drawing_parts || 2 * c.common_pads < c.drawing_pads);
    return c;
}

}  // namespace pavo::compare
