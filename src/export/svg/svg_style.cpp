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

const std::vector<std::string>& dark_palette() {
    // Chosen for DARK_PAPER as palette() is for white: at least 4.8:1, and
    // every two at least 24 apart (CIE76) for normal sight, deuteranopia and
    // protanopia, and apart from the light ink and the grey of loose wires.
    static const std::vector<std::string> colours = {
        "#8877ff",  // blue       L* 58, 4.8:1
        "#aa8844",  // ochre      L* 59, 5.0:1
        "#aaccff",  // sky        L* 81, 10.0:1
        "#7788cc",  // slate      L* 58, 4.9:1
        "#ffdd00",  // yellow     L* 88, 12.3:1
        "#99aa88",  // sage       L* 68, 6.6:1
        "#aaee77",  // lime       L* 87, 11.9:1
        "#aaaa00",  // olive      L* 67, 6.6:1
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
.pv-wire{stroke:#555;stroke-width:1.4;stroke-linecap:round;fill:none}
.pv-text{font-family:"DejaVu Sans Mono","Liberation Mono",Consolas,monospace;fill:#222;white-space:pre;font-size:12px;text-anchor:middle}
.pv-small{font-size:9px}
.net path,.net line{stroke-width:2.4;stroke-linecap:round;fill:none}
.net .pv-dot{stroke-width:5.2}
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
.pv-untraced{opacity:.55}
.pv-unknown{stroke:#999;stroke-width:1;fill:none;stroke-dasharray:2 2}
)";
}

std::string svg_print_css(bool landscape) {
    return std::string("@media print{@page{size:") + (landscape ? "landscape" : "portrait") +
           ";margin:10mm}svg.pv-page:root{width:100%;height:100%}}\n";
}

std::string dark_drawing_css() {
    const std::string at = "body.dark #view ";
    std::string css = "@media screen{\n";
    css += at + ".pv-sheet{fill:" + DARK_PAPER + "}\n";
    css += "body.dark #view{color:#d0d4dc}\n";
    css += at + ".pv-wire," + at + "[stroke=\"" + LOOSE_WIRE + "\"]{stroke:#8a909a}\n";
    css += at + "[stroke=\"#222\"]{stroke:#d0d4dc}" + at + "[fill=\"#222\"]," + at +
           "[fill=\"#333\"]{fill:#c0c4cc}\n";
    css += at + ".pv-conn polygon," + at + ".pv-label rect{fill:" + DARK_PAPER + "}\n";
    css += at + ".pv-conn polygon{stroke:#d0d4dc}" + at + ".net .pv-conn polygon{stroke:inherit}\n";
    const std::vector<std::string>& light = palette();
    const std::vector<std::string>& dark = dark_palette();
    for (std::size_t i = 0; i < light.size() && i < dark.size(); ++i)
        css += at + "[stroke=\"" + light[i] + "\"]{stroke:" + dark[i] + "}" + at + "[fill=\"" +
               light[i] + "\"]{fill:" + dark[i] + "}\n";
    return css + "}\n";
}

}  // namespace pavo::svg
