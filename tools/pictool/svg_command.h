#pragma once

// pictool svg FILE.pic [--lib DIR] [-o OUT.svg]: draws one page or one part
// file as SVG without tracing it.
int svg_command(int argc, char** argv);
