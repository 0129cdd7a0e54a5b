// SPDX-License-Identifier: MIT
#include "trace/connector_errors.h"

namespace pavo {

void add_error(ErrorList& e, const std::string& message) {
    e.error_list[e.error_count] = message;
    e.error_count += 1;
    if (e.error_count == ERROR_SLOTS) e.error_count = ERROR_SLOTS - 1;
}

}  // namespace pavo
