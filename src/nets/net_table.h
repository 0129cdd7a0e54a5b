// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/memory.h"

namespace pavo {

struct PageTable;
struct NetBook;
struct NetTable;

constexpr std::size_t NEW_LIST_BLOCK = 17;
constexpr std::size_t LIST_HEADROOM = 16;
constexpr std::size_t COPY_LIMIT = 990;

// 1 when another net and another label element may be added, else 0.
int check_capacity(const NetTable& nets, const PageTable& t);
// The first net of this name whose working copy is not empty, or 0; the
// working copy is left in `copy`.
int find_net(NetBook& book, const std::string& name, std::string& copy);
// Creates a net holding the start item; returns its index.
int add_net(NetBook& book, const std::string& name, const std::string& start_item);
// Appends an item to a member list, growing its block when needed.
void add_member(NetBook& book, platform::TextBlock& list, const std::string& item,
                std::size_t headroom);
// The working copy of net k's list, or "" when it is too long to copy.
std::string copy_members(NetBook& book, int k);

}  // namespace pavo
