// SPDX-License-Identifier: MIT
#include "netlist/reference_list.h"

namespace pavo {

void write_reference_list(const design::Design& d, std::ostream& out) {
    for (const design::Reference& r : d.references) out << r.designator << " " << r.line << "\n";
}

}  // namespace pavo
