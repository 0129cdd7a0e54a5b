#include "export/viewer_assets.h"

namespace pavo::picture {

const char* viewer_css() {
    return R"(
*{box-sizing:border-box}
body{margin:0;font:14px/1.4 "DejaVu Sans",Arial,sans-serif;color:#222;background:#eef0f3;display:flex;height:100vh}
#side{width:300px;flex:none;overflow:auto;background:#fff;border-right:1px solid #ccd;padding:12px}
#side h1{font-size:18px;margin:0 0 2px}
#side h2{font-size:13px;text-transform:uppercase;letter-spacing:.05em;color:#556;margin:14px 0 4px}
#side .meta{color:#667;font-size:12px;margin:0 0 8px}
#search{width:100%;padding:6px 8px;font-size:14px;border:1px solid #aab;border-radius:4px}
#side ul{list-style:none;margin:0;padding:0}
#side li{padding:2px 6px;border-radius:3px;cursor:pointer;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
#side li:hover{background:#eef2ff}
#side li.hl{background:#dde6ff;font-weight:bold}
#side li small{color:#778;font-weight:normal}
.sw{display:inline-block;width:10px;height:10px;border-radius:2px;margin-right:6px;vertical-align:middle}
#members li{cursor:default}
#selected{font-weight:bold;min-height:1.4em}
main{flex:1;overflow:auto;padding:16px}
.page{background:#fff;border:1px solid #ccd;border-radius:4px;margin:0 0 16px;padding:8px}
.page h2{font-size:14px;margin:0 0 6px;color:#445}
.page svg{width:100%;height:auto;display:block}
.net{cursor:pointer}
body.picking .net:not(.hl){opacity:.22}
body.picking .pv-parts{opacity:.55}
.net.hl line,.net.hl polyline{stroke-width:4}
.net.hl .pv-pin{stroke-width:5}
.pv-part.hl .pv-ink{stroke:#0057d9;stroke-width:2}
.pv-finding.flash polygon{stroke:#000;stroke-width:2}
.err{color:#c00}
)";
}

const char* viewer_script() {
    return R"JS(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("pv-data").textContent);
  var body = document.body;
  function all(sel) { return Array.prototype.slice.call(document.querySelectorAll(sel)); }
  function clear() {
    all(".hl").forEach(function (e) { e.classList.remove("hl"); });
    body.classList.remove("picking");
  }
  function showMembers(title, items) {
    document.getElementById("selected").textContent = title;
    var list = document.getElementById("members");
    list.textContent = "";
    items.forEach(function (m) {
      var li = document.createElement("li");
      li.textContent = m[0] + (m[2] ? " \u2192 " + m[2] : "") + (m[1] ? "  (page " + m[1] + ")" : "");
      li.setAttribute("data-member", m[0]);
      list.appendChild(li);
    });
  }
  function pickNet(name, write) {
    clear();
    var net = data.nets[name];
    if (!net) { showMembers("", []); return; }
    body.classList.add("picking");
    all("[data-net]").forEach(function (e) {
      if (e.getAttribute("data-net") === name) e.classList.add("hl");
    });
    showMembers(name, net.members);
    if (write) history.replaceState(null, "", "#net=" + encodeURIComponent(name));
    var first = document.querySelector("svg [data-net].hl");
    if (first && write) first.closest(".page").scrollIntoView({block: "nearest"});
  }
  function pickPart(name) {
    clear();
    all("[data-part]").forEach(function (e) {
      if (e.getAttribute("data-part") === name) e.classList.add("hl");
    });
    showMembers(name, data.parts[name] || []);
    var first = document.querySelector("svg [data-part].hl");
    if (first) first.closest(".page").scrollIntoView({block: "nearest"});
  }
  function fromAddress() {
    var m = /^#net=(.*)$/.exec(location.hash);
    if (!m) return;
    var name;
    try { name = decodeURIComponent(m[1]); } catch (e) { return; }
    pickNet(name, false);
  }
  document.addEventListener("click", function (ev) {
    var t = ev.target;
    var net = t.closest && t.closest("[data-net]");
    if (net) { pickNet(net.getAttribute("data-net"), true); return; }
    var part = t.closest && t.closest("li[data-part]");
    if (part) { pickPart(part.getAttribute("data-part")); return; }
    var finding = t.closest && t.closest("li[data-finding]");
    if (finding) {
      var marker = document.querySelector(
          '.pv-finding[data-index="' + finding.getAttribute("data-finding") + '"]');
      all(".flash").forEach(function (e) { e.classList.remove("flash"); });
      if (marker) { marker.classList.add("flash"); marker.closest(".page").scrollIntoView(); }
    }
  });
  var search = document.getElementById("search");
  search.addEventListener("input", function () {
    var q = search.value.toLowerCase();
    all("#nets li, #parts li").forEach(function (li) {
      li.style.display = li.textContent.toLowerCase().indexOf(q) >= 0 ? "" : "none";
    });
  });
  search.addEventListener("keydown", function (ev) {
    if (ev.key !== "Enter") return;
    var first = all("#nets li").filter(function (li) { return li.style.display !== "none"; })[0];
    if (first) pickNet(first.getAttribute("data-net"), true);
  });
  window.addEventListener("hashchange", fromAddress);
  fromAddress();
})();
)JS";
}

}  // namespace pavo::picture
