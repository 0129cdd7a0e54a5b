// SPDX-License-Identifier: MIT
#include "export/svg/svg_style.h"

namespace pavo::svg {

const std::vector<std::string>& palette() {
    // Picked for thin lines on white paper: each at least 4.6:1 against
    // white (WCAG AA), kept apart from the ink, the loose wires and the
    // warning colours, and every two at least 28 apart (CIE76 delta E) for
    // normal sight and under simulated deuteranopia and protanopia
    // (Machado 2009, full severity); lightness L* 22 to 49, so that in grey
    // print the dark four and the light four stand apart.
    static const std::vector<std::string> colours = {
        "#0000ff",  // blue           L* 32, 8.6:1
        "#996600",  // ochre          L* 48, 4.9:1
        "#aa5599",  // orchid         L* 49, 4.7:1
        "#660077",  // purple         L* 22, 11.5:1
        "#bb5555",  // brick          L* 49, 4.6:1
        "#443300",  // dark olive     L* 24, 12.2:1
        "#8855dd",  // violet         L* 47, 4.8:1
        "#662244",  // maroon         L* 25, 11.2:1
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
.net line,.net polyline{stroke-width:2.4;stroke-linecap:round;fill:none}
.net circle{stroke:none}
.net .pv-pin{stroke-width:3}
.net .pv-hit{stroke:transparent;stroke-width:9;fill:none;pointer-events:stroke}
.net text{fill:inherit;stroke:none}
.pv-label rect{fill:#fff;stroke:inherit;stroke-width:.8;stroke-dasharray:2 1.5}
.pv-label text{font-style:italic}
.pv-conn polygon{fill:#fff;stroke:#222;stroke-width:1.4}
.net .pv-conn polygon{stroke:inherit}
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

}  // namespace pavo::svg
