/*
 * Holds the style sheet and script that the HTML report embeds, as two raw string constants. The
 * style sheet lays out the facts, the charts and two sortable, scrolling tables. Under print it
 * drops the controls and the scrolling, so every row shows. The script reads the JSON in the
 * element kestrel-data and draws, as SVG, a Tm histogram, a probes-per-gene histogram and the
 * probe positions of one chosen gene. It also builds a gene table and a probe table that filter,
 * sort and page in the browser. Choosing a row in either table highlights its gene and redraws
 * that gene's positions.
 */
#include "report/html_page.h"

namespace kestrel {

// clang-format off
const char kHtmlPageStyle[] = R"css(
body { font: 14px/1.4 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: #222; margin: 0 auto; max-width: 1200px; padding: 0 16px 32px; }
h1 { font-size: 22px; margin: 20px 0 4px; }
h2 { font-size: 17px; margin: 24px 0 8px; border-bottom: 1px solid #ccd; padding-bottom: 2px; }
code, .seq, .sha { font-family: ui-monospace, "DejaVu Sans Mono", Consolas, monospace; font-size: 12px; }
.sha { word-break: break-all; }
table { border-collapse: collapse; }
table.facts th { text-align: left; font-weight: 600; padding: 2px 16px 2px 0; vertical-align: top; }
table.facts td { padding: 2px 0; }
.columns { display: flex; flex-wrap: wrap; gap: 8px 48px; }
.options { display: grid; grid-template-columns: repeat(auto-fill, minmax(240px, 1fr)); gap: 0 32px; margin: 0; }
.options div { display: flex; justify-content: space-between; border-bottom: 1px dotted #dde; }
.options dt, .options dd { margin: 0; font-family: ui-monospace, "DejaVu Sans Mono", Consolas, monospace; font-size: 12px; }
.warnings li { color: #8a4b00; }
.charts { display: grid; grid-template-columns: repeat(auto-fit, minmax(420px, 1fr)); gap: 16px; }
figure { margin: 0; border: 1px solid #dde; border-radius: 4px; padding: 8px; break-inside: avoid; }
figcaption { font-weight: 600; margin-bottom: 4px; }
.chart svg { width: 100%; height: auto; display: block; }
.chart text { font-size: 11px; fill: #333; }
.chart text.title { font-size: 12px; }
.chart .axis { stroke: #777; stroke-width: 1; }
.chart .bar { fill: #4a6eb4; }
.chart .window { fill: #ffc850; fill-opacity: 0.45; }
.chart .gene { fill: #999; }
.chart .probe { fill: #c83c32; }
.controls { margin: 4px 0 6px; display: flex; gap: 16px; align-items: center; flex-wrap: wrap; }
.controls input[type=search] { width: 240px; padding: 3px 6px; }
.scroll { max-height: 70vh; overflow: auto; border: 1px solid #dde; }
table.rows { width: 100%; font-size: 13px; }
table.rows th { position: sticky; top: 0; background: #eef0f6; cursor: pointer; user-select: none; padding: 4px 6px; text-align: left; vertical-align: bottom; }
table.rows th.num, table.rows td.num { text-align: right; }
table.rows th[aria-sort=ascending]::after { content: " \25B2"; }
table.rows th[aria-sort=descending]::after { content: " \25BC"; }
table.rows td { padding: 2px 6px; border-top: 1px solid #eee; white-space: nowrap; }
table.rows td.seq { white-space: normal; overflow-wrap: anywhere; }
table.rows tbody tr:hover { background: #f4f6fb; cursor: pointer; }
table.rows tr.chosen { background: #fde9c8; }
.pager { margin-top: 6px; }
.pager button { margin-right: 6px; }
@media print {
  body { max-width: none; font-size: 10pt; }
  .controls, .pager, noscript { display: none; }
  .scroll { max-height: none; overflow: visible; border: none; }
  table.rows { font-size: 7pt; }
  table.rows th { position: static; }
  table.rows th, table.rows td { padding: 1px 3px; }
  table.rows th { white-space: normal; overflow-wrap: anywhere; }
  table.rows td.seq { font-size: 7pt; }
  .charts { grid-template-columns: 1fr 1fr; }
  h2 { break-after: avoid; }
  tr { break-inside: avoid; }
}
)css";

// Gene rows are [name, length, windows, probes, last step, step counts…]. A last step of 0 shows
// nothing, a negative one data.noWindows, and k the name of data.steps[k-1]. Probes come
// column-wise in P: P[0] is the gene row, P[1] the start, and P[9] all sequences joined,
// data.probeLength letters each. Sorts break ties on row index, so equal keys keep table order.
// Probe counts are binned so there are at most about 50 bars: a most of 120 gives width 3.
// data-ready records the rounded performance.now() once drawing ends.
const char kHtmlPageScript[] = R"js(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("kestrel-data").textContent);
  var SVGNS = "http://www.w3.org/2000/svg";
  var PAGE_ROWS = 200;
  var W = 640, H = 240, LEFT = 56, RIGHT = 16, TOP = 12, BOTTOM = 44;

  function byId(id) { return document.getElementById(id); }

  function svg(parent, tag, attrs, text) {
    var e = document.createElementNS(SVGNS, tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    parent.appendChild(e);
    return e;
  }

  // A round step that cuts span into about n parts.
  function niceStep(span, n) {
    var raw = Math.max(span, 1e-9) / n, p = Math.pow(10, Math.floor(Math.log10(raw))), m = raw / p;
    return (m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10) * p;
  }

  function label(t) { return String(Math.round(t * 100) / 100); }

  // An empty plot with its axes: x from x0 to x1 (ticks on whole numbers when whole), y from 0 to
  // yMax (no y axis when yTitle is null). The plot starts right of the widest y label, and the
  // y title left of it.
  function frame(box, x0, x1, yMax, xTitle, yTitle, whole) {
    box.textContent = "";
    var s = svg(box, "svg", { viewBox: "0 0 " + W + " " + H, role: "img" });
    var left = LEFT, widest = 0, yLabels = [];
    if (yTitle !== null) {
      var ys = Math.max(1, niceStep(yMax, 4));
      for (var v = 0; v <= yMax + 1e-9; v += ys) yLabels.push([v, svg(s, "text", { "text-anchor": "end" }, label(v))]);
      yLabels.forEach(function (l) { widest = Math.max(widest, l[1].getComputedTextLength()); });
      left = Math.max(LEFT, Math.ceil(widest) + 28);
    }
    var f = {
      svg: s,
      x: function (x) { return left + (x - x0) / (x1 - x0) * (W - left - RIGHT); },
      y: function (y) { return H - BOTTOM - y / yMax * (H - TOP - BOTTOM); }
    };
    svg(s, "line", { x1: left, x2: W - RIGHT, y1: H - BOTTOM, y2: H - BOTTOM, "class": "axis" });
    var xs = niceStep(x1 - x0, 8);
    if (whole) xs = Math.max(1, xs);
    for (var t = Math.ceil(x0 / xs) * xs; t <= x1 + 1e-9; t += xs) {
      svg(s, "line", { x1: f.x(t), x2: f.x(t), y1: H - BOTTOM, y2: H - BOTTOM + 4, "class": "axis" });
      svg(s, "text", { x: f.x(t), y: H - BOTTOM + 16, "text-anchor": "middle" }, label(t));
    }
    svg(s, "text", { x: (left + W - RIGHT) / 2, y: H - 6, "text-anchor": "middle", "class": "title" }, xTitle);
    if (yTitle === null) return f;
    svg(s, "line", { x1: left, x2: left, y1: TOP, y2: H - BOTTOM, "class": "axis" });
    yLabels.forEach(function (l) {
      svg(s, "line", { x1: left - 4, x2: left, y1: f.y(l[0]), y2: f.y(l[0]), "class": "axis" });
      l[1].setAttribute("x", left - 6);
      l[1].setAttribute("y", f.y(l[0]) + 4);
    });
    var titleX = left - Math.ceil(widest) - 14, middle = (TOP + H - BOTTOM) / 2;
    svg(s, "text", { x: titleX, y: middle, "text-anchor": "middle", "class": "title",
                     transform: "rotate(-90 " + titleX + " " + middle + ")" }, yTitle);
    return f;
  }

  // Bars of bins [from, to, count]; shade: an x range drawn behind them.
  function barChart(box, bins, xTitle, yTitle, shade, whole) {
    var most = 1;
    bins.forEach(function (b) { most = Math.max(most, b[2]); });
    var x0 = bins[0][0], x1 = bins[bins.length - 1][1];
    var f = frame(box, x0, x1, Math.ceil(most / niceStep(most, 4)) * niceStep(most, 4), xTitle, yTitle, whole);
    if (shade) {
      var a = f.x(Math.max(shade[0], x0)), b = f.x(Math.min(shade[1], x1));
      svg(f.svg, "rect", { x: a, width: Math.max(b - a, 1), y: TOP, height: H - TOP - BOTTOM, "class": "window" });
    }
    bins.forEach(function (bin) {
      if (bin[2] === 0) return;
      var left = f.x(bin[0]), right = f.x(bin[1]);
      var bar = svg(f.svg, "rect", { x: left, width: Math.max(right - left - 1, 1), y: f.y(bin[2]),
                                     height: f.y(0) - f.y(bin[2]), "class": "bar" });
      svg(bar, "title", {}, label(bin[0]) + " to " + label(bin[1]) + ": " + bin[2]);
    });
  }

  function drawTm() {
    var tm = data.tm;
    if (!tm.counts.length) { byId("tm-chart").textContent = "The search made no probe record."; return; }
    var bins = tm.counts.map(function (n, i) { return [tm.low + i, tm.low + i + 1, n]; });
    barChart(byId("tm-chart"), bins, "Tm (\u00b0C)", "Probes", [tm.from, tm.to]);
  }

  function drawProbesPerGene() {
    if (!data.genes.length) { byId("probes-chart").textContent = "The run had no target gene."; return; }
    // At least 0 to 4 probes along the bottom, so that a run without probes shows one narrow bar.
    var most = 4;
    data.genes.forEach(function (g) { most = Math.max(most, g[3]); });
    var width = Math.max(1, Math.ceil((most + 1) / 50)), bins = [];
    for (var k = 0; k <= most; k += width) bins.push([k - 0.5, k + width - 0.5, 0]);
    data.genes.forEach(function (g) { bins[Math.floor(g[3] / width)][2]++; });
    barChart(byId("probes-chart"), bins, "Probes of a gene", "Genes", null, true);
  }

  // The probe starts of each target gene, by gene row.
  // The probes come as columns in the report's order (see probeColumns below).
  var P = data.probes, probeRows = P[1].map(function (s, i) { return i; });
  var startsOf = data.genes.map(function () { return []; });
  probeRows.forEach(function (i) { startsOf[P[0][i]].push(P[1][i]); });

  // The gene as a grey bar, each selected probe as a segment above it; overlapping probes in lanes.
  function drawPositions(row) {
    var gene = data.genes[row], length = gene[1], L = data.probeLength;
    var starts = startsOf[row].slice().sort(function (a, b) { return a - b; });
    byId("position-caption").textContent = "Probe positions in " + gene[0] + " (" + length + " bases, " +
      starts.length + (starts.length === 1 ? " probe)" : " probes)");
    var laneEnds = [], lanes = starts.map(function (s) {
      var lane = 0;
      while (lane < laneEnds.length && laneEnds[lane] >= s) lane++;
      laneEnds[lane] = s + L - 1;
      return lane;
    });
    var f = frame(byId("position-chart"), 1, Math.max(length, 2), 1, "Position in the gene", null);
    var base = H - BOTTOM - 10, step = Math.min(14, (base - TOP) / Math.max(laneEnds.length, 1));
    svg(f.svg, "rect", { x: f.x(1), width: f.x(Math.max(length, 2)) - f.x(1), y: base, height: 8, "class": "gene" });
    starts.forEach(function (s, i) {
      var bar = svg(f.svg, "rect", { x: f.x(s), width: Math.max(f.x(s + L - 1) - f.x(s), 1), y: base - (lanes[i] + 1) * step,
                                     height: Math.max(step - 3, 2), "class": "bar probe" });
      svg(bar, "title", {}, s + " to " + (s + L - 1));
    });
  }

  // A table of rows drawn a page at a time, filtered by gene name and sorted by a click on a header.
  function Table(name, columns, rows, geneName, extraFilter) {
    var table = byId(name + "-table"), filter = byId(name + "-filter"), count = byId(name + "-count");
    var pager = byId(name + "-pager"), sortColumn = -1, descending = false, page = 0, view = [];
    var head = table.tHead.insertRow();
    var self = { chosen: -1, onChoose: null };
    columns.forEach(function (c, i) {
      var th = document.createElement("th");
      th.textContent = c.head;
      if (c.title) th.title = c.title;
      if (c.num) th.className = "num";
      th.addEventListener("click", function () {
        descending = sortColumn === i ? !descending : false;
        sortColumn = i;
        self.refresh();
      });
      th.tabIndex = 0;
      th.addEventListener("keydown", function (e) { if (e.key === "Enter") th.click(); });
      head.appendChild(th);
    });
    self.refresh = function () {
      var q = filter.value.trim().toLowerCase();
      view = [];
      for (var r = 0; r < rows.length; r++)
        if ((!q || geneName(rows[r]).toLowerCase().indexOf(q) >= 0) && (!extraFilter || extraFilter(rows[r]))) view.push(r);
      if (sortColumn >= 0) {
        var key = columns[sortColumn].key, dir = descending ? -1 : 1;
        view.sort(function (a, b) {
          var ka = key(rows[a]), kb = key(rows[b]);
          return ka < kb ? -dir : ka > kb ? dir : a - b;
        });
      }
      Array.prototype.forEach.call(head.cells, function (th, i) {
        th.setAttribute("aria-sort", i !== sortColumn ? "none" : descending ? "descending" : "ascending");
      });
      page = 0;
      self.render();
    };
    self.render = function () {
      var pages = Math.max(1, Math.ceil(view.length / PAGE_ROWS));
      page = Math.min(page, pages - 1);
      var body = document.createElement("tbody"), end = Math.min(view.length, (page + 1) * PAGE_ROWS);
      for (var i = page * PAGE_ROWS; i < end; i++) {
        var row = rows[view[i]], tr = body.insertRow();
        tr.dataset.row = view[i];
        if (view[i] === self.chosen) tr.className = "chosen";
        columns.forEach(function (c) {
          var td = tr.insertCell();
          td.textContent = c.text(row);
          if (c.cls) td.className = c.cls;
        });
      }
      table.replaceChild(body, table.tBodies[0]);
      count.textContent = view.length === rows.length ? rows.length + " rows" : view.length + " of " + rows.length + " rows";
      pager.textContent = "";
      if (pages === 1) return;
      [["Previous", page - 1], ["Next", page + 1]].forEach(function (b) {
        var button = document.createElement("button");
        button.textContent = b[0];
        button.disabled = b[1] < 0 || b[1] >= pages;
        button.addEventListener("click", function () { page = b[1]; self.render(); });
        pager.appendChild(button);
      });
      pager.appendChild(document.createTextNode(" page " + (page + 1) + " of " + pages));
    };
    table.addEventListener("click", function (e) {
      var tr = e.target.closest("tbody tr");
      if (tr && self.onChoose) self.onChoose(rows[Number(tr.dataset.row)], Number(tr.dataset.row));
    });
    filter.addEventListener("input", self.refresh);
    return self;
  }

  function numberColumn(head, index, digits, title) {
    return { head: head, title: title, num: true, cls: "num",
             key: function (r) { return r[index]; },
             text: digits === undefined ? function (r) { return String(r[index]); } : function (r) { return r[index].toFixed(digits); } };
  }

  function lastStep(g) { return g[4] === 0 ? "" : g[4] < 0 ? data.noWindows : data.steps[g[4] - 1][0]; }

  var geneColumns = [
    { head: "gene", key: function (g) { return g[0]; }, text: function (g) { return g[0]; } },
    numberColumn("length", 1), numberColumn("windows", 2), numberColumn("probes", 3),
    { head: "last candidates removed by", title: "the step that removed the last windows of a gene without probes",
      key: lastStep, text: lastStep }
  ].concat(data.steps.map(function (s, i) { return numberColumn(s[0], 5 + i, undefined, s[1]); }));

  // Column by column: the gene's row, start, none (the length is the probe length), similarity,
  // free energy, mismatch deviation, GC %, Tm, contiguous match, and the sequences as one string.
  var digits = [0, 0, 0, 2, 2, 0, 0, 2, 0];
  function probeGene(i) { return data.genes[P[0][i]][0]; }
  function sequence(i) { return P[9].substr(i * data.probeLength, data.probeLength); }
  var probeColumns = data.probeColumns.map(function (head, c) {
    if (c === 0) return { head: head, key: probeGene, text: probeGene };
    if (c === 2) return { head: head, num: true, cls: "num", key: function () { return 0; },
                          text: function () { return String(data.probeLength); } };
    if (c === 9) return { head: head, cls: "seq", key: sequence, text: sequence };
    return { head: head, num: true, cls: "num", key: function (i) { return P[c][i]; },
             text: function (i) { return P[c][i].toFixed(digits[c]); } };
  });

  var noProbes = byId("gene-no-probes");
  var genes = Table("gene", geneColumns, data.genes, function (g) { return g[0]; },
                    function (g) { return !noProbes.checked || g[3] === 0; });
  var probes = Table("probe", probeColumns, probeRows, probeGene, null);
  noProbes.addEventListener("change", genes.refresh);

  function choose(row) {
    genes.chosen = row;
    genes.render();
    drawPositions(row);
  }
  genes.onChoose = function (g, row) { choose(row); };
  probes.onChoose = function (i) { choose(P[0][i]); };

  drawTm();
  drawProbesPerGene();
  genes.refresh();
  probes.refresh();
  var first = data.genes.findIndex(function (g) { return g[3] > 0; });
  if (data.genes.length) choose(first >= 0 ? first : 0);
  else byId("position-chart").textContent = "The run had no target gene.";
  document.documentElement.setAttribute("data-ready", String(Math.round(performance.now())));
})();
)js";
// clang-format on

}  // namespace kestrel
