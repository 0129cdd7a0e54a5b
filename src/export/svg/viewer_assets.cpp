// SPDX-License-Identifier: MIT
#include "export/svg/viewer_assets.h"

namespace pavo::svg {

// Holds the style sheet and the script of an HTML viewer for page drawings as two string literals,
// handed out as pointers to static text. The two depend on each other by name: the script switches
// classes such as dark, picking, on and hl-text and writes the property --z, and the sheet turns
// these into looks and sizes. The script also looks up ids and data- attributes in the page around
// it. It keeps the pick in one state object, marks it in the drawn pages and the lists, and
// mirrors it in the address.
const char* viewer_css() {
    // The literal has the empty delimiter, so the style sheet must not contain a closing bracket
    // followed directly by a double quote: that would end the string early. A url or attribute
    // selector with a quoted value can bring in that pair; a named delimiter, as the script below
    // has, would then be needed.
    return R"(
*{box-sizing:border-box}
html,body{height:100%}
body{--pick:#0057d9;margin:0;font:14px/1.4 "DejaVu Sans",Arial,sans-serif;color:#1d1f24;background:#e9ecf1;display:flex;height:100vh;overflow:hidden}
#side{width:300px;flex:none;overflow:auto;background:#fff;border-right:1px solid #c4c9d4;padding:12px}
#side h1{font-size:18px;margin:0 0 2px;overflow-wrap:anywhere}
#side h2{font-size:13px;text-transform:uppercase;letter-spacing:.05em;color:#4a5060;margin:14px 0 4px;display:flex;justify-content:space-between;align-items:center}
.meta{color:#555b66;font-size:12px;margin:0 0 8px}
.lbl{display:block;font-size:12px;color:#4a5060;margin:0 0 2px}
#bar .lbl{display:inline;margin:0 4px 0 0}
#search{width:100%;padding:6px 8px;font-size:14px;border:1px solid #7a8090;border-radius:4px}
#side ul{list-style:none;margin:0;padding:0}
#side li{padding:2px 6px;border-radius:3px;cursor:pointer;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
#side li:hover{background:#eef2ff}
#side li:focus{outline:2px solid #0057d9;outline-offset:-2px}
#side li.hl{background:#dde6ff;font-weight:bold}
#side li small{color:#555b66;font-weight:normal}
#side li small.warn,.why{color:#a3000a}
#results:empty{display:none}
#results{border:1px solid #c4c9d4;border-radius:4px;margin:4px 0;max-height:40vh;overflow:auto}
#results li b{font-weight:normal;color:#555b66;font-size:12px;margin-right:6px}
#pages{max-height:45vh;overflow:auto}
#side #pages li{display:flex;align-items:center;gap:8px;padding:3px 6px}
#pages .thumb{width:96px;height:72px;flex:none;border:1px solid #c4c9d4;border-radius:2px;background:#fff}
.sw{display:inline-block;width:10px;height:10px;border-radius:2px;margin-right:6px;vertical-align:middle}
#selected{font-weight:bold;min-height:1.4em;overflow-wrap:anywhere}
#clear{border:1px solid #7a8090;background:#fff;border-radius:4px;cursor:pointer;font-size:14px;line-height:1;padding:2px 7px;color:inherit}
#work{flex:1;display:flex;flex-direction:column;min-width:0}
#bar{flex:none;display:flex;align-items:center;gap:4px;padding:4px 8px;background:#f7f8fa;border-bottom:1px solid #c4c9d4}
#bar button{border:1px solid #7a8090;background:#fff;color:inherit;border-radius:4px;padding:3px 9px;cursor:pointer;font:inherit}
#bar button:focus-visible,#view:focus-visible{outline:2px solid #0057d9}
#pageno{width:4.5em;font:inherit}
#zoom{min-width:4em;text-align:center}
.sep{width:12px}
#view{flex:1;overflow:auto;padding:16px 16px 70vh;position:relative;--z:1;cursor:default;touch-action:none}
#view.drag{cursor:grabbing}
.page{background:#fff;border:1px solid #c4c9d4;border-radius:4px;margin:0 auto 16px;padding:8px;width:max-content;min-width:100%}
.page h2{font-size:14px;margin:0 0 6px;color:#3a4050;position:sticky;left:0}
.page .why{margin:0 0 6px;font-size:13px;position:sticky;left:0}
.sheet{width:calc(var(--w) * var(--z) * 1px);height:calc(var(--h) * var(--z) * 1px);margin:0 auto}
.sheet svg{width:100%;height:100%;display:block}
.pv-defs{position:absolute;width:0;height:0;overflow:hidden}
#view{color:#222}
.pv-ink{stroke:currentColor}
.pv-fill{fill:currentColor}
.pv-text{fill:currentColor}
.net{cursor:pointer}
.pv-part{cursor:pointer;pointer-events:bounding-box}
@media screen{
#view.picking .net:not(.on){stroke:#c3c8d0;fill:#c3c8d0}
#view.picking.fade-parts .pv-parts{opacity:.55}
body.dark #view.picking .net:not(.on){stroke:#4f5563;fill:#4f5563}
}
#view .net.on path,#view .net.on line{stroke-width:4}
#view .net.on .pv-pin{stroke-width:5}
#view .net.on .pv-dot{stroke-width:8.8}
#view .pv-part.on{color:var(--pick)}
#view .pv-pin.on,#view .net .pv-pin.on{stroke-width:7}
#view .pv-nonet.on{stroke-width:3.2}
#view .pv-finding.on polygon{stroke:#000;stroke-width:2.4}
.pv-text.hl-text{fill:var(--pick);font-weight:bold}
.err{color:#c00}
#help{position:fixed;top:60px;left:50%;transform:translateX(-50%);background:#fff;color:#1d1f24;border:1px solid #7a8090;border-radius:6px;padding:8px 16px 12px;box-shadow:0 4px 24px rgba(0,0,0,.25);z-index:10;max-width:90vw}
#help dl{display:grid;grid-template-columns:auto auto;gap:2px 16px;margin:0 0 8px}
#help dt{font-weight:bold}#help dd{margin:0}
@media screen{
body.dark{background:#15171c;color:#e4e6eb;--pick:#7fb0ff}
body.dark #side,body.dark #help{background:#1f232b;color:#e4e6eb;border-color:#3a404c}
body.dark #side h2,body.dark .lbl,body.dark .meta,body.dark #side li small,body.dark #results li b{color:#b4bac6}
body.dark #side li:hover{background:#2c3342}
body.dark #side li.hl{background:#2f3d63}
body.dark #side li small.warn,body.dark .why{color:#ff8a8f}
body.dark #bar{background:#1b1e25;border-color:#3a404c}
body.dark #bar button,body.dark #clear,body.dark #search,body.dark #pageno{background:#2a2f39;color:#e4e6eb;border-color:#6b7280}
body.dark .page{background:#262a33;border-color:#3a404c}
body.dark .page h2{color:#d0d4dc}
}
@media print{
@page{size:landscape;margin:8mm}
html,body{height:auto;overflow:visible;display:block;background:#fff}
#side,#bar,#help,.page h2 button{display:none}
#work,#view{display:block;overflow:visible;padding:0;height:auto}
.page{border:0;margin:0;padding:0;width:auto;min-width:0;break-after:page;break-inside:avoid;page-break-after:always;background:#fff}
section.page:last-of-type{break-after:auto;page-break-after:auto}
.page h2{font-size:10pt;margin:0 0 2mm;color:#000}
.sheet{width:auto;height:auto}
.sheet svg{width:100%;height:auto;max-height:calc(100vh - 12mm)}
}
)";
}

// The script works on the document as soon as it runs: it parses #pv-data, reads #pv-drawing and
// adds listeners to #view, #side, #bar and others without waiting for a load event. It must
// therefore stand after that markup, and a missing element among these stops it. The start ends
// with the zoom, the address and, last of all, window.pavoViewer, so the presence of that object
// means that the whole set-up ran through. Its settled, unpacked and thumbnails give promises to
// wait on for work still going on.
const char* viewer_script() {
    return R"JS(
(function () {
  "use strict";
  var started = performance.now();
  var raw = JSON.parse(document.getElementById("pv-data").textContent);
  // Every lookup by name goes through a Map: no name ("constructor",
  // "__proto__", "toString") can reach an object's own machinery.
  var nets = new Map(), parts = new Map(), pinNet = new Map(), pinPage = new Map();
  raw.nets.forEach(function (n) { nets.set(n[0], {colour: n[1], members: n[2]}); });
  raw.parts.forEach(function (p) {
    parts.set(p[0], {type: p[1], pins: p[2]});
    p[2].forEach(function (q) { pinNet.set(q[0], q[2]); pinPage.set(q[0], q[1]); });
  });
  nets.forEach(function (n, name) {
    n.members.forEach(function (m) { if (!pinNet.has(m[0])) { pinNet.set(m[0], name); pinPage.set(m[0], m[1]); } });
  });
  var body = document.body, view = document.getElementById("view");
  var sections = Array.prototype.slice.call(view.querySelectorAll("section.page"));
  var byNumber = new Map();
  sections.forEach(function (s) { byNumber.set(s.getAttribute("data-page"), s); });
  var state = {kind: "", name: "", page: 0};
  var zoom = 1;
  function $(id) { return document.getElementById(id); }
  function cssString(s) { return '"' + (window.CSS && CSS.escape ? CSS.escape(s) : s.replace(/["\\]/g, "\\$&")) + '"'; }
  function xmlAttr(s) { return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;"); }

  // --- pages drawn on demand ---
  // Each page's drawing comes deflated and in base64; it is inflated when
  // first needed (or while the viewer is idle) and kept as text, and put in
  // the document only while the page is near the view.
  var drawn = new Set(), wanted = new Set(), texts = new Map(), unpacking = new Map(), busy = new Set();
  function sheetOf(section) { return section.querySelector(".sheet"); }
  function track(promise) {
    busy.add(promise);
    var done = function () { busy.delete(promise); };
    promise.then(done, done);
    return promise;
  }
  function unpack(i) {
    if (texts.has(i)) return Promise.resolve(texts.get(i));
    if (unpacking.has(i)) return unpacking.get(i);
    var src = $("svg-" + i);
    if (!src) return Promise.resolve(null);
    var bin = atob(src.textContent.trim()), bytes = new Uint8Array(bin.length);
    for (var k = 0; k < bin.length; ++k) bytes[k] = bin.charCodeAt(k);
    var inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
    var p = track(new Response(inflated).text().then(function (t) {
      texts.set(i, t);
      unpacking.delete(i);
      return t;
    }));
    unpacking.set(i, p);
    return p;
  }
  // A part drawing (a group "pvsN" of the shared drawings) is put on the
  // page as a picture of its own, made once in each ink: the browser reads
  // and lays out a drawing once however many parts show it, where a <use>
  // of it would copy it for each part. Its ink follows the paper and the
  // pick.
  var pictures = new Map(), drawingCss = $("pv-drawing").textContent;
  function inks() {
    return body.classList.contains("dark") ? {ink: "#d0d4dc", pick: "#7fb0ff"} : {ink: "#222", pick: "#0057d9"};
  }
  // A shared drawing's box about its placement point (with room for its
  // strokes) and its markup.
  function symbol(id) {
    var g = $(id), box = pictures.get(id);
    if (box || !g) return box || null;
    var b = g.getBBox(), left = Math.floor(b.x) - 4, top = Math.floor(b.y) - 4;
    var markup = "", xml = new XMLSerializer();
    g.childNodes.forEach(function (n) { markup += xml.serializeToString(n); });
    box = {l: left, t: top, w: Math.ceil(b.x + b.width) + 4 - left, h: Math.ceil(b.y + b.height) + 4 - top, markup: markup};
    pictures.set(id, box);
    return box;
  }
  function picture(id, colour) {
    var key = id + " " + colour, p = pictures.get(key);
    if (p) return p;
    var g = $(id), box = symbol(id);
    if (!box) return null;
    var svg = '<svg xmlns="' + g.namespaceURI + '" viewBox="' + [box.l, box.t, box.w, box.h].join(" ") +
        '" width="' + box.w + '" height="' + box.h + '"><style>' + drawingCss + ".pv-ink{stroke:" + colour +
        "}.pv-fill{fill:" + colour + "}.pv-text{fill:" + colour + "}</style>" + box.markup + "</svg>";
    p = {url: URL.createObjectURL(new Blob([svg], {type: "image/svg+xml"})), box: box};
    pictures.set(key, p);
    return p;
  }
  function withPictures(text) {
    var ink = inks().ink;
    return text.replace(/<use href="#(pvs\d+)" x="(-?\d+)" y="(-?\d+)"\/>/g, function (all, id, x, y) {
      var p = picture(id, ink);
      if (!p) return all;
      return '<image data-sym="' + id + '" href="' + p.url + '" x="' + (+x + p.box.l) + '" y="' + (+y + p.box.t) +
          '" width="' + p.box.w + '" height="' + p.box.h + '"/>';
    });
  }
  function inkParts(root) {
    var c = inks();
    root.querySelectorAll("image[data-sym]").forEach(function (im) {
      var p = picture(im.getAttribute("data-sym"), im.parentNode.classList.contains("on") ? c.pick : c.ink);
      if (p && im.getAttribute("href") !== p.url) im.setAttribute("href", p.url);
    });
  }
  function put(section, i) {
    sheetOf(section).innerHTML = withPictures(texts.get(i));
    drawn.add(i);
    mark(section);
  }
  function draw(section) {
    var i = section.getAttribute("data-index");
    if (drawn.has(i) || !sheetOf(section) || !$("svg-" + i)) return Promise.resolve();
    wanted.add(i);
    if (texts.has(i)) { put(section, i); return Promise.resolve(); }
    return unpack(i).then(function () { if (wanted.has(i) && !drawn.has(i)) put(section, i); });
  }
  function undraw(section) {
    var i = section.getAttribute("data-index");
    if (section === pinned) return;
    wanted.delete(i);
    if (!drawn.has(i)) return;
    sheetOf(section).textContent = "";
    drawn.delete(i);
  }
  var pinned = null;
  var observer = new IntersectionObserver(function (entries) {
    entries.forEach(function (e) { if (e.isIntersecting) draw(e.target); else undraw(e.target); });
  }, {root: view, rootMargin: "300px"});
  sections.forEach(function (s) { if (sheetOf(s)) observer.observe(s); });

  // --- zoom and pan ---
  function maxWidth() {
    var w = 1;
    sections.forEach(function (s) { w = Math.max(w, +s.style.getPropertyValue("--w") || 1); });
    return w;
  }
  function current() {
    var mid = view.scrollTop + view.clientHeight / 2, best = sections[0];
    for (var i = 0; i < sections.length; ++i) {
      if (sections[i].offsetTop > mid) break;
      best = sections[i];
    }
    return best;
  }
  function setZoom(z, cx, cy) {
    z = Math.max(0.05, Math.min(40, z));
    var r = view.getBoundingClientRect();
    if (cx === undefined) { cx = r.left + view.clientWidth / 2; cy = r.top + view.clientHeight / 2; }
    var anchor = current(), sheet = anchor && (sheetOf(anchor) || anchor), a = sheet.getBoundingClientRect();
    var fx = (cx - a.left) / (a.width || 1), fy = (cy - a.top) / (a.height || 1);
    zoom = z;
    view.style.setProperty("--z", z);
    var b = sheet.getBoundingClientRect();
    view.scrollLeft += b.left + fx * b.width - cx;
    view.scrollTop += b.top + fy * b.height - cy;
    $("zoom").textContent = Math.round(z * 100) + "%";
    later(writeAddress, 300);
  }
  function room() {
    return {w: Math.max(50, view.clientWidth - 52), h: Math.max(50, view.clientHeight - 80)};
  }
  function fitPage(section) {
    section = section || current();
    var w = +section.style.getPropertyValue("--w") || 1, h = +section.style.getPropertyValue("--h") || 1;
    setZoom(Math.min(room().w / w, room().h / h));
    view.scrollTop = section.offsetTop - 8;
    view.scrollLeft = 0;
  }
  function fitWidth(section) {
    section = section || current();
    setZoom(room().w / (+section.style.getPropertyValue("--w") || 1));
    view.scrollLeft = 0;
  }
  view.addEventListener("wheel", function (ev) {
    if (!ev.ctrlKey && !ev.metaKey) return;
    ev.preventDefault();
    setZoom(zoom * Math.pow(1.0018, -ev.deltaY * (ev.deltaMode === 1 ? 30 : 1)), ev.clientX, ev.clientY);
  }, {passive: false});
  var pointers = new Map(), drag = null, dragged = false, pinch = null;
  view.addEventListener("pointerdown", function (ev) {
    if (ev.button !== 0) return;
    pointers.set(ev.pointerId, {x: ev.clientX, y: ev.clientY});
    if (pointers.size === 2) {
      var p = Array.from(pointers.values());
      pinch = {d: Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y) || 1, z: zoom};
      drag = null;
    } else {
      drag = {x: ev.clientX, y: ev.clientY, l: view.scrollLeft, t: view.scrollTop};
      dragged = false;
    }
  });
  view.addEventListener("pointermove", function (ev) {
    if (!pointers.has(ev.pointerId)) return;
    pointers.set(ev.pointerId, {x: ev.clientX, y: ev.clientY});
    if (pinch && pointers.size === 2) {
      var p = Array.from(pointers.values());
      setZoom(pinch.z * Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y) / pinch.d, (p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2);
      return;
    }
    if (!drag) return;
    var dx = ev.clientX - drag.x, dy = ev.clientY - drag.y;
    if (!dragged && Math.abs(dx) + Math.abs(dy) < 5) return;
    if (!dragged) { dragged = true; view.classList.add("drag"); try { view.setPointerCapture(ev.pointerId); } catch (e) {} }
    view.scrollLeft = drag.l - dx;
    view.scrollTop = drag.t - dy;
  });
  function endPointer(ev) {
    pointers.delete(ev.pointerId);
    if (pointers.size < 2) pinch = null;
    drag = null;
    view.classList.remove("drag");
  }
  view.addEventListener("pointerup", endPointer);
  view.addEventListener("pointercancel", endPointer);

  // --- what is picked ---
  function pickedPage() {
    if (state.page) return state.page;
    var k = state.kind, n = state.name, m;
    if (k === "net" && nets.has(n)) { m = nets.get(n).members.filter(function (x) { return x[1]; })[0]; if (m) return m[1]; }
    if (k === "part" && parts.has(n)) { m = parts.get(n).pins.filter(function (x) { return x[1]; })[0]; if (m) return m[1]; }
    if (k === "pin" && pinPage.get(n)) return pinPage.get(n);
    if (k === "finding" && raw.findings[+n]) return raw.findings[+n][1];
    if (k === "text") { m = raw.texts.filter(function (t) { return t[0] === n; })[0]; if (m) return m[1]; }
    // Last resort: the first page, of those unpacked, whose drawing names it.
    var attr = {net: "data-net", part: "data-part", pin: "data-member"}[k];
    if (!attr) return 0;
    var needle = attr + '="' + xmlAttr(n) + '"';
    for (var i = 0; i < sections.length; ++i) {
      var text = texts.get(sections[i].getAttribute("data-index"));
      if (text && text.indexOf(needle) >= 0) return +sections[i].getAttribute("data-page");
    }
    return 0;
  }
  function selectors() {
    var k = state.kind, n = state.name, s = cssString(n);
    if (k === "net") return {draw: '.net[data-net=' + s + ']', nets: [n]};
    if (k === "part") {
      var list = [];
      if (parts.has(n)) parts.get(n).pins.forEach(function (q) { if (q[2] && list.indexOf(q[2]) < 0) list.push(q[2]); });
      return {draw: '.pv-part[data-part=' + s + '],[data-member^=' + cssString(n + "-") + ']', nets: list};
    }
    if (k === "pin") return {draw: '[data-member=' + s + ']', nets: pinNet.get(n) ? [pinNet.get(n)] : []};
    if (k === "finding") return {draw: '.pv-finding[data-index=' + s + '],.pv-finding[data-also~=' + s + ']', nets: []};
    if (k === "text") return {draw: ".hl-text", nets: []};
    return null;
  }
  // The picked things are marked with the class "on" (and page texts
  // with "hl-text") in each drawn page, when picked and when a page is
  // drawn: the style sheet stays as it is, so only they are styled anew.
  function marked() {
    var sel = selectors();
    if (!sel || !known()) return null;
    var list = sel.nets.map(function (n) { return '.net[data-net=' + cssString(n) + ']'; });
    var k = state.kind, s = cssString(state.name);
    if (k === "part") list.push('.pv-part[data-part=' + s + ']');
    if (k === "pin") list.push('.pv-pin[data-member=' + s + '],.pv-nonet[data-member=' + s + ']');
    if (k === "finding") list.push(sel.draw);
    return list.join(",");
  }
  function known() {
    var k = state.kind, n = state.name;
    return k === "net" ? nets.has(n) : k === "part" ? parts.has(n) : k === "pin" ? pinNet.has(n)
        : k === "finding" ? n !== "" && !!raw.findings[+n] : false;
  }
  var marks = null;
  function mark(root) {
    root.querySelectorAll(".on").forEach(function (e) { e.classList.remove("on"); });
    root.querySelectorAll(".hl-text").forEach(function (e) { e.classList.remove("hl-text"); });
    if (marks) root.querySelectorAll(marks).forEach(function (e) { e.classList.add("on"); });
    inkParts(root);
    if (state.kind !== "text") return;
    root.querySelectorAll("text").forEach(function (e) { if (e.textContent === state.name) e.classList.add("hl-text"); });
  }
  function paint() {
    var sel = selectors();
    document.querySelectorAll("#side li.hl").forEach(function (e) { e.classList.remove("hl"); });
    var picking = !!sel && known();
    view.classList.toggle("picking", picking);
    view.classList.toggle("fade-parts", picking && state.kind !== "part");
    marks = marked();
    if (sel) {
      var li = {net: "data-net", part: "data-part", finding: "data-finding"}[state.kind];
      if (li) document.querySelectorAll("#side li[" + li + "=" + cssString(state.name) + "]").forEach(function (e) { e.classList.add("hl"); });
    }
    drawn.forEach(function (i) { if (sections[+i]) mark(sections[+i]); });
    showSelected();
  }
  function showSelected() {
    var box = $("pick"), list = $("members"), title = "", items = [];
    if (state.kind === "net") {
      title = "Net " + state.name;
      if (nets.has(state.name)) items = nets.get(state.name).members.map(function (m) { return [m[0], m[1], ""]; });
      else title += " (not in this design)";
    } else if (state.kind === "part") {
      title = "Part " + state.name + (parts.has(state.name) ? " " + parts.get(state.name).type : " (not in this design)");
      if (parts.has(state.name)) items = parts.get(state.name).pins;
    } else if (state.kind === "pin") {
      title = "Pin " + state.name + (!pinNet.has(state.name) ? " (not in this design)" : pinNet.get(state.name) ? " \u2192 net " + pinNet.get(state.name) : " (in no net)");
    } else if (state.kind === "finding") {
      var f = document.querySelector('#findings li[data-finding=' + cssString(state.name) + ']');
      title = f ? f.textContent : "Finding " + state.name;
    } else if (state.kind === "text") {
      title = "Text \u201c" + state.name + "\u201d";
    }
    box.hidden = !state.kind;
    $("selected").textContent = title;
    list.textContent = "";
    var frag = document.createDocumentFragment();
    items.forEach(function (m) {
      var li = document.createElement("li");
      li.textContent = m[0] + (m[2] ? " \u2192 " + m[2] : "") + (m[1] ? "  (page " + m[1] + ")" : "");
      li.setAttribute("data-member", m[0]);
      li.setAttribute("role", "option");
      li.tabIndex = -1;
      frag.appendChild(li);
    });
    list.appendChild(frag);
    rove(list);
  }
  function pick(kind, name, page, how) {
    state = {kind: kind, name: name, page: page || 0};
    paint();
    if (how !== "quiet") reveal();
    writeAddress(how === "address" ? "none" : "push");
  }
  function clearPick() {
    if (!state.kind) return;
    state = {kind: "", name: "", page: 0};
    paint();
    writeAddress("push");
  }
  function targetsIn(section) {
    var sel = selectors();
    if (!sel || !sheetOf(section)) return [];
    return Array.prototype.slice.call(sheetOf(section).querySelectorAll(sel.draw));
  }
  function boxOf(els) {
    var b = null;
    els.forEach(function (e) {
      var r = e.getBoundingClientRect();
      if (!r.width && !r.height) return;
      b = b ? {l: Math.min(b.l, r.left), t: Math.min(b.t, r.top), r: Math.max(b.r, r.right), b: Math.max(b.b, r.bottom)} : {l: r.left, t: r.top, r: r.right, b: r.bottom};
    });
    return b;
  }
  // Shows the picked thing: its page drawn, and the view centred on it.
  var reveals = 0;
  function reveal(fit) {
    var n = pickedPage(), section = byNumber.get(String(n)), ticket = ++reveals;
    if (!section) return Promise.resolve();
    pinned = section;
    if (!drawn.has(section.getAttribute("data-index"))) view.scrollTop = section.offsetTop - 8;
    return track(draw(section).then(function () { if (ticket === reveals) centre(section, fit); }));
  }
  function centre(section, fit) {
    var b = boxOf(targetsIn(section));
    if (!b) { view.scrollTop = section.offsetTop - 8; return; }
    if (fit) {
      var rw = room(), a = sheetOf(section).getBoundingClientRect();
      var z = zoom * Math.min(rw.w / Math.max(b.r - b.l, 40), rw.h / Math.max(b.b - b.t, 40)) * 0.8;
      var fx = ((b.l + b.r) / 2 - a.left) / a.width, fy = ((b.t + b.b) / 2 - a.top) / a.height;
      setZoom(Math.min(z, 12));
      a = sheetOf(section).getBoundingClientRect();
      b = {l: a.left + fx * a.width, r: a.left + fx * a.width, t: a.top + fy * a.height, b: a.top + fy * a.height};
    }
    var v = view.getBoundingClientRect();
    view.scrollLeft += (b.l + b.r) / 2 - (v.left + view.clientWidth / 2);
    view.scrollTop += (b.t + b.b) / 2 - (v.top + view.clientHeight / 2);
  }

  // --- the address: #net=, #part=, #pin=, #finding=, #text=, #page=, z= ---
  var timers = new Map();
  function later(fn, ms) { clearTimeout(timers.get(fn)); timers.set(fn, setTimeout(fn, ms)); }
  function address() {
    var parts = [];
    if (state.kind) parts.push(state.kind + "=" + encodeURIComponent(state.name));
    var page = state.kind ? pickedPage() : +current().getAttribute("data-page");
    if (page) parts.push("page=" + page);
    parts.push("z=" + Math.round(zoom * 1000) / 1000);
    return "#" + parts.join("&");
  }
  function writeAddress(how) {
    var h = address();
    if (h === location.hash || how === "none") { shown = location.hash; return; }
    if (how === "push") history.pushState(null, "", h); else history.replaceState(null, "", h);
    shown = h;
  }
  var shown = null;
  function fromAddress() {
    if (location.hash === shown) return;
    shown = location.hash;
    var kind = "", name = "", page = 0, z = 0;
    location.hash.replace(/^#/, "").split("&").forEach(function (kv) {
      var at = kv.indexOf("=");
      if (at < 0) return;
      var k = kv.slice(0, at), v;
      try { v = decodeURIComponent(kv.slice(at + 1)); } catch (e) { return; }
      if (k === "net" || k === "part" || k === "pin" || k === "finding" || k === "text") { kind = k; name = v; }
      else if (k === "page") page = parseInt(v, 10) || 0;
      else if (k === "z") z = parseFloat(v) || 0;
    });
    if (z > 0) setZoom(z);
    state = {kind: kind, name: name, page: kind ? page : 0};
    paint();
    if (kind) reveal();
    else if (page && byNumber.has(String(page))) { view.scrollTop = byNumber.get(String(page)).offsetTop - 8; view.scrollLeft = 0; }
    $("pageno").value = kind ? pickedPage() || current().getAttribute("data-page") : current().getAttribute("data-page");
  }
  window.addEventListener("popstate", fromAddress);
  window.addEventListener("hashchange", fromAddress);

  // --- clicks on the drawing and the lists ---
  function hitOnDrawing(ev) {
    var stack = document.elementsFromPoint(ev.clientX, ev.clientY), found = {};
    stack.forEach(function (e) {
      if (!e.closest || !view.contains(e)) return;
      var g;
      if (!found.finding && (g = e.closest(".pv-finding"))) found.finding = g;
      if (!found.pin && (g = e.closest(".pv-pin[data-member],.pv-nonet,.pv-start"))) found.pin = g;
      if (!found.conn && (g = e.closest(".pv-conn"))) found.conn = g;
      if (!found.line && (e.tagName === "path" || e.tagName === "line") && e.closest(".net")) found.line = e.closest(".net");
      if (!found.part && (g = e.closest(".pv-part[data-part]"))) found.part = g;
      if (!found.text && e.tagName === "text") found.text = e;
    });
    var page = function (e) { return +e.closest("section").getAttribute("data-page"); };
    if (found.finding) return ["finding", found.finding.getAttribute("data-index"), page(found.finding)];
    if (found.pin && found.pin.getAttribute("data-member")) return ["pin", found.pin.getAttribute("data-member"), page(found.pin)];
    if (found.line) return ["net", found.line.getAttribute("data-net"), page(found.line)];
    var near = nearestWire(ev);
    if (near && near.classList.contains("pv-pin") && near.getAttribute("data-member")) return ["pin", near.getAttribute("data-member"), page(near)];
    if (near) return ["net", near.closest(".net").getAttribute("data-net"), page(near)];
    if (found.conn && found.conn.getAttribute("data-carries")) return ["net", found.conn.getAttribute("data-carries"), page(found.conn)];
    if (found.part && found.part.getAttribute("data-part")) return ["part", found.part.getAttribute("data-part"), page(found.part)];
    if (found.text && !found.text.closest(".pv-part")) return ["text", found.text.textContent, page(found.text)];
    return null;
  }
  // The straight pieces of a net's wire path ("M1 2H5M1 2V7M1 2L5 7").
  function segments(d, each) {
    var re = /M(-?\d+) (-?\d+)(?:([HV])(-?\d+)|L(-?\d+) (-?\d+))/g, m;
    while ((m = re.exec(d || ""))) {
      var x = +m[1], y = +m[2];
      if (m[3] === "H") each(x, y, +m[4], y);
      else if (m[3] === "V") each(x, y, x, +m[4]);
      else each(x, y, +m[5], +m[6]);
    }
  }
  // The wire or pin nearest the pointer, within a few pixels (the lines are
  // thin; the drawing carries no wide hit paths of its own).
  function nearestWire(ev) {
    var sec = ev.target.closest && ev.target.closest("section.page"), svg = sec && sec.querySelector(".sheet svg");
    var m = svg && svg.getScreenCTM();
    if (!m) return null;
    if (!svg.pvLines) {
      svg.pvLines = [];
      svg.querySelectorAll(".net line").forEach(function (l) {
        svg.pvLines.push([+l.getAttribute("x1"), +l.getAttribute("y1"), +l.getAttribute("x2"), +l.getAttribute("y2"), l]);
      });
      svg.querySelectorAll(".net path:not(.pv-dot)").forEach(function (w) {
        segments(w.getAttribute("d"), function (x1, y1, x2, y2) { svg.pvLines.push([x1, y1, x2, y2, w]); });
      });
    }
    var p = new DOMPoint(ev.clientX, ev.clientY).matrixTransform(m.inverse());
    var best = null, limit = Math.max(3, 7 / (m.a || 1));
    svg.pvLines.forEach(function (l) {
      var dx = l[2] - l[0], dy = l[3] - l[1], len = dx * dx + dy * dy;
      var t = len ? Math.max(0, Math.min(1, ((p.x - l[0]) * dx + (p.y - l[1]) * dy) / len)) : 0;
      var d = Math.hypot(p.x - l[0] - t * dx, p.y - l[1] - t * dy);
      if (d < limit || (d === limit && best && l[4].classList.contains("pv-pin"))) { limit = d; best = l[4]; }
    });
    return best;
  }
  function activate(li) {
    if (li.hasAttribute("data-net")) pick("net", li.getAttribute("data-net"));
    else if (li.hasAttribute("data-part")) pick("part", li.getAttribute("data-part"));
    else if (li.hasAttribute("data-member")) {
      var m = li.getAttribute("data-member");
      if (pinNet.has(m) && m.indexOf("-") > 0) pick("pin", m); else if (pinNet.has(m)) pick("net", pinNet.get(m)); else pick("pin", m);
    } else if (li.hasAttribute("data-finding")) pick("finding", li.getAttribute("data-finding"));
    else if (li.hasAttribute("data-kind")) pick(li.getAttribute("data-kind"), li.getAttribute("data-name"), +li.getAttribute("data-at") || 0);
    else if (li.hasAttribute("data-goto")) goPage(+li.getAttribute("data-goto"), true);
  }
  view.addEventListener("click", function (ev) {
    if (dragged) { dragged = false; return; }
    var hit = hitOnDrawing(ev);
    if (hit) {
      if (hit[0] === "net" || hit[0] === "part") pick(hit[0], hit[1], hit[2], "quiet");
      else pick(hit[0], hit[1], hit[2], "quiet");
    } else clearPick();
  });
  $("side").addEventListener("click", function (ev) {
    var li = ev.target.closest && ev.target.closest("li");
    if (li && li.closest("ul")) { rove(li.closest("ul"), li); activate(li); }
  });
  $("clear").addEventListener("click", clearPick);

  // Lists: one tab stop each, arrows move, Enter or Space picks.
  function rove(list, item) {
    var items = list.children;
    if (!items.length) return;
    item = item || list.querySelector('li[tabindex="0"]') || items[0];
    var old = list.querySelector('li[tabindex="0"]');
    if (old && old !== item) old.tabIndex = -1;
    item.tabIndex = 0;
  }
  document.querySelectorAll('#side ul[role="listbox"]').forEach(function (list) {
    rove(list);
    list.addEventListener("keydown", function (ev) {
      var li = ev.target.closest("li");
      if (!li) return;
      var next = null;
      if (ev.key === "ArrowDown") next = li.nextElementSibling;
      else if (ev.key === "ArrowUp") next = li.previousElementSibling;
      else if (ev.key === "Home") next = list.firstElementChild;
      else if (ev.key === "End") next = list.lastElementChild;
      else if (ev.key === "Enter" || ev.key === " ") { ev.preventDefault(); activate(li); return; }
      else return;
      ev.preventDefault();
      if (next) { rove(list, next); next.focus(); }
    });
  });

  // --- search: nets, parts, pins and texts, after a short pause ---
  var index = null;
  function buildIndex() {
    index = [];
    nets.forEach(function (n, name) { index.push(["net", name, name, 0]); });
    parts.forEach(function (p, name) {
      index.push(["part", name, name + " " + p.type, 0]);
      p.pins.forEach(function (q) { index.push(["pin", q[0], q[0] + (q[2] ? " " + q[2] : ""), q[1]]); });
    });
    raw.texts.forEach(function (t) { index.push(["text", t[0], t[0], t[1]]); });
    index.forEach(function (e) { e.push(e[2].toLowerCase()); });
  }
  var search = $("search");
  function runSearch() {
    var q = search.value.trim().toLowerCase(), list = $("results");
    list.textContent = "";
    if (!q) { $("result-count").textContent = ""; return; }
    if (!index) buildIndex();
    var exact = [], starts = [], within = [], count = 0;
    for (var i = 0; i < index.length; ++i) {
      var e = index[i], at = e[4].indexOf(q);
      if (at < 0) continue;
      ++count;
      (e[1].toLowerCase() === q ? exact : at === 0 ? starts : within).push(e);
    }
    var shownHits = exact.concat(starts, within).slice(0, 100), frag = document.createDocumentFragment();
    shownHits.forEach(function (e) {
      var li = document.createElement("li"), b = document.createElement("b");
      li.setAttribute("role", "option");
      li.tabIndex = -1;
      li.setAttribute("data-kind", e[0]);
      li.setAttribute("data-name", e[1]);
      if (e[3]) li.setAttribute("data-at", e[3]);
      b.textContent = e[0];
      li.appendChild(b);
      li.appendChild(document.createTextNode(e[2] + (e[3] ? "  (page " + e[3] + ")" : "")));
      frag.appendChild(li);
    });
    list.appendChild(frag);
    rove(list);
    $("result-count").textContent = count ? count + (count === 1 ? " match" : " matches") + (count > shownHits.length ? ", first " + shownHits.length + " shown" : "") : "no match";
  }
  search.addEventListener("input", function () {
    $("results").textContent = "";
    later(runSearch, 180);
  });
  search.addEventListener("keydown", function (ev) {
    if (ev.key === "Enter") {
      runSearch();
      var first = $("results").firstElementChild;
      if (first) activate(first);
    } else if (ev.key === "ArrowDown") {
      var f = $("results").firstElementChild;
      if (f) { ev.preventDefault(); f.focus(); }
    }
  });

  // --- pages ---
  function goPage(n, push) {
    var s = byNumber.get(String(n));
    if (!s) return;
    view.scrollTop = s.offsetTop - 8;
    $("pageno").value = n;
    if (state.kind && push) state = {kind: "", name: "", page: 0}, paint();
    writeAddress(push ? "push" : "replace");
  }
  function step(d) {
    var i = sections.indexOf(current()) + d;
    if (i >= 0 && i < sections.length) goPage(sections[i].getAttribute("data-page"), false);
  }
  $("pagecount").textContent = " of " + sections.length;
  $("pageno").max = sections.length ? sections[sections.length - 1].getAttribute("data-page") : 1;
  $("pageno").addEventListener("change", function () { goPage(+$("pageno").value, true); });
  view.addEventListener("scroll", function () {
    later(function () {
      var c = current();
      if (c) $("pageno").value = c.getAttribute("data-page");
      if (!state.kind) writeAddress("replace");
    }, 150);
  });
  var help = $("help");
  function toggleHelp(open) {
    help.hidden = !open;
    if (open) $("help-close").focus(); else view.focus();
  }
  $("help-close").addEventListener("click", function () { toggleHelp(false); });
  $("bar").addEventListener("click", function (ev) {
    var b = ev.target.closest && ev.target.closest("button");
    if (!b) return;
    var act = b.getAttribute("data-act");
    if (act === "prev") step(-1);
    else if (act === "next") step(1);
    else if (act === "in") setZoom(zoom * 1.25);
    else if (act === "out") setZoom(zoom / 1.25);
    else if (act === "page") fitPage();
    else if (act === "width") fitWidth();
    else if (act === "sel") reveal(true);
    else if (act === "help") toggleHelp(help.hidden);
    else if (act === "theme") setTheme(!body.classList.contains("dark"));
  });
  document.addEventListener("keydown", function (ev) {
    var typing = /^(INPUT|TEXTAREA|SELECT)$/.test(ev.target.tagName);
    if (ev.key === "Escape") {
      if (!help.hidden) { toggleHelp(false); return; }
      if (typing && search.value) { search.value = ""; runSearch(); return; }
      clearPick();
      return;
    }
    if (typing || ev.ctrlKey || ev.metaKey || ev.altKey) return;
    var k = ev.key, handled = true;
    if (k === "+" || k === "=") setZoom(zoom * 1.25);
    else if (k === "-" || k === "_") setZoom(zoom / 1.25);
    else if (k === "0") fitPage();
    else if (k === "w" || k === "W") fitWidth();
    else if (k === "s" || k === "S") reveal(true);
    else if (k === "n" || k === "N" || (k === "PageDown" && ev.target === view)) step(1);
    else if (k === "p" || k === "P" || (k === "PageUp" && ev.target === view)) step(-1);
    else if (k === "/") search.focus();
    else if (k === "?") toggleHelp(help.hidden);
    else if (k === "d" || k === "D") setTheme(!body.classList.contains("dark"));
    else handled = false;
    if (handled) ev.preventDefault();
  });

  // Dark paper as the system asks, until the button or D says otherwise.
  function setTheme(dark) {
    body.classList.toggle("dark", dark);
    var button = document.querySelector('#bar [data-act="theme"]');
    if (button) button.setAttribute("aria-pressed", dark ? "true" : "false");
    drawn.forEach(function (i) { if (sections[+i]) inkParts(sections[+i]); });
  }
  var scheme = window.matchMedia ? window.matchMedia("(prefers-color-scheme: dark)") : null;
  setTheme(!!(scheme && scheme.matches));
  if (scheme && scheme.addEventListener) scheme.addEventListener("change", function (ev) { setTheme(ev.matches); });

  // Printing: every page drawn, one to a sheet of paper (the drawings are
  // inflated while the viewer is idle, so they are at hand by then).
  window.addEventListener("beforeprint", function () { sections.forEach(draw); });
  var idle = window.requestIdleCallback || function (f) { return setTimeout(f, 50); };
  var allUnpacked = new Promise(function (done) {
    var k = 0;
    (function next() {
      if (k >= sections.length) { done(); return; }
      unpack(sections[k++].getAttribute("data-index")).then(function () { idle(next); }, function () { idle(next); });
    })();
  });

  // --- page thumbnails in the page list ---
  // Drawn on a small canvas from the page's drawing text (wires in their
  // nets' colours, parts as their drawings' boxes), once, while the viewer
  // is idle, when the page's row comes into view.
  var THUMB_W = 96, THUMB_H = 72, thumbs = new Map(), thumbsWanted = [];
  function paintThumb(canvas, text) {
    var vb = /viewBox="(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)"/.exec(text);
    if (!vb) return;
    var ratio = window.devicePixelRatio || 1, x0 = +vb[1], y0 = +vb[2], w = +vb[3], h = +vb[4];
    canvas.width = Math.round(THUMB_W * ratio);
    canvas.height = Math.round(THUMB_H * ratio);
    var c = canvas.getContext("2d"), k = Math.min(canvas.width / w, canvas.height / h);
    c.fillStyle = "#fff";
    c.fillRect(0, 0, canvas.width, canvas.height);
    c.setTransform(k, 0, 0, k, (canvas.width - w * k) / 2 - x0 * k, (canvas.height - h * k) / 2 - y0 * k);
    c.lineWidth = 1.5 / k;
    c.fillStyle = "#c9ced6";
    var grey = "#8a909a", m;
    var re = /<g class="net"[^>]*? stroke="(#[0-9a-f]{6})"|<g class="(pv-nonets)"|<line x1="(-?\d+)" y1="(-?\d+)" x2="(-?\d+)" y2="(-?\d+)"|<use href="#(pvs\d+)" x="(-?\d+)" y="(-?\d+)"|<path (?:class="pv-(?:wire|pin)" )?d="([^"]*)"/g;
    var wire = function (x1, y1, x2, y2) { c.moveTo(x1, y1); c.lineTo(x2, y2); };
    c.strokeStyle = grey;
    c.beginPath();
    while ((m = re.exec(text))) {
      if (m[1] || m[2]) {
        c.stroke();
        c.beginPath();
        c.strokeStyle = m[1] || grey;
      } else if (m[3] !== undefined) {
        wire(+m[3], +m[4], +m[5], +m[6]);
      } else if (m[10] !== undefined) {
        segments(m[10], wire);
      } else {
        var b = symbol(m[7]);
        if (b) c.fillRect(+m[8] + b.l + 4, +m[9] + b.t + 4, b.w - 8, b.h - 8);
      }
    }
    c.stroke();
  }
  function thumbnail(li) {
    var section = byNumber.get(li.getAttribute("data-goto")), canvas = li.querySelector("canvas.thumb");
    var i = section && section.getAttribute("data-index");
    if (!canvas || !$("svg-" + i)) return Promise.resolve();
    if (!thumbs.has(i))
      thumbs.set(i, unpack(i).then(function (text) { if (text) paintThumb(canvas, text); }));
    return thumbs.get(i);
  }
  var thumbsDone = Promise.resolve();
  function nextThumbs() {
    if (!thumbsWanted.length) return;
    var li = thumbsWanted.shift();
    thumbsDone = Promise.all([thumbsDone, thumbnail(li)]);
    idle(nextThumbs);
  }
  var rows = document.querySelectorAll("#pages li[data-goto]");
  rows.forEach(function (li) {
    var s = byNumber.get(li.getAttribute("data-goto"));
    if (!s || !$("svg-" + s.getAttribute("data-index"))) return;
    var canvas = document.createElement("canvas");
    canvas.className = "thumb";
    canvas.width = THUMB_W;
    canvas.height = THUMB_H;
    canvas.setAttribute("aria-hidden", "true");
    li.insertBefore(canvas, li.firstChild);
  });
  var rowObserver = new IntersectionObserver(function (entries) {
    var had = thumbsWanted.length;
    entries.forEach(function (e) { if (e.isIntersecting && thumbsWanted.indexOf(e.target) < 0) thumbsWanted.push(e.target); });
    if (!had && thumbsWanted.length) idle(nextThumbs);
  }, {root: $("pages"), rootMargin: "200px"});
  rows.forEach(function (li) { if (li.querySelector("canvas.thumb")) rowObserver.observe(li); });

  // The search index made while the viewer is idle, not on the first key.
  idle(function () { if (!index) buildIndex(); });
  if ("scrollRestoration" in history) history.scrollRestoration = "manual";
  setZoom(room().w / maxWidth());
  fromAddress();
  window.pavoViewer = {ready: true, startMs: started, initMs: performance.now() - started, zoom: function () { return zoom; }, state: function () { return state; }, drawn: function () { return drawn.size; },
    // Resolves once the pages asked for are drawn and the view is on them.
    settled: function () { return Promise.all(Array.from(busy)).then(function () { return busy.size ? window.pavoViewer.settled() : null; }); },
    unpacked: function () { return allUnpacked; },
    // Resolves once the thumbnails of the page rows in view are drawn.
    thumbnails: function () {
      return new Promise(function (done) {
        (function wait() { if (thumbsWanted.length) setTimeout(wait, 20); else thumbsDone.then(done); })();
      });
    }};
})();
)JS";
}

}  // namespace pavo::svg
