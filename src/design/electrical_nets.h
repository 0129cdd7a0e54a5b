// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design.h"

// One electrical truth for every modern output: a pin is one node, so nets
// that share a pin are one net.
//
// The legacy netlist files its nets pin pair by pin pair: a part's power pin
// is in its power net and, when a wire is drawn to it, in the drawn net as
// well; a designator drawn as two parts lists a shared pin under both; the
// same pin may be listed twice in one net (`u19-7,u19-7a`). On a board (and
// in an editor) a pin is one piece of copper, so the nets that list it are one
// net. This module is that rule, written once: the board netlists (KiCad,
// tEDAx), the parts list, the JSON board section, the Lepton conversion, the
// checks and the comparisons all read their nets from `electrical_nets`.
//
// Naming rule of a joined net (see docs/exports.md):
//   1. a power net's name ("GROUND", "Vcc", a power name) before a drawn
//      net's: the power net is named by the parts themselves, spans the whole
//      design and is what the board's planes carry;
//   2. else a drawn net's own name (a label, a connector) before a default
//      "defN" name that the run made up;
//   3. among equals, the net that comes first in netlist order (drawn nets in
//      table order, then power nets).
// Nets of the same name are one net already (the 990-character split, the
// same label on two pages).
namespace pavo::design {

// The identity of a member as a node: a number from 0, members of one number
// being one node, or -1 for a member that is no pin of a part (an off-page
// connector, an item without designator or pin number). The nodes are held
// in a table by number, so a caller numbers them from 0 as it meets them.
using NodeKey = std::function<int(const Member&)>;

// The design's own node identity, as text: designator and pin number ("" for
// a member that is no pin of a part).
std::string pin_node_key(const Design& d, const Member& m);

// Where a member of an electrical net came from.
struct SourceNet {
    bool power = false;  // a power net (index into Design::power_nets), else a drawn net
    int index = -1;
};

struct ElectricalNet {
    std::string name;
    std::vector<SourceNet> sources;  // the legacy nets it is made of, in netlist order
    // Its members in netlist order, each node once, where the design holds
    // them (valid as long as the design is); members without a node identity
    // (connectors, items naming no part) are kept as listed.
    std::vector<const Member*> members;
    std::vector<int> nodes;  // the node of each member (NodeKey; -1 for none)
};

// Two differently named nets joined because both list one node. The
// members point into the design's nets (valid as long as the design is): a
// big design has tens of thousands of joins.
struct NetJoin {
    int net = -1;                          // the electrical net (index into ElectricalNets::nets)
    std::string first;                     // the name of the net that listed the node first
    std::string second;                    // the name of the other net
    const Member* first_member = nullptr;  // the node as the first net lists it
    const Member* member = nullptr;        // the node as the second net lists it
};

// A node listed twice in nets of one name (members as in NetJoin).
struct RepeatedNode {
    int net = -1;
    std::string name;                      // the legacy net's name
    const Member* first_member = nullptr;  // the listing kept
    const Member* member = nullptr;        // the listing left out
};

struct ElectricalNets {
    std::vector<ElectricalNet> nets;  // in netlist order of their first source
    std::vector<NetJoin> joins;
    std::vector<RepeatedNode> repeats;
    std::vector<int> of_net;        // per Design::nets: its electrical net, -1 for none
    std::vector<int> of_power_net;  // per Design::power_nets: its electrical net
    // Per Design::pins: its electrical net, -1 for none. A pin no net lists
    // is in the net of its node where that node is listed (a drawn power pin
    // left open is in its power net).
    std::vector<int> of_pin;
};

// The design's nets with the one-node rule applied. Nets without a name are
// left out; a net without members is kept (callers that write nodes drop
// it). `key` names the node of a member (a board numbers designator and pad);
// it is asked once per member, in netlist order. Without it, a node is a
// pin_node_key. A drawn pin that no net lists is then looked up with
// `known`, which gives the number of a node already met or -1 and has no
// effect (without it, `key` is asked).
ElectricalNets electrical_nets(const Design& d);
ElectricalNets electrical_nets(const Design& d, const NodeKey& key);
ElectricalNets electrical_nets(const Design& d, const NodeKey& key, const NodeKey& known);
// The same with nodes named by text ("" for none), numbered as met.
using NodeText = std::function<std::string(const Member&)>;
ElectricalNets electrical_nets_by_text(const Design& d, const NodeText& text);

// The electrical net's name of a pin ("" when the pin is in no net).
std::string electrical_name(const ElectricalNets& nets, int pin);

// The designator of a member as the netlist names it: its own (which can
// differ from its instance's, see Member::designator), else its instance's,
// else the item's text before the dash ("" for none).
std::string member_designator(const Design& d, const Member& m);
// The pin number of a member: its pin's, else from its item ("u7-7a": "7").
std::string member_pin_number(const Member& m);
// The same where the design holds them (valid as long as the member and
// its instance are).
std::string_view member_designator_view(const Design& d, const Member& m);
std::string_view member_pin_number_view(const Member& m);

// True for a name of the form "def" and digits, as the run names unnamed nets.
bool is_default_net_name(const std::string& name);

}  // namespace pavo::design
