// SPDX-License-Identifier: MIT
#pragma once

#include "index/page_index.h"
#include "index/pin_layer.h"
#include "trace/follow_state.h"

namespace pavo {

// Runs of stacked identical elements in consecutive page slots, which a scan
// of the follower can pass over as one where its test cannot tell them apart.
// Only walks that use the page index take them; the plain scans visit every
// slot.

// The last slot of the run of part instances from e on that the follower's
// pin test sees alike: bound to the same part, unit and section, at the same
// point and orientation, none of them a ground symbol or a connector (e when
// there is none). Binding never changes a bound instance, so a run found
// stays one.
int instance_run_end(const PageLookup& lookup, int e);
// The last slot of the run of dots from d on at the same point (d when there
// is none). Dots never move, so a run found stays one for the page.
// (Building the page index forgets the runs of the page before.)
int dot_run_end(const PageLookup& lookup, int d);

// Did the trace just ended find nothing: no name, no pin but ones lying on
// the line followed, no line entered? Such a trace only reads the page; one
// started on the same line, on the same ground, finds nothing either,
// whatever its start pin is called.
bool trace_found_nothing(const FollowState& f);

// Are a and b instances whose pins the follower places alike (bound to the
// same part, unit and section, at the same point and orientation, none of
// them a ground symbol or a connector)? Their traces start on the same lines.
bool twin_instances(const PageLookup& lookup, int a, int b);

}  // namespace pavo
