// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct Run;

// Traces every pin of every part instance on every page into the net table,
// then merges the drawn ground and supply nets into the power nets.
void page_pass(Run& run);

}  // namespace pavo
