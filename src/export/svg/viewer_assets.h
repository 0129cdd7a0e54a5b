// SPDX-License-Identifier: MIT
#pragma once

// The viewer's own style sheet and script, written into every viewer page.
namespace pavo::svg {

const char* viewer_css();
const char* viewer_script();

}  // namespace pavo::svg
