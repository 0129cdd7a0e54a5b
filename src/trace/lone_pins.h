// SPDX-License-Identifier: MIT
#pragma once

#include "trace/tracer.h"

namespace pavo {

// Traces that must find nothing, told without walking them: the trace from
// a pin of an instance that nothing else on the page comes near (no text,
// named element, line end, dot or other instance's pin within reach of any
// of its pins, no instance left to bind) can meet only the instance itself.
// When the first of its pins that touches the pin's line is a pin lying on
// that very line, the trace finds no name, no pin elsewhere and no line, and
// changes nothing. Only runs with the page index take this; the plain scans
// walk every trace.

// Follows the trace from a pin of instance e (not a connector) whose line
// is the current line, before anything else of the trace is set up, when it
// is such a trace: leaves the trace's state as following it would (its
// start pin, which nothing reads after a trace that found nothing, is left
// empty) and returns true. Else false, with nothing changed.
bool follow_lone_pin(Tracer& tracer, int e);

}  // namespace pavo
