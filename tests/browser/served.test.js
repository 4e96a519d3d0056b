// Pages served over HTTP (the FTP test's `python3 -m http.server` over the
// FTP root): each loads in headless Chromium without a console error, an
// exception or a failed request, and a page that loads the script library
// has it running.
//
//   node served.test.js --chromium PATH URL...
"use strict";

const { option, fail, launch, open, bounded, closeBounded } = require("./harness");

async function main() {
  const chromiumPath = option("--chromium", "/usr/bin/chromium");
  const urls = process.argv.slice(2).filter((a, i, all) => a !== "--chromium" && all[i - 1] !== "--chromium");
  if (!urls.length) fail("no page addresses given");
  const browser = await launch(chromiumPath, ["--no-sandbox", "--disable-gpu"]);
  const failures = [];
  let libraryPages = 0;
  try {
    const context = await bounded(30000, "opening a new context", browser.newContext());
    for (const url of urls) {
      const opened = await open(context, url);
      await opened.page.waitForTimeout(300);
      const loadsLibrary = await opened.page.evaluate(() =>
        Array.from(document.scripts).some((s) => /xu(htm|svg)25\.js$/.test(s.src)));
      if (loadsLibrary) {
        ++libraryPages;
        if (!(await opened.page.evaluate(() => typeof Setup === "function")))
          failures.push(`${url}: the script library did not run`);
      }
      failures.push(...opened.errors.map((e) => `${url}: ${e}`));
    }
    await closeBounded(context, "closing the pages");
  } finally {
    await closeBounded(browser, "closing the browser");
  }
  if (!libraryPages) failures.push("no served page loads the script library");
  if (failures.length) fail(failures.join("\n"));
  console.log(`${urls.length} served pages load without errors`);
}

main().then(() => process.exit(0), (e) => { console.error(e.message); process.exit(1); });
