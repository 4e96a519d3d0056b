// Rich text as `qeltool publish` writes it, opened in headless Chromium: the
// pages load their script library without a console error or an uncaught
// exception, the generated classes style the elements that refer to them,
// a link keeps its address and its own decoration, and a page link leads
// to the other page. The SVG pages of the same project load without errors,
// and every file the pages of either folder name is in it.
//
//   node text.test.js --libraries DIR --qeltool PATH --project FILE [--chromium PATH]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { option, fail, expect, publish, launch, open, loadErrors, bounded, closeBounded, crawlPublished } =
  require("./harness");

const librariesDir = option("--libraries");
const qeltool = option("--qeltool");
const project = option("--project", path.join(__dirname, "..", "fixtures", "pages", "richtext.qel"));
const chromiumPath = option("--chromium", process.env.QEL_CHROMIUM || "/usr/bin/chromium");

async function checkIndex(context, htmlDir) {
  const { page, errors } = await open(context, "file://" + path.join(htmlDir, "index.html"));
  const styles = await page.evaluate(() => {
    const style = (selector, property) => {
      const element = document.querySelector(selector);
      return element ? getComputedStyle(element)[property] : null;
    };
    const external = document.querySelector("a[href^='https:']");
    return {
      centred: style("#GStory div.calign", "textAlign"),
      face: style("#GStory div.calign", "fontFamily"),
      bold: style("#GStory span.bold.ital", "fontWeight"),
      italic: style("#GStory span.bold.ital", "fontStyle"),
      linkHref: external ? external.getAttribute("href") : null,
      linkTitle: external ? external.getAttribute("title") : null,
      linkColour: external ? getComputedStyle(external).color : null,
      linkDecoration: external ? getComputedStyle(external).textDecorationLine : null,
      items: document.querySelectorAll("#GStory ul > li").length,
      code: document.querySelector("#GNote #note") ? document.querySelector("#GNote #note").textContent : null,
    };
  });
  expect(styles.centred === "center", `centred paragraph: ${styles.centred}`);
  expect(/Times New Roman/.test(styles.face || ""), `paragraph face: ${styles.face}`);
  expect(styles.bold === "700" && styles.italic === "italic", `effects: ${styles.bold} ${styles.italic}`);
  expect(styles.linkHref === "https://example.com/?q=1&r=2", `link address: ${styles.linkHref}`);
  expect(styles.linkTitle === "An \u00e9xample", `link title: ${styles.linkTitle}`);
  expect(styles.linkColour === "rgb(0, 128, 0)", `link colour: ${styles.linkColour}`);
  expect(styles.linkDecoration === "none", `link decoration: ${styles.linkDecoration}`);
  expect(styles.items === 2, `list items: ${styles.items}`);
  expect(styles.code === "code & more", `code block: ${styles.code}`);

  // The object stands where the page's layout puts it, which may be off the
  // small test viewport: the link is followed as a script click.
  await Promise.all([page.waitForURL(/second\.html$/),
    page.evaluate(() => document.querySelector("a[href='second.html']").click())]);
  await page.waitForLoadState("load");
  const back = await page.$("a[href='index.html']");
  expect(back !== null, "the second page links back");
  await page.close();
  return errors;
}

async function main() {
  if (!librariesDir || !qeltool) fail("--libraries and --qeltool are required");
  const browser = await launch(chromiumPath, ["--allow-file-access-from-files"]);
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "qel-text-"));
  const failures = [];
  try {
    const context = await bounded(30000, "opening a new context", browser.newContext());
    const htmlDir = publish(qeltool, project, path.join(site, "html"), []);
    const errors = [];
    errors.push(...await checkIndex(context, htmlDir));
    errors.push(...await loadErrors(context, htmlDir, ".html", ""));
    const svgDir = publish(qeltool, project, path.join(site, "svg"), ["--svg"]);
    errors.push(...await loadErrors(context, svgDir, ".svg", "svg/"));
    // What the pages name is in their folders.
    for (const [name, dir] of [["html", htmlDir], ["svg", svgDir]])
      errors.push(...crawlPublished(dir).map((p) => `${name}/${p}`));
    if (errors.length) failures.push(...errors);
  } catch (e) {
    failures.push(e.message);
  } finally {
    await closeBounded(browser, "closing the browser");
    fs.rmSync(site, { recursive: true, force: true });
  }
  if (failures.length) {
    for (const f of failures) console.log(`FAIL ${f}`);
    process.exit(1);
  }
  console.log("ok   published rich text");
}

main().then(() => process.exit(0), (e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
