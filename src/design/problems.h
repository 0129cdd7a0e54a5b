// SPDX-License-Identifier: MIT
#pragma once

#include "design/design.h"

namespace pavo {

// A few words for a kind of problem, for messages and reports.
const char* problem_words(design::ProblemKind kind);
// A stable identifier of the kind, for machine-readable outputs.
const char* problem_id(design::ProblemKind kind);

}  // namespace pavo
