// SPDX-License-Identifier: MIT
#include "export/svg_style.h"

namespace pavo::picture {

const std::vector<std::string>& palette() {
    static const std::vector<std::string> colours = {
        "#0072b2",  // blue
        "#009e73",  // bluish green
        "#cc79a7",  // reddish purple
        "#7a5195",  // violet
        "#8c6d00",  // ochre
        "#00798c",  // teal
        "#5d4037",  // brown
        "#3949ab",  // indigo
        "#558b2f",  // olive green
        "#ad1457",  // crimson
        "#00695c",  // dark teal
        "#6a1b9a",  // purple
    };
    return colours;
}

const std::string& NetColours::of(const std::string& name) const {
    static const std::string none = LOOSE_WIRE;
    auto it = by_name.find(name);
    return it == by_name.end() ? none : it->second;
}

NetColours net_colours(const design::Design& design) {
    NetColours c;
    auto add = [&](const std::string& name) {
        if (c.by_name.count(name)) return;
        c.by_name[name] = palette()[c.names.size() % palette().size()];
        c.names.push_back(name);
    };
    for (const design::Net& net : design.nets) add(net.name);
    for (const design::PowerNet& net : design.power_nets) add(net.name);
    return c;
}

const char* svg_css() {
    return R"(
.pv-page{background:#fff}
.pv-ink{stroke:#222;stroke-width:1.2;fill:none;stroke-linecap:round}
.pv-fill{fill:#222;stroke:none}
.pv-wire{stroke:#555;stroke-width:1.4;stroke-linecap:round}
.pv-text{font-family:"DejaVu Sans Mono","Liberation Mono",Consolas,monospace;fill:#222;white-space:pre}
.pv-small{font-size:9px}
.net line,.net polyline{stroke:var(--c);stroke-width:2.4;stroke-linecap:round;fill:none}
.net circle{fill:var(--c);stroke:none}
.net .pv-pin{stroke-width:3}
.net .pv-hit{stroke:transparent;stroke-width:9;fill:none;pointer-events:stroke}
.net text{fill:var(--c);stroke:none}
.pv-label rect{fill:#fff;stroke:var(--c);stroke-width:.8;stroke-dasharray:2 1.5}
.pv-label text{font-style:italic}
.pv-conn polygon{fill:#fff;stroke:var(--c,#222);stroke-width:1.4}
.pv-nonet{stroke:#d55e00;stroke-width:1.6;fill:none}
.pv-trace line{stroke:#e8000b;stroke-width:3.2;stroke-dasharray:6 3;stroke-linecap:round}
.pv-trace .pv-halo{stroke:#ffd400;stroke-width:9;stroke-dasharray:none;opacity:.55}
.pv-start circle{fill:none;stroke:#e8000b;stroke-width:2.5}
.pv-legend text,.pv-title text{font-family:"DejaVu Sans",Arial,sans-serif}
.pv-finding polygon{stroke:#222;stroke-width:.8}
.pv-finding.error polygon{fill:#e8000b}
.pv-finding.warning polygon{fill:#ffb000}
.pv-finding.note polygon{fill:#7fa7d8}
.pv-finding text{font-family:"DejaVu Sans",Arial,sans-serif;font-size:8px;fill:#222}
.pv-unknown{stroke:#999;stroke-width:1;fill:none;stroke-dasharray:2 2}
)";
}

}  // namespace pavo::picture
