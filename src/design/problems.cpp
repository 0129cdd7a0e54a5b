// SPDX-License-Identifier: MIT
#include "design/problems.h"

namespace pavo {

const char* problem_words(design::ProblemKind kind) {
    switch (kind) {
        case design::ProblemKind::page_not_opened:
            return "page not read";
        case design::ProblemKind::page_full:
            return "page not read whole";
        case design::ProblemKind::part_not_loaded:
            return "part not loaded";
        case design::ProblemKind::net_too_long:
            return "net left out of the netlist";
        case design::ProblemKind::members_lost:
            return "members lost";
        case design::ProblemKind::power_name_dropped:
            return "power name dropped";
        case design::ProblemKind::ground_merge_lost:
            return "ground members lost";
        case design::ProblemKind::fatal:
            return "run ended";
    }
    return "problem";
}

const char* problem_id(design::ProblemKind kind) {
    switch (kind) {
        case design::ProblemKind::page_not_opened:
            return "page_not_opened";
        case design::ProblemKind::page_full:
            return "page_full";
        case design::ProblemKind::part_not_loaded:
            return "part_not_loaded";
        case design::ProblemKind::net_too_long:
            return "net_too_long";
        case design::ProblemKind::members_lost:
            return "members_lost";
        case design::ProblemKind::power_name_dropped:
            return "power_name_dropped";
        case design::ProblemKind::ground_merge_lost:
            return "ground_merge_lost";
        case design::ProblemKind::fatal:
            return "fatal";
    }
    return "problem";
}

}  // namespace pavo
