#include "app/page_pass.h"

#include "app/run.h"

namespace pavo {

void page_pass(Run& run) { (void)run; }

}  // namespace pavo
