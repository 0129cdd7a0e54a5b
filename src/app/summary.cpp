#include "app/summary.h"

#include "app/run.h"

namespace pavo {

int finish_run(Run& run) {
    (void)run;
    return 0;
}

}  // namespace pavo
