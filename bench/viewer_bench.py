# SPDX-License-Identifier: MIT
"""Benchmark of the pictures and the viewer on a big generated design.

Usage: viewer_bench.py PAVO BIGDESIGN_PY [--pages 99 --fill 1.0 --seed 3]

Writes the design with the generator, then measures, each the best of
three whole processes: the run without options, --svg, --html and both
(wall time, CPU time and peak memory), the viewer's size and gzip size; and
in headless Chromium the viewer's time to clickable (navigation start to the
script's end and the first frame after it), a pick from the net list that
goes to another page, a pick on the drawing, and a search. Prints a table;
checks nothing (timings are not tests).
"""

import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "e2e", "browser"))
import cdp  # noqa: E402


def run(pavo, args, cwd, stdin):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        with open(stdin, "rb") as f:
            p = subprocess.Popen([pavo, "-q"] + args, cwd=cwd, stdin=f,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        cpu = usage.ru_utime + usage.ru_stime
        result = (wall, cpu, usage.ru_maxrss / 1024.0)
        best = result if best is None or result[0] < best[0] else best
    return best


# From the action to the second frame after the pages it asked for are drawn.
FRAME = """new Promise(done => { const t0 = performance.now(); %s;
  (window.pavoViewer ? pavoViewer.settled() : Promise.resolve()).then(() =>
  requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)))); })"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pavo")
    ap.add_argument("bigdesign")
    ap.add_argument("--pages", default="99")
    ap.add_argument("--fill", default="1.0")
    ap.add_argument("--seed", default="3")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="pavo-viewer-bench-")
    design = os.path.join(work, "d")
    subprocess.run([sys.executable, a.bigdesign, "--pages", a.pages, "--fill", a.fill,
                    "--seed", a.seed, design], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(os.path.join(design, "args.txt")) as f:
        args = f.read().split()
    stdin = os.path.join(design, "stdin.txt")
    pavo = os.path.abspath(a.pavo)
    rows = []
    for name, extra in (("none", []), ("--svg", ["--svg", "svg"]),
                        ("--html", ["--html", "view.html"]),
                        ("--svg --html", ["--svg", "svg", "--html", "view.html"])):
        rows.append((name,) + run(pavo, extra + args, design, stdin))
    bare = rows[0]
    print("%-14s %8s %8s %9s %7s %7s %7s" % ("option", "wall s", "cpu s", "peak MB", "x wall",
                                            "x cpu", "x mem"))
    for name, wall, cpu, mem in rows:
        print("%-14s %8.2f %8.2f %9.1f %7.2f %7.2f %7.2f" % (
            name, wall, cpu, mem, wall / bare[1], cpu / bare[2], mem / bare[3]))
    html = os.path.join(design, "view.html")
    with open(html, "rb") as f:
        data = f.read()
    print("viewer: %.1f MB, gzip %.1f MB" % (len(data) / 1e6, len(gzip.compress(data, 6)) / 1e6))
    if not cdp.find_chromium():
        print("chromium is not installed: browser timings skipped")
        return
    # Cold: a new browser (an empty profile) each time.
    for attempt in range(3):
        b = cdp.Browser(1400, 900)
        try:
            b.open("file://" + html)
            ready = b.js(FRAME % "0") + b.js(
                "pavoViewer.startMs + pavoViewer.initMs")
            nav = b.js("performance.getEntriesByType('navigation')[0].responseEnd")
            print("cold: clickable after %.0f ms (file read by %.0f ms)" % (ready, nav))
        finally:
            b.close()
    b = cdp.Browser(1400, 900)
    try:
        b.open("file://" + html)
        b.js(FRAME % "0")
        count = b.js("document.querySelectorAll('#nets li').length")
        for share in (0.5, 0.9, 0.2):
            print("pick in the net list (another page), net %d of %d: %.0f ms" % (
                int(count * share), count, b.js(FRAME % (
                    "document.querySelectorAll('#nets li')[%d].click()" % int(count * share)))))
        # A point on a net's wires (their path's first piece starts there).
        x, y = b.js("""(() => {
            const w = document.querySelector('#view .sheet svg .net path:not(.pv-dot)');
            const p = w.getPointAtLength(Math.min(3, w.getTotalLength() / 2))
              .matrixTransform(w.getScreenCTM()); return [p.x, p.y]; })()""")
        start = time.perf_counter()
        b.click(x, y)
        b.js(FRAME % "0")
        print("pick on the drawing (click to the next frame, through the protocol): %.0f ms" %
              ((time.perf_counter() - start) * 1000))
        print("search 'u1-' (after its pause): %.0f ms" % b.js(
            FRAME % "document.getElementById('search').value = 'u1-';"
                    "document.getElementById('search').dispatchEvent(new Event('input'));"
                    "document.getElementById('search').dispatchEvent(new KeyboardEvent("
                    "'keydown', {key: 'Enter'}))"))
    finally:
        b.close()


if __name__ == "__main__":
    main()
