#!/usr/bin/env python3
"""Size of an HTML report and the time until it is ready to use in headless Chromium.

Usage:  python3 bench/html_page_bench.py PAGE.html [RUNS (default 5)]

Opens the page RUNS times in one headless Chromium (a new tab state each time) and prints the
seconds from navigation to the page's ready mark (tables and charts drawn), as measured by the
driver and by the page itself (performance.now() at its mark), the median and the slowest run.
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from chromium_page import Chromium  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    page, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5
    driver, own = [], []
    with Chromium() as browser:
        for _ in range(runs):
            browser.send("Page.navigate", {"url": "about:blank"}, session=browser.session)
            driver.append(browser.open(page))
            own.append(int(browser.evaluate("document.documentElement.dataset.ready")) / 1000)
        if browser.errors:
            sys.exit(f"script errors: {browser.errors}")
    print("page_MB\truns\tready_s_median\tready_s_max\tpage_ready_s_median")
    print(f"{os.path.getsize(page) / 1e6:.2f}\t{runs}\t{statistics.median(driver):.2f}\t{max(driver):.2f}\t"
          f"{statistics.median(own):.2f}")


if __name__ == "__main__":
    main()
