// SPDX-License-Identifier: MIT
#include "nets/net_lookup.h"

#include "nets/net_store.h"

namespace pavo {

const std::vector<std::int16_t>* nets_named(NetTable& nets, const std::string& name) {
    NetNameIndex& index = nets.name_index;
    if (name.empty()) return nullptr;
    if (index.indexed > nets.net_count) index = NetNameIndex{};
    for (; index.indexed < nets.net_count; ++index.indexed) {
        const int k = index.indexed + 1;
        index.nets[nets.net_names[k]].push_back(static_cast<std::int16_t>(k));
    }
    static const std::vector<std::int16_t> none;
    auto it = index.nets.find(name);
    return it == index.nets.end() ? &none : &it->second;
}

}  // namespace pavo
