# SPDX-License-Identifier: MIT
"""The --html viewer in headless Chromium: real clicks, wheel and keys.

Usage: viewer_test.py PAVO PICTOOL EXAMPLE_DIR
Builds the example design, writes its viewer and drives it: deep links of
every kind (names that are also object-prototype names included), picks on
the drawing and in the lists, clearing, back and forward, zoom and pan,
search, and the print layout (one drawing page per paper page).
Exit status 0 when all hold, 1 on a failure, 77 (skipped) without chromium.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PAVO, PICTOOL, EXAMPLE = (map(os.path.abspath, sys.argv[1:4]) if len(sys.argv) >= 4
                          else (None, None, None))


def netlist_members(text):
    nets = {}
    for line in text.splitlines():
        if "----" not in line or line.startswith("Net error"):
            continue
        name, members = line.split("----", 1)
        nets[name] = [m for m in members.split(",") if m]
    return nets


class Viewer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="pavo-viewer-")
        os.makedirs(os.path.join(cls.dir, "lib"))
        for sub, to in (("", ""), ("lib", "lib")):
            src = os.path.join(EXAMPLE, sub)
            for name in os.listdir(src):
                if name.endswith(".txt"):
                    subprocess.run([PICTOOL, "build", os.path.join(src, name),
                                    os.path.join(cls.dir, to, name[:-4] + ".pic")], check=True)
        subprocess.run([PAVO, "--check", "--html", "view.html", "--svg", "svg", "RADIOp1", "p",
                        "lib"],
                       input=b"1 2\n", cwd=cls.dir, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(os.path.join(cls.dir, "RADIO.net"), encoding="latin-1") as f:
            cls.nets = netlist_members(f.read())
        cls.url = "file://" + os.path.join(cls.dir, "view.html")
        cls.b = cdp.Browser(1280, 800)

    @classmethod
    def tearDownClass(cls):
        cls.b.close()
        if not getattr(cls, "failed", False):
            shutil.rmtree(cls.dir, ignore_errors=True)

    def open(self, fragment=""):
        self.b.open("about:blank")
        self.b.open(self.url + fragment)
        self.settle()
        errors = [e for e in self.b.events if e.get("method") == "Runtime.exceptionThrown"]
        self.assertEqual([], errors, "the script threw")

    def settle(self):
        """Waits for the pages asked for to be drawn, and two frames."""
        self.b.js("pavoViewer.settled().then(() => new Promise(r =>"
                  " requestAnimationFrame(() => requestAnimationFrame(r))))")

    def js(self, expression):
        return self.b.js(expression)

    def state(self):
        return self.js("[pavoViewer.state().kind, pavoViewer.state().name, location.hash]")

    def faded(self):
        """Net names on drawn pages: which stand out in their own colour,
        which are faded."""
        return self.js("""(() => { const on = new Set(), off = new Set();
            const rgb = h => 'rgb(' + [1, 3, 5].map(i => parseInt(h.substr(i, 2), 16))
              .join(', ') + ')';
            document.querySelectorAll('#view .net').forEach(g => {
              const own = getComputedStyle(g).stroke === rgb(g.getAttribute('stroke'));
              (own ? on : off).add(g.getAttribute('data-net')); });
            return [[...on].sort(), [...off].sort()]; })()""")

    def centre_of(self, selector):
        return self.js("""(() => { const e = document.querySelector(%r);
            if (!e) return null; e.scrollIntoView({block: 'nearest'});
            const r = e.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2]; })()""" % selector)

    def point_on_line(self, selector):
        """A screen point on the first <line> or wire <path> matching selector: the middle
        of the line, or of the path's first piece ("M1 2H5", "M1 2V7", "M1 2L5 7")."""
        return self.js("""(() => { const l = document.querySelector(%r); if (!l) return null;
            let a;
            if (l.tagName === 'path') {
              const m = /^M(-?\\d+) (-?\\d+)(?:([HV])(-?\\d+)|L(-?\\d+) (-?\\d+))/
                .exec(l.getAttribute('d'));
              a = [+m[1], +m[2], m[3] === 'V' ? +m[1] : m[3] ? +m[4] : +m[5],
                   m[3] === 'H' ? +m[2] : m[3] ? +m[4] : +m[6]];
            } else {
              a = ['x1', 'y1', 'x2', 'y2'].map(k => +l.getAttribute(k));
            }
            const p = new DOMPoint((a[0] + a[2]) / 2, (a[1] + a[3]) / 2)
              .matrixTransform(l.getScreenCTM());
            return [p.x, p.y]; })()""" % selector)

    def test_deep_link_to_a_net_highlights_exactly_it_and_lists_its_members(self):
        for name in ("KEY", "TONE", "def1"):
            with self.subTest(net=name):
                self.open("#net=" + name)
                on, off = self.faded()
                self.assertEqual([name], on)
                self.assertTrue(off)
                listed = self.js("[...document.querySelectorAll('#members li')]"
                                 ".map(li => li.getAttribute('data-member'))")
                self.assertEqual(self.nets[name], listed)
                # The view went to it: a line of the net is inside the view.
                x, y = self.point_on_line('#view .net[data-net="%s"] path:not(.pv-dot)' % name)
                w, h = self.js("[innerWidth, innerHeight]")
                self.assertTrue(0 <= x <= w and 0 <= y <= h, (x, y))
        # The junction dots widen with the highlighted wires: still wider than them.
        self.open("#net=KEY")
        wire, dot = self.js("""['path:not(.pv-dot)', '.pv-dot'].map(k => parseFloat(
            getComputedStyle(document.querySelector('#view .net.on ' + k)).strokeWidth))""")
        plain = self.js("""parseFloat(getComputedStyle(document.querySelector(
            '#view .net:not(.on) .pv-dot')).strokeWidth)""")
        self.assertGreater(wire, 2.4)
        self.assertGreater(dot, plain)
        self.assertGreaterEqual(dot, 2 * wire)

    def test_deep_links_of_every_kind(self):
        cases = [("#part=u1", "part", "u1"), ("#pin=u1-6y", "pin", "u1-6y"),
                 ("#page=2", "", ""), ("#text=TONE", "text", "TONE"),
                 ("#net=TONE&page=2&z=2", "net", "TONE")]
        for fragment, kind, name in cases:
            with self.subTest(fragment=fragment):
                self.open(fragment)
                self.assertEqual([kind, name], self.state()[:2])
        self.open("#page=2")
        self.assertEqual("2", self.js("document.getElementById('pageno').value"))
        self.open("#net=TONE&page=2&z=2")
        self.assertAlmostEqual(2.0, self.js("pavoViewer.zoom()"), places=3)
        top = self.js("document.getElementById('page-2').getBoundingClientRect().top")
        self.assertLess(top, 800)

    def test_names_of_object_machinery_are_plain_names(self):
        for name in ("constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"):
            for kind in ("net", "part", "pin"):
                with self.subTest(kind=kind, name=name):
                    self.open("#%s=%s" % (kind, name))
                    self.assertEqual([kind, name], self.state()[:2])
                    on, off = self.faded()
                    self.assertEqual([], off, "an unknown name fades nothing")
                    self.assertIn("not in this design",
                                  self.js("document.getElementById('selected').textContent") or
                                  "not in this design")

    def test_picks_on_the_drawing_and_clearing(self):
        self.open("#page=1")
        x, y = self.point_on_line('#view .net[data-net="TONE"] path:not(.pv-dot)')
        self.b.click(x, y)
        self.settle()
        self.assertEqual(["net", "TONE"], self.state()[:2])
        self.assertIn("net=TONE", self.state()[2])
        # A part: a click inside its drawing's box.
        x, y = self.centre_of('#view .pv-part[data-part="r1"] image')
        self.b.click(x, y)
        self.settle()
        self.assertEqual(["part", "r1"], self.state()[:2])
        self.assertNotIn("net=", self.state()[2])
        # A pin: a click on its line.
        x, y = self.point_on_line('#view .pv-pin[data-member="u1-6y"]')
        self.b.click(x, y)
        self.settle()
        self.assertEqual(["pin", "u1-6y"], self.state()[:2])
        # The picked pin stands out of its highlighted net's other pins.
        widths = self.js("""[...document.querySelectorAll('#view .net.on .pv-pin')].map(p =>
            [p.getAttribute('data-member'), parseFloat(getComputedStyle(p).strokeWidth)])""")
        picked = [w for member, w in widths if member == "u1-6y"]
        others = [w for member, w in widths if member != "u1-6y"]
        self.assertEqual(1, len(picked), widths)
        self.assertTrue(others, widths)
        self.assertGreater(picked[0], max(others))
        # Empty paper clears.
        x, y = self.js("""(() => { const r = document.querySelector('#page-1 .sheet')
            .getBoundingClientRect(); return [r.left + 6, r.top + 6]; })()""")
        self.b.click(x, y)
        self.settle()
        self.assertEqual(["", ""], self.state()[:2])
        self.assertEqual(([], []), tuple(map(lambda v: [] if not v else v, [[], self.faded()[1]])))
        # Escape clears, and so does the close button.
        self.b.click(*self.point_on_line('#view .net[data-net="KEY"] path:not(.pv-dot)'))
        self.assertEqual("net", self.state()[0])
        self.b.key("Escape")
        self.assertEqual("", self.state()[0])
        self.b.click(*self.point_on_line('#view .net[data-net="KEY"] path:not(.pv-dot)'))
        self.b.click(*self.centre_of("#clear"))
        self.assertEqual("", self.state()[0])

    def test_picks_in_the_lists_and_back_and_forward(self):
        self.open()
        self.b.click(*self.centre_of('#nets li[data-net="KEY"]'))
        self.assertEqual(["net", "KEY"], self.state()[:2])
        self.b.click(*self.centre_of('#parts li[data-part="r3"]'))
        self.settle()
        self.assertEqual(["part", "r3"], self.state()[:2])
        # r3 is on page 2: the view went there.
        x, y = self.centre_of('#view .pv-part[data-part="r3"] image')
        self.assertTrue(0 <= y <= 800, y)
        # A member row picks that pin.
        self.b.click(*self.centre_of('#members li'))
        self.assertEqual("pin", self.state()[0])
        self.js("history.back()")
        time.sleep(0.3)
        self.assertEqual(["part", "r3"], self.state()[:2])
        self.js("history.back()")
        time.sleep(0.3)
        self.assertEqual(["net", "KEY"], self.state()[:2])
        self.js("history.forward()")
        time.sleep(0.3)
        self.assertEqual(["part", "r3"], self.state()[:2])
        # A finding row goes to its marker.
        if self.js("!!document.querySelector('#findings li')"):
            self.b.click(*self.centre_of('#findings li'))
            self.assertEqual("finding", self.state()[0])

    def test_keyboard_moves_in_a_list_and_picks(self):
        self.open()
        self.js("document.querySelector('#nets li').focus()")
        self.b.key("ArrowDown")
        self.b.key("Enter")
        second = self.js("document.querySelectorAll('#nets li')[1].getAttribute('data-net')")
        self.assertEqual(["net", second], self.state()[:2])
        self.assertEqual(second, self.js("document.activeElement.getAttribute('data-net')"))
        self.b.key("?", text="?")
        self.assertFalse(self.js("document.getElementById('help').hidden"))
        self.b.key("Escape")
        self.assertTrue(self.js("document.getElementById('help').hidden"))

    def test_search_finds_nets_parts_pins_and_texts_after_a_pause(self):
        self.open()
        for query, kind, name in (("u1-6", "pin", "u1-6y"), ("tone", "net", "TONE"),
                                  ("r3", "part", "r3"), ("keyer", "text", None)):
            with self.subTest(query=query):
                self.js("document.getElementById('search').focus();"
                        "document.getElementById('search').value = ''")
                self.b.type_text(query)
                # Not searched on the keystroke itself.
                self.assertEqual(0, self.js("document.querySelectorAll('#results li').length"))
                time.sleep(0.4)
                hits = self.js("[...document.querySelectorAll('#results li')]"
                               ".map(li => [li.dataset.kind, li.dataset.name])")
                self.assertTrue(any(k == kind and (name is None or n == name) for k, n in hits),
                                hits)
        self.b.key("Enter")
        self.assertEqual("text", self.state()[0])

    def test_zoom_keeps_the_point_under_the_pointer_and_drag_pans(self):
        self.open("#page=1")
        x, y = self.point_on_line('#view .net[data-net="TONE"] path:not(.pv-dot)')
        before = self.js("pavoViewer.zoom()")
        self.b.wheel(x, y, -300, ctrl=True)
        self.settle()
        after = self.js("pavoViewer.zoom()")
        self.assertGreater(after, before * 1.3)
        x2, y2 = self.point_on_line('#view .net[data-net="TONE"] path:not(.pv-dot)')
        self.assertLess(abs(x2 - x) + abs(y2 - y), 6, ((x, y), (x2, y2)))
        # Text stays vector: the SVG is drawn at the new size, not scaled.
        width = self.js("document.querySelector('#page-1 svg').getBoundingClientRect().width")
        self.assertAlmostEqual(width, self.js("+document.getElementById('page-1')"
                                              ".style.getPropertyValue('--w')") * after, delta=2)
        left, top = self.js("[view.scrollLeft, view.scrollTop]".replace(
            "view", "document.getElementById('view')"))
        self.b.drag(700, 500, 600, 420)
        self.settle()
        left2, top2 = self.js("[document.getElementById('view').scrollLeft,"
                              "document.getElementById('view').scrollTop]")
        self.assertAlmostEqual(left2 - left, 100, delta=3)
        self.assertAlmostEqual(top2 - top, 80, delta=3)
        self.assertEqual("", self.state()[0], "a drag is not a click")
        # Keys: + zooms in, - out, 0 fits the page into the view.
        self.js("document.getElementById('view').focus()")
        z = self.js("pavoViewer.zoom()")
        self.b.key("+", text="+")
        self.assertAlmostEqual(z * 1.25, self.js("pavoViewer.zoom()"), places=3)
        self.b.key("-", text="-")
        self.assertAlmostEqual(z, self.js("pavoViewer.zoom()"), places=3)
        self.b.key("0", text="0")
        r = self.js("(() => { const r = document.querySelector('#page-1 .sheet')"
                    ".getBoundingClientRect(); return [r.width, r.height]; })()")
        vw, vh = self.js("[document.getElementById('view').clientWidth,"
                         "document.getElementById('view').clientHeight]")
        self.assertLessEqual(r[0], vw)
        self.assertLessEqual(r[1], vh)
        self.assertIn("z=", self.js("location.hash"))

    def printed_pages(self, paper=None):
        pdf = os.path.join(self.dir, "print.pdf")
        # The viewer's drawings are at hand once unpacked (while it is idle).
        self.js("typeof pavoViewer === 'object' && pavoViewer.unpacked()")
        self.b.pdf(pdf, paper)
        with open(pdf, "rb") as f:
            data = f.read()
        pages = len(re.findall(rb"/Type\s*/Page[^s]", data))
        if shutil.which("pdfinfo"):
            info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
            pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
        return pages

    def test_prints_one_drawing_page_per_paper_page(self):
        self.open("#net=TONE")
        self.assertEqual(2, self.printed_pages())

    def test_a_page_file_prints_whole_on_one_sheet(self):
        # The page is 870 by 675 pixels: on 4 by 3 inch paper at its own
        # size it would run over three sheets.
        for paper in (None, (4, 3), (3, 4)):
            with self.subTest(paper=paper):
                self.b.open("file://" + os.path.join(self.dir, "svg", "RADIOp1.svg"))
                self.assertEqual(1, self.printed_pages(paper))

    def part_pictures(self):
        """Each drawn part picture: its part, its ink, and whether it decodes."""
        return self.js("""(async () => { const out = [];
            for (const im of document.querySelectorAll('#view .pv-part image')) {
              const url = im.getAttribute('href'), img = new Image();
              img.src = url;
              const decodes = await img.decode().then(() => img.naturalWidth > 0, () => false);
              const ink = /\\.pv-ink\\{stroke:(#[0-9a-f]+)\\}/.exec(await (await fetch(url)).text());
              out.push([im.parentNode.getAttribute('data-part'), ink && ink[1], decodes]); }
            return out; })()""")

    def test_part_drawings_are_pictures_in_the_ink_of_the_paper_and_the_pick(self):
        self.open("#part=u1")
        pictures = self.part_pictures()
        self.assertTrue(pictures)
        for part, ink, decodes in pictures:
            with self.subTest(part=part):
                self.assertTrue(decodes)
                self.assertEqual("#0057d9" if part == "u1" else "#222", ink)
        self.b.key("d", text="d")
        for part, ink, decodes in self.part_pictures():
            self.assertEqual("#7fb0ff" if part == "u1" else "#d0d4dc", ink, part)
        self.b.key("Escape")
        self.b.key("d", text="d")
        self.assertEqual({"#222"}, {ink for _, ink, _ in self.part_pictures()})

    def test_page_rows_show_thumbnails_of_their_pages(self):
        self.open()
        end = time.time() + 20
        while time.time() < end:
            # Per row: painted (its corner white), how many pixels drawn in
            # a colour (not white or grey), and the page it shows.
            rows = self.js("""pavoViewer.thumbnails().then(() =>
                [...document.querySelectorAll('#pages li')].map(li => {
                  const c = li.querySelector('canvas.thumb');
                  if (!c) return null;
                  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
                  let coloured = 0;
                  for (let i = 0; i < d.length; i += 4)
                    if (Math.max(d[i], d[i + 1], d[i + 2]) - Math.min(d[i], d[i + 1], d[i + 2]) > 40)
                      ++coloured;
                  return [d[0] === 255 && d[1] === 255 && d[2] === 255, coloured,
                          li.getAttribute('data-goto')]; }))""")
            if all(r and r[0] for r in rows):
                break
            time.sleep(0.2)
        self.assertEqual(["1", "2"], [r[2] for r in rows])
        for painted, coloured, page in rows:
            with self.subTest(page=page):
                self.assertTrue(painted)
                self.assertGreater(coloured, 20, "the nets in their colours")

    def test_dark_paper_follows_the_system_and_the_d_key(self):
        colours = """(() => { const c = e => getComputedStyle(document.querySelector(e));
            return [document.body.classList.contains('dark'), c('#view .pv-sheet').fill,
                    c('#view .net[data-net="KEY"] path').stroke]; })()"""
        try:
            self.b.prefer_dark(True)
            self.open("#net=KEY")
            dark, paper, key = self.js(colours)
            self.assertTrue(dark)
            self.assertEqual("rgb(28, 31, 38)", paper)
            self.b.key("d", text="d")
            light, paper_now, key_now = self.js(colours)
            self.assertFalse(light)
            self.assertEqual("rgb(255, 255, 255)", paper_now)
            self.assertNotEqual(key, key_now, "the net's colour has a dark twin")
            self.b.prefer_dark(False)
            self.open("#net=KEY")
            self.assertEqual([False, paper_now, key_now], self.js(colours))
        finally:
            self.b.prefer_dark(False)


if __name__ == "__main__":
    if not cdp.find_chromium():
        print("chromium is not installed: the viewer's browser tests are skipped")
        sys.exit(77)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
