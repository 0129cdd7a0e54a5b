// SPDX-License-Identifier: MIT
#include "export/board/board_netlist.h"

#include <cctype>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "design/electrical_nets.h"
#include "export/text_utf8.h"
#include "model/strings.h"

namespace pavo {

namespace {

// The map's entry for one component: the designator's fields win over the
// type's, field by field.
struct Resolved {
    // Both footprint strings stay empty when the map has nothing for the part. The fallback from
    // kicad_footprint to footprint is made later, in add_component.
    std::string footprint;
    std::string kicad_footprint;
    std::string value;
    // Points into the caller's PartsMap and is not owned, so the map must outlive the builder.
    // Null when neither the type's entry nor the designator's lists pads.
    const std::map<std::string, std::string>* pads = nullptr;
};

// Turns the design into a BoardNetlist in one pass over shared tables. Instances become
// components, design::electrical_nets groups members into nets and calls back node_of to number
// each designator and pad, and the numbered nodes are then moved into their nets. Component
// indexes are shared by out_.components, resolved_ and component_at_; node numbers are shared by
// nodes_, node_of_ and met_. build() moves its results out, so a Builder serves for one call.
class Builder {
  public:
    // Both arguments are kept by reference, and met_ also keeps views of the design's texts, so
    // neither may change or go away before build() returns.
    Builder(const design::Design& d, const design::PartsMap& parts) : d_(d), parts_(parts) {}

    BoardNetlist build() {
        // Instances come first so that components stand in drawing order with their drawn types.
        // node_of later appends only designators that no instance added here.
        for (const design::Instance& in : d_.instances) add_component(in);
        for (const design::Net& net : d_.nets)
            if (net.omitted && !net.name.empty())
                warn("net " + utf8_of(net.name) +
                     ": left out of the netlist for its length, exported whole");
        // The first callback may add components, nodes and warnings, while the second only looks
        // up what is already there. Both return -1 for a member without a node.
        const design::ElectricalNets nets = design::electrical_nets(
            d_, [this](const design::Member& m) { return node_of(m, true); },
            [this](const design::Member& m) { return node_of(m, false); });
        // Runs parallel to out_.nets, not to nets.nets, because add_net drops a net without nodes
        // from both lists.
        std::vector<std::vector<int>> net_nodes;  // per board net: its nodes
        for (const design::ElectricalNet& net : nets.nets) add_net(net, net_nodes);
        std::string w;
        // This loop and the next name pads through nodes_, so they must run before the nodes are
        // moved out of it below.
        for (const design::NetJoin& j : nets.joins) {
            w.clear();
            append_pin_words(w, *j.member);
            w += " is in the nets ";
            append_utf8(w, j.first);
            w += " and ";
            append_utf8(w, j.second);
            w += ": on a board they are one net, ";
            append_utf8(w, nets.nets[j.net].name);
            warn(w);
        }
        for (const design::RepeatedNode& r : nets.repeats) {
            w = "net ";
            append_utf8(w, r.name);
            w += " lists ";
            append_pin_words(w, *r.member);
            w += " twice (as ";
            append_utf8(w, r.first_member->text);
            w += " and ";
            append_utf8(w, r.member->text);
            w += "): listed once";
            warn(w);
        }
        // A node is in one net only (the one-node rule): it moves there.
        for (std::size_t n = 0; n < net_nodes.size(); ++n) {
            out_.nets[n].nodes.reserve(net_nodes[n].size());
            // After this the entries of nodes_ are moved-from. The steps that follow use only the
            // keys of node_of_, which are strings of their own.
            for (int node : net_nodes[n]) out_.nets[n].nodes.push_back(std::move(nodes_[node]));
        }
        for (const design::Problem& p : d_.problems)
            if (p.kind == design::ProblemKind::members_lost ||
                p.kind == design::ProblemKind::ground_merge_lost)
                warn(utf8_of(p.message) + ": these members are missing from the exports too");
        // Needs node_of_ complete, since a pad counts as unconnected only if no net's member
        // produced its key.
        add_unconnected(nets);
        // Comes last among the warnings because resolve() marks entries as used whenever a
        // component is added, and node_of can add some as late as the grouping of the nets.
        warn_unmatched();
        // The set holds views into the strings of warnings_, and moving those strings out would
        // change the text beneath its keys, so it is emptied first.
        said_.clear();
        out_.warnings.assign(std::make_move_iterator(warnings_.begin()),
                             std::make_move_iterator(warnings_.end()));
        // out_ is a member, so a plain return would copy the whole netlist.
        return std::move(out_);
    }

  private:
    // Each message once (a big design has tens of thousands, kept once:
    // the table of those said refers to them where they stay until built).
    void warn(std::string_view message) {
        // The lookup uses the caller's text, which may be a reused buffer, so only the view of the
        // stored copy goes into said_. That view stays valid because appending to a deque does not
        // move its elements; a vector would relocate them, and with them the characters of short
        // strings.
        if (said_.count(message)) return;
        warnings_.emplace_back(message);
        said_.insert(warnings_.back());
    }

    // Applies the type's entry and then the designator's, so the later one wins where it has
    // something to say. With a type giving footprint "DIP14" and value "7400", and a designator
    // giving only value "74LS00", the result is "DIP14" with "74LS00".
    Resolved resolve(const std::string& type, const std::string& designator) {
        Resolved r;
        auto take = [&r](const design::PartInfo& info) {
            // An empty field means "not given" and leaves the earlier value alone, so a
            // designator's entry cannot blank out a field of its type.
            if (!info.footprint.empty()) r.footprint = info.footprint;
            if (!info.kicad_footprint.empty()) r.kicad_footprint = info.kicad_footprint;
            if (!info.value.empty()) r.value = info.value;
            // Pads are replaced as a whole table and not merged: a designator that lists any pads
            // hides all the pads of its type.
            if (!info.pads.empty()) r.pads = &info.pads;
        };
        if (auto t = parts_.types.find(type); t != parts_.types.end()) {
            used_types_.insert(type);
            take(t->second);
        }
        if (auto e = parts_.designators.find(designator); e != parts_.designators.end()) {
            used_designators_.insert(designator);
            take(e->second);
        }
        return r;
    }

    // Adds a component without checking for an existing one, so callers must first look in
    // component_at_. Returns its index, which holds for out_.components and resolved_ alike.
    std::size_t add_component(const std::string& designator, const std::string& type) {
        BoardComponent c;
        c.designator = designator;
        c.type = type;
        Resolved r = resolve(type, designator);
        c.value = r.value.empty() ? type : r.value;
        c.footprint = r.footprint;
        c.kicad_footprint = r.kicad_footprint.empty() ? r.footprint : r.kicad_footprint;
        // Pushed once per component to keep resolved_ in step with out_.components; node_of
        // indexes it with component numbers.
        resolved_.push_back(r);
        // Taken before the push below, so the size is the index the new component will get.
        component_at_[designator] = out_.components.size();
        out_.components.push_back(std::move(c));
        return out_.components.size() - 1;
    }

    void add_component(const design::Instance& in) {
        // Connectors, ground symbols and parts without a designator have no place on the board.
        if (in.is_connector || in.is_ground || in.designator.empty()) return;
        const std::string designator = utf8_of(in.designator);
        const std::string type = utf8_of(in.type);
        auto at = component_at_.find(designator);
        if (at == component_at_.end()) {
            add_component(designator, type);
            return;
        }
        // Further instances of a designator add nothing, so the first type met decides the
        // footprint, value and pads. A different type is only reported.
        const BoardComponent& c = out_.components[at->second];
        if (c.type != type)
            warn(designator + " is drawn as " + c.type + " and as " + type + ": " + c.type +
                 " used");
    }

    std::string designator_of(const design::Member& m) const {
        return utf8_of(design::member_designator_view(d_, m));
    }

    // The map's pad of a pin, by its number or else its text; "" when the
    // map has none.
    static std::string mapped_pad(const Resolved& r, const std::string& number,
                                  const std::string& text) {
        // Without a pad table the result is "", and callers then use the pin number itself as the
        // pad.
        return r.pads == nullptr ? std::string() : pad_in_map(*r.pads, number, text);
    }

    // The pin as the drawing and the netlist name it, with its pad.
    void append_pin_words(std::string& out, const design::Member& m) {
        // Built on the first call from all of met_ and not refreshed after that, so no call may
        // come before electrical_nets has finished. try_emplace keeps the first node of an item
        // that was met more than once.
        if (node_of_item_.empty())
            for (const auto& [item, node] : met_) node_of_item_.try_emplace(item, node);
        out += "pin ";
        append_utf8(out, m.text);
        auto at = node_of_item_.find(m.text);
        // An item that never got a node is named by its text alone, without a pad.
        if (at == node_of_item_.end()) return;
        const BoardNode& node = nodes_[at->second];
        out += " [";
        out += node.designator;
        out += " pad ";
        out += node.pad;
        out += ']';
    }

    // A member's node on the board, one per designator and pad, numbered as
    // met (-1 for a member that is no pad: a connector, an item naming no
    // part or no pin). With `add` false, a node met before, else -1: no
    // part, node or warning is added.
    int node_of(const design::Member& m, bool add) {
        // The order is component, pad, node: the designator finds or adds the component, its pad
        // table turns the pin number into a pad, and designator with pad finds or adds the node.
        // Two members that reach the same pad therefore get the same number, even if their texts
        // differ.
        if (m.kind == design::MemberKind::connector) return -1;
        const std::string_view number = design::member_pin_number_view(m);
        designator_.clear();
        append_utf8(designator_, design::member_designator_view(d_, m));
        if (designator_.empty() || number.empty()) return -1;
        std::size_t component = 0;
        if (auto c = component_at_.find(designator_); c != component_at_.end()) {
            component = c->second;
        } else if (!add) {
            return -1;
        } else {
            // A member whose instance index is out of range still gets its component, but with an
            // empty type, so no type name or default value comes with it.
            const bool known =
                m.instance >= 0 && m.instance < static_cast<int>(d_.instances.size());
            component =
                add_component(designator_, known ? utf8_of(d_.instances[m.instance].type) : "");
        }
        number_.clear();
        append_utf8(number_, number);
        // Points at whichever reused buffer holds the pad, number_ or mapped_, and is valid until
        // the next call overwrites them.
        const std::string* pad = &number_;
        // The reference into resolved_ is taken only after add_component may have grown the
        // vector, which would have invalidated an earlier one.
        if (const Resolved& r = resolved_[component]; r.pads != nullptr) {
            // Only a pin that is drawn has a text to try in the map; for others the number alone
            // decides.
            const bool drawn = m.pin >= 0 && m.pin < static_cast<int>(d_.pins.size());
            mapped_ = mapped_pad(r, number_, drawn ? utf8_of(d_.pins[m.pin].text) : "");
            if (!mapped_.empty()) {
                pad = &mapped_;
            } else if (add) {
                // Reached only when the part has a pad table that lacks this pin. A part without
                // any table uses its pin numbers silently.
                const BoardComponent& c = out_.components[component];
                warn("parts map: pin " + utf8_of(m.text) + " of " + c.designator + " (" + c.type +
                     ") has no pad in the map; pad " + number_ + " used");
            }
        }
        key_.assign(designator_);
        // The separator keeps pairs apart that would otherwise join to the same text: "u1" with
        // pad "12" and "u11" with pad "2" would both give "u112".
        key_ += '\0';
        key_ += *pad;
        int node = -1;
        if (auto at = node_of_.find(key_); at != node_of_.end()) {
            node = at->second;
        } else if (!add) {
            return -1;
        } else {
            node = static_cast<int>(nodes_.size());
            node_of_.emplace(key_, node);
            nodes_.push_back(BoardNode{designator_, *pad});
        }
        if (!add) return node;
        // Recorded even when the node already existed, because another item may name the same pad
        // and must be found by append_pin_words too.
        met_.emplace_back(m.text, node);
        add_place(nodes_[node], m);
        return node;
    }

    // net.nodes runs parallel to net.members and holds the numbers node_of gave, with -1 for a
    // member without a pad. Such members are reported, except connectors, which are left out
    // silently.
    void add_net(const design::ElectricalNet& net, std::vector<std::vector<int>>& net_nodes) {
        const std::string name = utf8_of(net.name);
        std::vector<int> nodes;
        for (std::size_t i = 0; i < net.members.size(); ++i) {
            const design::Member& m = *net.members[i];
            if (net.nodes[i] >= 0) {
                nodes.push_back(net.nodes[i]);
                continue;
            }
            if (m.kind == design::MemberKind::connector) continue;
            if (designator_of(m).empty())
                warn("net " + name + ": the member " + utf8_of(m.text) +
                     " names no part and is left out");
            else
                warn("net " + name + ": the member " + utf8_of(m.text) +
                     " has no pin number and is left out");
        }
        // A net left without pads is dropped. The two pushes below must stay together, since
        // build() pairs the lists by index.
        if (nodes.empty()) return;
        out_.nets.push_back(BoardNet{name, {}});
        net_nodes.push_back(std::move(nodes));
    }

    // Where the drawing has a node: each pin once, else the instance of a
    // power pin the drawing does not show.
    void add_place(BoardNode& node, const design::Member& m) const {
        // A drawn pin is recorded by its index and anything else by its instance. With both
        // negative the node gets no place from this member.
        std::vector<int>& places = m.pin >= 0 ? node.pins : node.instances;
        const int place = m.pin >= 0 ? m.pin : m.instance;
        if (place < 0) return;
        for (int p : places)
            if (p == place) return;
        places.push_back(place);
    }

    // The pads of drawn pins in no net, each once, without warnings.
    void add_unconnected(const design::ElectricalNets& nets) {
        std::set<std::string> seen;
        for (std::size_t p = 0; p < d_.pins.size(); ++p) {
            const design::Pin& pin = d_.pins[p];
            // of_pin may be shorter than the list of pins, hence the size check before it is read.
            if (p < nets.of_pin.size() && nets.of_pin[p] >= 0) continue;
            if (pin.net >= 0 || pin.power_net >= 0 || pin.instance < 0 ||
                pin.instance >= static_cast<int>(d_.instances.size()))
                continue;
            const design::Instance& in = d_.instances[pin.instance];
            if (in.is_connector || in.is_ground || in.designator.empty()) continue;
            auto c = component_at_.find(utf8_of(in.designator));
            if (c == component_at_.end() || pin.number.empty()) continue;
            std::string pad =
                mapped_pad(resolved_[c->second], utf8_of(pin.number), utf8_of(pin.text));
            // Falls back to the pin number as node_of does, so that both arrive at the same key
            // for the same pin.
            if (pad.empty()) pad = utf8_of(pin.number);
            const std::string key = c->first + '\0' + pad;
            // The key has the form node_of uses. A pad that is in a net through another pin is
            // skipped here, and a pad drawn several times is listed for its first pin only.
            if (node_of_.count(key) || !seen.insert(key).second) continue;
            out_.unconnected.push_back({c->first, pad, {static_cast<int>(p)}, {}});
        }
    }

    void warn_unmatched() {
        for (const auto& [type, info] : parts_.types)
            if (!used_types_.count(type))
                warn("parts map " + parts_.file + ": the type " + type +
                     " matches no part of the drawing");
        for (const auto& [designator, info] : parts_.designators)
            if (!used_designators_.count(designator))
                warn("parts map " + parts_.file + ": the designator " + designator +
                     " matches no part of the drawing");
    }

    const design::Design& d_;
    const design::PartsMap& parts_;
    BoardNetlist out_;
    std::vector<Resolved> resolved_;  // per component
    std::unordered_map<std::string, std::size_t> component_at_;
    std::vector<BoardNode> nodes_;                  // by node number
    std::unordered_map<std::string, int> node_of_;  // designator '\0' pad -> node number
    // The members' items (their texts in the design) with their nodes, as
    // met; and item -> the node it was first found as, made from them when
    // a warning names a pin.
    std::vector<std::pair<std::string_view, int>> met_;
    std::unordered_map<std::string_view, int> node_of_item_;
    std::string designator_, number_, mapped_, key_;  // node_of's, kept for their room
    std::unordered_set<std::string> used_types_, used_designators_;
    std::deque<std::string> warnings_;
    std::unordered_set<std::string_view> said_;  // into warnings_
};

}  // namespace

BoardNetlist board_netlist(const design::Design& d, const design::PartsMap& parts) {
    return Builder(d, parts).build();
}

// Walks both strings together, comparing runs of digits by value and other characters without
// regard to case. It is a strict order, so it can be given to the standard sorts.
bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit_ascii(a[i]) && is_digit_ascii(b[j])) {
            // Leading zeros are skipped so that the length of what remains tells the size of the
            // number.
            std::size_t i0 = i, j0 = j;
            while (i0 < a.size() && a[i0] == '0') ++i0;
            while (j0 < b.size() && b[j0] == '0') ++j0;
            std::size_t i1 = i0, j1 = j0;
            while (i1 < a.size() && is_digit_ascii(a[i1])) ++i1;
            while (j1 < b.size() && is_digit_ascii(b[j1])) ++j1;
            // More digits mean a larger number, so "r2" comes before "r10" (one digit against
            // two). Runs of equal length compare as text, and nothing is converted, so no run is
            // too long.
            if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0;
            int c = a.compare(i0, i1 - i0, b, j0, j1 - j0);
            if (c != 0) return c < 0;
            i = i1;
            j = j1;
            continue;
        }
        // The cast is needed because tolower is undefined for negative values, which bytes above
        // 127 can be where char is signed.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // One string ran out first, and the shorter one sorts before the longer.
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    // Reached when the strings differ at most in case or leading zeros, as "r01" and "r1". Plain
    // comparison then decides, so only identical strings count as equivalent.
    return a < b;
}

std::string pad_in_map(const std::map<std::string, std::string>& pads, const std::string& number,
                       const std::string& text) {
    if (auto p = pads.find(number); p != pads.end()) return p->second;
    // An empty text is not looked up, so an entry with an empty key cannot match every pin that
    // has no text.
    if (!text.empty())
        if (auto p = pads.find(text); p != pads.end()) return p->second;
    return "";
}

}  // namespace pavo
