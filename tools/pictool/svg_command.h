// SPDX-License-Identifier: MIT
#pragma once

// pictool svg FILE.pic [--lib DIR] [-o OUT.svg]: draws one page or one part
// file as SVG without tracing it.
#include <string>

int svg_command(const std::string& input, const std::string& lib_dir, const std::string& out_path);
