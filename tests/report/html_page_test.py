#!/usr/bin/env python3
"""The HTML report of kestrel-design, parsed strictly and then opened in headless Chromium.

Usage:  python3 tests/report/html_page_test.py KESTREL_DESIGN

Designs the example genes, two of them renamed to text that HTML and script data must escape,
then checks the page as written (well-formed, its JSON the gene summary's rows) and as rendered:
one table row per target gene, named as written; chart bars that add up to the genes and to the
search's records; the filters narrow the rows; sorting, choosing a gene; no script error. Then the
layout: the probe table whole in a 1,400-pixel window, y axis titles clear of six-digit labels,
and the probes-per-gene chart of a run that kept no probe.
"""
import csv
import html.parser
import io
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from chromium_page import Chromium  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RENAMED = {"dupB2": "</script><b>x", "kesC": "a&b\"c'<!--\u2028"}
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class StrictParser(html.parser.HTMLParser):
    """Every element closed in order, ids unique; keeps the text of each script element."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.ids, self.scripts = [], [], set(), []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            if attrs["id"] in self.ids:
                self.errors.append(f"id {attrs['id']} twice")
            self.ids.add(attrs["id"])
        if tag == "script":
            self.scripts.append([attrs.get("type"), ""])
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.errors.append(f"<{tag}/>")

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f"</{tag}> closes {self.stack[-1:]}")
        else:
            self.stack.pop()

    def handle_data(self, data):
        if self.stack and self.stack[-1] == "script":
            self.scripts[-1][1] += data


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def design(binary, work):
    """The example genes with RENAMED applied; returns the page, gene summary rows and record count."""
    with open(os.path.join(SOURCE, "examples", "genes.fa"), encoding="utf-8") as f:
        text = f.read()
    for old, new in RENAMED.items():
        text = text.replace(">" + old + " ", ">" + new + " ")
    genes = os.path.join(work, "genes.fa")
    with open(genes, "w", encoding="utf-8") as f:
        f.write(text)
    paths = {name: os.path.join(work, name) for name in ("page.html", "summary.tsv", "records.tsv")}
    subprocess.run([binary, "--quiet", "--html", paths["page.html"], "--gene-summary", paths["summary.tsv"],
                    "--candidates", paths["records.tsv"], genes], check=True)
    with open(paths["summary.tsv"], encoding="utf-8", newline="") as f:
        summary = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    with open(paths["records.tsv"], encoding="utf-8") as f:
        records = sum(1 for _ in f) - 1
    return paths["page.html"], summary, records


def check_source(page, summary):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    parser = StrictParser()
    parser.feed(text)
    parser.close()
    check(text.startswith("<!DOCTYPE html>"), "no doctype")
    check(not parser.errors and not parser.stack, f"not well-formed: {parser.errors} open {parser.stack}")
    data = [body for kind, body in parser.scripts if kind == "application/json"]
    check(len(data) == 1 and len(parser.scripts) == 2, f"scripts: {[kind for kind, _ in parser.scripts]}")
    rows = json.loads(data[0])["genes"]
    steps = list(summary[0].keys())[3:-1]
    expected = [[r["gene"], int(r["length"]), int(r["windows"]), int(r["selected"])] + [int(r[s]) for s in steps]
                for r in summary]
    check([row[:4] + row[5:] for row in rows] == expected, "the page's gene rows differ from the gene summary")
    for name in RENAMED.values():
        check(name in [r["gene"] for r in summary], f"{name!r} is not a target gene")


def rows(browser, table, column=None):
    cells = browser.evaluate(f"Array.from(document.querySelectorAll('#{table}-table tbody tr'),"
                             " tr => Array.from(tr.cells, td => td.textContent))")
    return cells if column is None else [r[column] for r in cells]


def type_filter(browser, table, text):
    browser.evaluate(f"(() => {{ const f = document.getElementById('{table}-filter'); f.value = {json.dumps(text)};"
                     " f.dispatchEvent(new Event('input')); })()")


def bar_total(browser, chart):
    """The counts of a chart's bars, read from their tool tips ("70 to 71: 12")."""
    return browser.evaluate(f"Array.from(document.querySelectorAll('#{chart} rect.bar title'),"
                            " t => Number(t.textContent.split(': ')[1])).reduce((a, b) => a + b, 0)")


def check_rendered(page, summary, records):
    names = [r["gene"] for r in summary]
    selected = {r["gene"]: int(r["selected"]) for r in summary}
    with Chromium() as browser:
        browser.open(page)
        check(rows(browser, "gene", 0) == names, f"gene rows {rows(browser, 'gene', 0)} are not {names}")
        check(browser.evaluate("document.querySelectorAll('b, [src], [href], link').length") == 0,
              "the page holds an injected element or refers to another resource")
        check(bar_total(browser, "probes-chart") == len(names), "the probes-per-gene bars do not add up to the genes")
        check(bar_total(browser, "tm-chart") == records, "the Tm bars do not add up to the search's records")
        check(browser.evaluate("document.querySelectorAll('#tm-chart rect.window').length") == 1, "no kept Tm window")
        first = next(n for n in names if selected[n] > 0)
        check(browser.evaluate("document.querySelectorAll('#position-chart rect.probe').length") == selected[first],
              f"the position chart does not show the {selected[first]} probes of {first}")

        hostile = RENAMED["dupB2"]
        type_filter(browser, "gene", hostile[:9])
        check(rows(browser, "gene", 0) == [hostile], f"filtered gene rows: {rows(browser, 'gene', 0)}")
        type_filter(browser, "gene", "FAM")
        check(rows(browser, "gene", 0) == [n for n in names if "fam" in n.lower()], "the filter ignores case")
        type_filter(browser, "gene", "")
        browser.evaluate("document.getElementById('gene-no-probes').click()")
        check(rows(browser, "gene", 0) == [n for n in names if selected[n] == 0], "genes without probes")
        browser.evaluate("document.getElementById('gene-no-probes').click()")

        probes_header = "document.querySelector('#gene-table thead th:nth-child(4)').click()"
        browser.evaluate(probes_header)
        counts = [int(c) for c in rows(browser, "gene", 3)]
        check(counts == sorted(counts), f"not sorted up: {counts}")
        browser.evaluate(probes_header)
        counts = [int(c) for c in rows(browser, "gene", 3)]
        check(counts == sorted(counts, reverse=True), f"not sorted down: {counts}")

        check(len(rows(browser, "probe")) == min(200, sum(selected.values())), "probe rows")
        chosen = RENAMED["kesC"] if selected[RENAMED["kesC"]] else first
        type_filter(browser, "probe", chosen)
        check(rows(browser, "probe", 0) == [chosen] * selected[chosen], f"probe rows of {chosen!r}")
        browser.evaluate("document.querySelector('#probe-table tbody tr').click()")
        caption = browser.evaluate("document.getElementById('position-caption').textContent")
        check(caption.startswith("Probe positions in " + chosen + " ("), f"caption {caption!r}")
        check(browser.evaluate("document.querySelectorAll('#position-chart rect.probe').length") == selected[chosen],
              "the chosen gene's probes")
        check(not browser.errors, f"script errors: {browser.errors}")


def check_layout(page):
    """In a 1,400-pixel window every probe column shows whole, the Sequence column last."""
    with Chromium(width=1400) as browser:
        browser.open(page)
        box = browser.evaluate("(() => { const s = document.querySelector('#probe-table').closest('.scroll');"
                               " const r = s.getBoundingClientRect(); return [s.scrollWidth, s.clientWidth, r.right]; })()")
        check(box[0] <= box[1], f"the probe table is {box[0]} pixels wide in a box of {box[1]}")
        right = browser.evaluate("document.querySelector('#probe-table tbody tr td.seq').getBoundingClientRect().right")
        check(right <= box[2], f"the Sequence column ends at {right}, its box at {box[2]}")


def with_tm_counts_times(page, factor, path):
    """A copy of the page whose Tm histogram counts are factor times the run's (a far larger run's counts)."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    head, rest = text.split('"counts":[', 1)
    counts, tail = rest.split("]", 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + '"counts":[' + ",".join(str(int(n) * factor) for n in counts.split(",")) + "]" + tail)
    return path


def check_axis_titles(page):
    """The y axis title of each bar chart stands clear of the tick labels, six-digit ones too."""
    with Chromium() as browser:
        browser.open(page)
        for chart in ("tm-chart", "probes-chart"):
            boxes = browser.evaluate(
                f"(() => {{ const s = document.querySelector('#{chart} svg'); const box = e => e.getBoundingClientRect();"
                " return [box(s.querySelector('text.title[transform]')).right,"
                " Math.min(...Array.from(s.querySelectorAll('text[text-anchor=end]'), e => box(e).left)),"
                " Math.max(...Array.from(s.querySelectorAll('text[text-anchor=end]'), e => e.textContent.length))]; })()")
            check(boxes[0] < boxes[1], f"{chart}: the y title ends at {boxes[0]}, the labels of up to {boxes[2]}"
                                       f" digits begin at {boxes[1]}")


def check_no_probes(binary, work):
    """A run that kept no probe: whole numbers along the probes-per-gene axis, one narrow bar at 0."""
    genes = os.path.join(SOURCE, "examples", "genes.fa")
    page = os.path.join(work, "none.html")
    subprocess.run([binary, "--quiet", "--tm-from", "200", "--tm-to", "201", "--html", page,
                    "--output", os.path.join(work, "none.out"), genes], check=True)
    with Chromium() as browser:
        browser.open(page)
        ticks = browser.evaluate("Array.from(document.querySelectorAll('#probes-chart text[text-anchor=middle]:not(.title)'),"
                                 " e => e.textContent)")
        check(ticks and all(t.isdigit() for t in ticks), f"probes-per-gene ticks {ticks}")
        bars = browser.evaluate("Array.from(document.querySelectorAll('#probes-chart rect.bar'),"
                                " r => [r.getBBox().width, r.querySelector('title').textContent])")
        axis = browser.evaluate("document.querySelector('#probes-chart line.axis').getBBox().width")
        check(len(bars) == 1 and bars[0][1] == "-0.5 to 0.5: 12" and bars[0][0] < axis / 2,
              f"bars {bars} along an axis {axis} wide")
        check(not browser.errors, f"script errors: {browser.errors}")


def main():
    with tempfile.TemporaryDirectory(prefix="kestrel-html-") as work:
        page, summary, records = design(sys.argv[1], work)
        check_source(page, summary)
        check_rendered(page, summary, records)
        check_layout(page)
        check_axis_titles(with_tm_counts_times(page, 1000, os.path.join(work, "large.html")))
        check_no_probes(sys.argv[1], work)
    print("html page: ok")


if __name__ == "__main__":
    main()
