// A published page opened from disk in headless Chromium: the named object
// moves the way asked (right, left, up or down) and not across it.
//
//   node moved.test.js --chromium PATH --page FILE --object NAME --towards right
"use strict";

const { option, fail, launch, open, bounded, closeBounded } = require("./harness");

const ways = { right: [1, 0], left: [-1, 0], down: [0, 1], up: [0, -1] };

function centre(page, id) {
  return page.evaluate((i) => {
    const element = document.getElementById(i);
    if (!element) return null;
    const r = element.getBoundingClientRect();
    return { cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
  }, id);
}

async function main() {
  const chromiumPath = option("--chromium", "/usr/bin/chromium");
  const file = option("--page", "");
  const id = "O" + option("--object", "");
  const way = ways[option("--towards", "right")];
  if (!file || !way) fail("usage: moved.test.js --page FILE --object NAME --towards WAY");
  const browser = await launch(chromiumPath, ["--no-sandbox", "--disable-gpu"]);
  try {
    const context = await bounded(30000, "opening a new context", browser.newContext());
    const { page, errors } = await open(context, "file://" + file);
    const first = await centre(page, id);
    if (!first) fail(`the page has no element ${id}`);
    // A loaded machine runs fewer frames: wait for the movement, not a time.
    let last = first;
    const end = Date.now() + 10000;
    for (;;) {
      await page.waitForTimeout(100);
      last = await centre(page, id);
      const along = (last.cx - first.cx) * way[0] + (last.cy - first.cy) * way[1];
      const across = Math.abs((last.cx - first.cx) * way[1]) + Math.abs((last.cy - first.cy) * way[0]);
      if (across > 2) fail(`${id} moved across the way asked: ${JSON.stringify(first)} to ${JSON.stringify(last)}`);
      if (along >= 20) break;
      if (Date.now() > end) fail(`${id} did not move ${option("--towards", "right")}: ${JSON.stringify(first)} to ${JSON.stringify(last)}`);
    }
    if (errors.length) fail(errors.join("\n"));
    await closeBounded(context, "closing the page");
    console.log(`${id} moved ${option("--towards", "right")} from ${first.cx},${first.cy} to ${last.cx},${last.cy}`);
  } finally {
    await closeBounded(browser, "closing the browser");
  }
}

main().then(() => process.exit(0), (e) => { console.error(e.message); process.exit(1); });
