#!/usr/bin/env python3
"""Whole-process timing of two netlister builds on one design, side by side.

    bench/compare_runs.py BASE_PAVO NEW_PAVO DESIGN_DIR [PAIRS]

DESIGN_DIR holds args.txt (the three arguments) and stdin.txt (the answers),
as pavo_bench_designs writes them. Each build runs in a copy of the folder of
its own; the runs alternate (base first on even pairs, new first on odd ones)
and the figure is the median of the pairs' time ratios, which stays steady on
a busy machine where absolute times do not.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    base, new, design = sys.argv[1:4]
    pairs = int(sys.argv[4]) if len(sys.argv) == 5 else 11
    args = open(os.path.join(design, "args.txt")).read().split()
    work = tempfile.mkdtemp(prefix="pavo-compare-")
    try:
        dirs = {}
        for name in ("base", "new"):
            dirs[name] = os.path.join(work, name)
            shutil.copytree(design, dirs[name])
        programs = {"base": os.path.abspath(base), "new": os.path.abspath(new)}

        def run(name):
            with open(os.path.join(dirs[name], "stdin.txt")) as answers:
                start = time.perf_counter()
                subprocess.run([programs[name]] + args, cwd=dirs[name], stdin=answers,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return time.perf_counter() - start

        times = {"base": [], "new": []}
        ratios = []
        for i in range(pairs):
            order = ("base", "new") if i % 2 == 0 else ("new", "base")
            pair = {name: run(name) for name in order}
            for name, seconds in pair.items():
                times[name].append(seconds)
            ratios.append(pair["base"] / pair["new"])
    finally:
        shutil.rmtree(work)
    print(f"{os.path.basename(os.path.normpath(design))}: {pairs} pairs, "
          f"base median {statistics.median(times['base']):.4f} s, "
          f"new median {statistics.median(times['new']):.4f} s "
          f"(min {min(times['new']):.4f} s), "
          f"median ratio {statistics.median(ratios):.1f}x")


if __name__ == "__main__":
    main()
