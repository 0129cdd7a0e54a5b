// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "library/part_lookup.h"

namespace pavo {

struct Run;

// The page records of the traced design, kept as the page pass goes.

// A new page record for the page about to be read.
void open_design_page(Run& run);
// The page's instances, once the page is loaded and its bundles expanded.
void begin_design_page(Run& run);
// The instance in slot e as the page pass visits it, with its unit's pins.
void note_traced_instance(Run& run, int e, const PinRange& range);
// The text that the tracer attached to the off-page connector in slot e.
void note_connector_text(Run& run, int e, const std::string& text);
// The page as traced, before its table is reused; `complete` is false when
// the run ends on it.
void end_design_page(Run& run, bool complete = true);
// Gives each instance the pins that traces ended on but that its visit did
// not give it (an instance bound to a part type not loaded yet), so that
// every pin member names a pin of its instance.
void add_terminal_pins(Run& run);
// The pin number of a pin text: the part after a comma, or the whole text,
// without the designator letter that ends it.
std::string pin_number_of(const std::string& pin_text);

}  // namespace pavo
