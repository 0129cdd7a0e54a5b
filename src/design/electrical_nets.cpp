// SPDX-License-Identifier: MIT
#include "design/electrical_nets.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/strings.h"

namespace pavo::design {

namespace {

// A legacy net of one name: the drawn and power nets that carry it.
struct Entry {
    std::string name;
    bool power = false;
    std::vector<SourceNet> sources;
};

int find_root(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// Rank of a name for the joined net: lower wins.
int name_rank(const Entry& e) {
    if (e.power) return 0;
    return is_default_net_name(e.name) ? 2 : 1;
}

const std::vector<Member>& members_of(const Design& d, const SourceNet& s) {
    return s.power ? d.power_nets[s.index].members : d.nets[s.index].members;
}

}  // namespace

bool is_default_net_name(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "def") != 0) return false;
    for (std::size_t i = 3; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string_view member_designator_view(const Design& d, const Member& m) {
    if (!m.designator().empty()) return m.designator();
    if (m.instance >= 0 && m.instance < static_cast<int>(d.instances.size()) &&
        !d.instances[m.instance].designator.empty())
        return d.instances[m.instance].designator;
    return std::string_view(m.text).substr(0, m.text.find('-'));
}

std::string member_designator(const Design& d, const Member& m) {
    return std::string(member_designator_view(d, m));
}

std::string_view member_pin_number_view(const Member& m) {
    if (!m.pin_number.empty()) return m.pin_number;
    const std::size_t dash = m.text.find('-');
    if (dash == std::string::npos) return {};
    std::string_view item = std::string_view(m.text).substr(dash + 1);
    const std::size_t comma = item.find(',');
    if (comma != std::string_view::npos) item = item.substr(comma + 1);
    if (item.size() > 1 && is_lower_ascii(item.back())) item.remove_suffix(1);
    return item;
}

std::string member_pin_number(const Member& m) {
    return std::string(member_pin_number_view(m));
}

std::string pin_node_key(const Design& d, const Member& m) {
    if (m.kind == MemberKind::connector) return {};
    const std::string designator = member_designator(d, m);
    const std::string number = member_pin_number(m);
    if (designator.empty() || number.empty()) return {};
    return designator + '\0' + number;
}

ElectricalNets electrical_nets(const Design& d) {
    return electrical_nets_by_text(d, [&d](const Member& m) { return pin_node_key(d, m); });
}

ElectricalNets electrical_nets_by_text(const Design& d, const NodeText& text) {
    std::unordered_map<std::string, int> number;
    return electrical_nets(d, [&](const Member& m) {
        std::string key = text(m);
        if (key.empty()) return -1;
        return number.try_emplace(std::move(key), static_cast<int>(number.size())).first->second;
    });
}

ElectricalNets electrical_nets(const Design& d, const NodeKey& key) {
    return electrical_nets(d, key, key);
}

ElectricalNets electrical_nets(const Design& d, const NodeKey& key, const NodeKey& known) {
    ElectricalNets out;
    out.of_net.assign(d.nets.size(), -1);
    out.of_power_net.assign(d.power_nets.size(), -1);
    out.of_pin.assign(d.pins.size(), -1);

    // The legacy nets by name, in netlist order.
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, int> entry_of;
    auto add = [&](const std::string& name, SourceNet source) {
        auto [at, fresh] = entry_of.try_emplace(name, static_cast<int>(entries.size()));
        if (fresh) entries.push_back({name, false, {}});
        entries[at->second].sources.push_back(source);
        if (source.power) entries[at->second].power = true;
        return at->second;
    };
    std::vector<int> entry_of_net(d.nets.size(), -1), entry_of_power(d.power_nets.size(), -1);
    for (std::size_t i = 0; i < d.nets.size(); ++i)
        if (!d.nets[i].name.empty()) entry_of_net[i] = add(d.nets[i].name, {false, int(i)});
    for (std::size_t i = 0; i < d.power_nets.size(); ++i)
        if (!d.power_nets[i].name.empty())
            entry_of_power[i] = add(d.power_nets[i].name, {true, int(i)});

    // Join the entries that list one node; the first listing of a node is
    // the one kept. Members are referred to where the design holds them.
    struct Listings {
        int first_entry;
        const Member* first;  // the node's first listing of all
        int here_entry;       // the last entry that listed it
        const Member* here;   // its first listing in that entry
    };
    std::vector<int> parent(entries.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<Listings> listings;  // by node; first_entry -1 for a node not yet listed
    std::vector<std::vector<std::pair<const Member*, int>>> kept(entries.size());
    struct Pending {
        int first_entry, second_entry;
        const Member *first_member, *member;
    };
    std::vector<Pending> pending_joins, pending_repeats;
    std::unordered_set<std::string_view> connectors;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        connectors.clear();
        for (const SourceNet& s : entries[e].sources)
            for (const Member& m : members_of(d, s)) {
                const int k = key(m);
                if (k < 0) {
                    if (m.kind != MemberKind::connector || connectors.insert(m.text).second)
                        kept[e].emplace_back(&m, -1);
                    continue;
                }
                if (static_cast<std::size_t>(k) >= listings.size())
                    listings.resize(std::max<std::size_t>(k + 1, listings.size() * 2),
                                    Listings{-1, nullptr, -1, nullptr});
                Listings& l = listings[k];
                if (l.first_entry < 0) {
                    l = Listings{int(e), &m, int(e), &m};
                    kept[e].emplace_back(&m, k);
                    continue;
                }
                if (l.first_entry == int(e) || l.here_entry == int(e)) {
                    pending_repeats.push_back(
                        {int(e), int(e), l.first_entry == int(e) ? l.first : l.here, &m});
                    continue;
                }
                l.here_entry = int(e);
                l.here = &m;
                const int a = find_root(parent, l.first_entry), b = find_root(parent, int(e));
                pending_joins.push_back({l.first_entry, int(e), l.first, &m});
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
    }

    // One electrical net per group, in the order of its first entry.
    std::vector<int> net_of_root(entries.size(), -1);
    std::vector<int> named_by;  // per electrical net: the entry that names it
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const int root = find_root(parent, int(e));
        int& n = net_of_root[root];
        if (n < 0) {
            n = static_cast<int>(out.nets.size());
            out.nets.push_back({entries[e].name, {}, {}, {}});
            named_by.push_back(int(e));
        }
        ElectricalNet& net = out.nets[n];
        if (name_rank(entries[e]) < name_rank(entries[named_by[n]])) {
            net.name = entries[e].name;
            named_by[n] = int(e);
        }
        for (const SourceNet& s : entries[e].sources) net.sources.push_back(s);
        for (const auto& [m, k] : kept[e]) {
            net.members.push_back(m);
            net.nodes.push_back(k);
        }
    }
    auto net_of_entry = [&](int e) { return e < 0 ? -1 : net_of_root[find_root(parent, e)]; };
    for (std::size_t i = 0; i < d.nets.size(); ++i) out.of_net[i] = net_of_entry(entry_of_net[i]);
    for (std::size_t i = 0; i < d.power_nets.size(); ++i)
        out.of_power_net[i] = net_of_entry(entry_of_power[i]);
    for (std::size_t n = 0; n < out.nets.size(); ++n)
        for (const SourceNet& s : out.nets[n].sources)
            for (const Member& m : members_of(d, s))
                if (m.pin >= 0 && m.pin < static_cast<int>(d.pins.size()) && out.of_pin[m.pin] < 0)
                    out.of_pin[m.pin] = static_cast<int>(n);
    // A drawn pin that no net lists is still its node: where another listing
    // of that node is in a net (a power pin drawn and left open), so is the pin.
    for (std::size_t p = 0; p < d.pins.size(); ++p) {
        if (out.of_pin[p] >= 0) continue;
        const Pin& pin = d.pins[p];
        if (pin.instance < 0 || pin.instance >= static_cast<int>(d.instances.size())) continue;
        Member m;
        m.instance = pin.instance;
        m.pin = static_cast<int>(p);
        m.pin_number = pin.number;
        const std::string& designator = d.instances[pin.instance].designator;
        m.text = designator + "-" + pin.item;
        m.designator_size = static_cast<int>(designator.size());
        const int k = known(m);
        if (k >= 0 && k < static_cast<int>(listings.size()) && listings[k].first_entry >= 0)
            out.of_pin[p] = net_of_entry(listings[k].first_entry);
    }
    out.joins.reserve(pending_joins.size());
    for (const Pending& j : pending_joins)
        out.joins.push_back({net_of_entry(j.first_entry), entries[j.first_entry].name,
                             entries[j.second_entry].name, j.first_member, j.member});
    out.repeats.reserve(pending_repeats.size());
    for (const Pending& r : pending_repeats)
        out.repeats.push_back(
            {net_of_entry(r.first_entry), entries[r.first_entry].name, r.first_member, r.member});
    return out;
}

std::string electrical_name(const ElectricalNets& nets, int pin) {
    if (pin < 0 || pin >= static_cast<int>(nets.of_pin.size())) return {};
    const int n = nets.of_pin[pin];
    return n < 0 ? std::string() : nets.nets[n].name;
}

}  // namespace pavo::design
