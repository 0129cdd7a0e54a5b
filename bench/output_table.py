#!/usr/bin/env python3
"""Whole-process time and peak memory of each output option on one design.

    bench/output_table.py PAVO DESIGN_DIR [RUNS] [OPTION,...]

DESIGN_DIR is a folder that bigdesign.py (or pavo_bench_designs) wrote: the
run is `pavo -q OPTION <root> p lib/ < stdin.txt` inside a copy of it, with
the root from args.txt. Each option's run alternates with a run without
options; the table gives the median time, the median of the pairs' ratios
(steady on a busy machine, where absolute times are not), the same for the
processor time (user and system), the peak memory (GNU time's maximum
resident size) and the size of what the option wrote. OPTION names a row:
none, kicad, tedax, bom, json, lepton, check, check-report, svg, html,
kicad-sch, all (every output but the KiCad schematic) or every.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

OPTIONS = {
    "none": [],
    "kicad": ["--kicad", "o.kicad"],
    "tedax": ["--tedax", "o.tdx"],
    "bom": ["--bom", "o.csv"],
    "json": ["--json", "o.json"],
    "lepton": ["--lepton", "lep"],
    "check": ["--check"],
    "check-report": ["--check", "--check-report", "o.check.json"],
    "svg": ["--svg", "svg"],
    "html": ["--html", "o.html"],
    "kicad-sch": ["--kicad-sch", "ksch"],
    "all": ["--kicad", "o.kicad", "--tedax", "o.tdx", "--bom", "o.csv", "--json", "o.json",
            "--lepton", "lep", "--check", "--check-report", "o.check.json", "--svg", "svg",
            "--html", "o.html"],
}
# Every output at once, the KiCad schematic conversion as well.
OPTIONS["every"] = OPTIONS["all"] + OPTIONS["kicad-sch"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pavo, design = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    wanted = sys.argv[4].split(",") if len(sys.argv) > 4 else list(OPTIONS)
    unknown = [name for name in wanted if name not in OPTIONS]
    if unknown:
        sys.exit(f"unknown option names {', '.join(unknown)}; known: {', '.join(OPTIONS)}")
    work = tempfile.mkdtemp(prefix="pavo-table-")
    folder = os.path.join(work, "d")
    shutil.copytree(design, folder)
    root = open(os.path.join(folder, "args.txt")).read().split()[0]
    memory = os.path.join(work, "memory")

    def run(args):
        with open(os.path.join(folder, "stdin.txt")) as answers:
            start = time.perf_counter()
            subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", memory, pavo, "-q"] + args +
                           [root, "p", "lib/"], cwd=folder, stdin=answers,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            seconds = time.perf_counter() - start
        peak, user, system = open(memory).read().split()[-3:]
        return seconds, int(peak) / 1024.0, float(user) + float(system)

    def written(args):
        total = 0
        for a in args:
            path = os.path.join(folder, a)
            if os.path.isfile(path):
                total += os.path.getsize(path)
            for top, _, files in os.walk(path):
                total += sum(os.path.getsize(os.path.join(top, f)) for f in files)
        return total / 1e6

    print(f"{'option':14} {'time s':>8} {'ratio':>6} {'cpu s':>7} {'cpu r':>6} {'peak MB':>8} "
          f"{'bare MB':>8} {'out MB':>7}")
    try:
        for name in wanted:
            args = OPTIONS[name]
            bare, timed, ratios, cpu_ratios = [], [], [], []
            for i in range(runs):
                pair = (run([]), run(args)) if i % 2 == 0 else tuple(reversed((run(args), run([]))))
                bare.append(pair[0])
                timed.append(pair[1])
                ratios.append(pair[1][0] / pair[0][0])
                cpu_ratios.append(pair[1][2] / max(pair[0][2], 0.01))
            print(f"{name:14} {statistics.median(t for t, _, _ in timed):8.3f} "
                  f"{statistics.median(ratios):6.2f} "
                  f"{statistics.median(c for _, _, c in timed):7.3f} "
                  f"{statistics.median(cpu_ratios):6.2f} {max(m for _, m, _ in timed):8.1f} "
                  f"{max(m for _, m, _ in bare):8.1f} {written(args):7.1f}", flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
