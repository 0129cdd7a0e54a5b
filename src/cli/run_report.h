// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/outputs.h"

namespace pavo {

// How many messages of one kind are shown before the rest are counted.
constexpr int SHOWN_PER_KIND = 5;

// One message and the kind it is counted under.
struct KindedMessage {
    std::string kind;
    std::string text;
};

// Tells each message, but of a kind met more than SHOWN_PER_KIND times only
// the first ones, then one line per such kind with the count of the rest,
// saying where all of them are (`kept_in`).
void tell_summarised(OutputContext& ctx, const std::vector<KindedMessage>& messages,
                     const std::string& kept_in);
// The kind of a free-form warning: its lower-case words, every other word
// (names, numbers) as "*".
std::string warning_kind(const std::string& message);

// Says on stderr what went wrong in the run, whatever -q says: every
// problem (summarised), a library directory that does not exist or holds
// none of the parts, the names tried for a page not found and the near
// misses that exist, and the condition that ended the run.
void report_run(OutputContext& ctx);

// Files of `dir` (resolved) ending in .pic whose names are close to `name`
// (in any case: a letter or two apart, or `name` with ".pic" twice), sorted.
std::vector<std::string> near_misses(const std::string& dir, const std::string& name);

}  // namespace pavo
