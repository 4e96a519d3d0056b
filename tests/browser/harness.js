// What the browser checks share: their command-line options, publishing a
// project with qeltool (which gathers the script libraries and pictures
// beside the pages), starting headless Chromium, and opening a page while
// recording its console errors and uncaught exceptions.
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");
const { chromium } = require("playwright-core");

// The script libraries that published pages load.
const libraries = ["xuhtm25.js", "xusvg25.js"];

// The value after `name` on the command line, else `fallback`.
function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

function fail(message) {
  throw new Error(message);
}

function expect(condition, message) {
  if (!condition) fail(message);
}

// Publishes `project` into `out` (`extra` are more options of the publish
// command, e.g. ["--svg"]); the folder holds everything its pages load.
function publish(qeltool, project, out, extra) {
  childProcess.execFileSync(qeltool, ["publish", project, out, ...extra],
    { stdio: ["ignore", "ignore", "inherit"] });
  return out;
}

// The browser's own operations (a new context or page, closing them) carry
// no time limit of their own, and a page that closes itself while the
// browser is closing it can leave one waiting for ever: each is given
// `ms`, after which it fails as a stall naming `what`.
class BrowserStall extends Error {}

function bounded(ms, what, promise) {
  let timer;
  const stall = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new BrowserStall(`the browser did not finish ${what} in ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, stall]).finally(() => clearTimeout(timer));
}

// Closes a context or browser, going on if it hangs (what it held is not
// needed any more; the browser is killed with this process at the end).
async function closeBounded(closable, what) {
  try {
    await bounded(20000, what, closable.close());
  } catch (e) {
    if (!(e instanceof BrowserStall)) throw e;
    console.log(`note: ${e.message}`);
  }
}

function launch(chromiumPath, args) {
  if (!fs.existsSync(chromiumPath)) fail(`Chromium is needed at ${chromiumPath} (Debian package chromium)`);
  return chromium.launch({ executablePath: chromiumPath, headless: true, args });
}

// Opens a page and records every console error, uncaught exception and
// failed request; all
// the console says is kept on the context for the report of a failed check.
// `prepare` gets the page before it loads.
async function open(context, url, prepare) {
  const page = await bounded(30000, "opening a new page", context.newPage());
  if (prepare) await prepare(page);
  const errors = [];
  context.messages = context.messages || [];
  page.on("console", (m) => {
    context.messages.push(`${url} ${m.type()}: ${m.text()}`);
    // Over HTTP the browser asks for the server's icon on its own: no file
    // the page names.
    const own = /\/favicon\.ico$/.test((m.location() || {}).url || "");
    if (m.type() === "error" && !own) errors.push(`console: ${m.text()}`);
  });
  page.on("pageerror", (e) => {
    context.messages.push(`${url} exception: ${e.message}`);
    errors.push(`exception: ${e.message}`);
  });
  // A file the page names that is not there (a request a navigation cuts
  // short is no missing file).
  page.on("requestfailed", (r) => {
    const reason = r.failure() ? r.failure().errorText : "";
    if (reason === "net::ERR_ABORTED") return;
    context.messages.push(`${url} request failed: ${r.url()} ${reason}`);
    errors.push(`request failed: ${r.url()} ${reason}`);
  });
  page.on("response", (r) => {
    if (r.status() < 400) return;
    context.messages.push(`${url} request failed: ${r.url()} ${r.status()}`);
    errors.push(`request failed: ${r.url()} ${r.status()}`);
  });
  await page.goto(url, { waitUntil: "load" });
  return { page, errors };
}

// Opens every page of `dir` whose name ends in `extension`, lets its scripts
// run for a moment, and returns the errors of all, each named `prefix` + page.
async function loadErrors(context, dir, extension, prefix) {
  const errors = [];
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith(extension))) {
    const r = await open(context, "file://" + path.join(dir, name));
    await r.page.waitForTimeout(200);
    errors.push(...r.errors.map((e) => `${prefix}${name}: ${e}`));
    await r.page.close();
  }
  return errors;
}

module.exports = { libraries, option, fail, expect, publish, launch, open, loadErrors, bounded, closeBounded,
  BrowserStall };
