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

// ---- What a published folder holds, read as files --------------------------

// Every file below `dir`.
function filesBelow(dir) {
  const files = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) files.push(...filesBelow(full));
    else if (entry.isFile()) files.push(full);
  }
  return files;
}

// The addresses a page or style sheet names: src, href and xlink:href
// values and CSS url()s, entities and escapes undone. What scripts hold is
// code, not markup: only a script element's own address counts.
function namedAddresses(page) {
  const addresses = [];
  const text = page.replace(/(<script\b[^>]*>)[\s\S]*?(<\/script>)/gi, "$1$2");
  const unescape = (a) => a.replace(/&amp;/g, "&").replace(/\\(['"\\])/g, "$1");
  for (const m of text.matchAll(/(?:^|[\s<;,{])(?:src|href|xlink:href)\s*=\s*(?:"([^"]*)"|'([^']*)')/g))
    addresses.push(unescape(m[1] !== undefined ? m[1] : m[2]));
  for (const m of text.matchAll(/url\(\s*(?:"([^"]*)"|'([^']*)'|([^)'"\s]*))\s*\)/g))
    addresses.push(unescape(m[1] || m[2] || m[3] || ""));
  return addresses;
}

// A login page's protected page, decrypted with `password` as the visitor's
// browser does (PBKDF2-SHA-256, AES-256-GCM with the tag after the cipher
// text); null when the file is no login page or the password is wrong.
function decryptLoginPage(text, password) {
  const m = text.match(/var qelPage=(\{[^\n]*\});/);
  if (!m) return null;
  const data = JSON.parse(m[1]);
  const crypto = require("crypto");
  const key = crypto.pbkdf2Sync(Buffer.from(password, "utf8"), Buffer.from(data.salt, "base64"),
    data.iterations, 32, "sha256");
  const sealed = Buffer.from(data.data, "base64");
  const decipher = crypto.createDecipheriv("aes-256-gcm", key, Buffer.from(data.iv, "base64"));
  decipher.setAuthTag(sealed.subarray(sealed.length - 16));
  try {
    return Buffer.concat([decipher.update(sealed.subarray(0, sealed.length - 16)), decipher.final()]);
  } catch (e) {
    return null;
  }
}

// Walks a published folder as a visitor's browser would fetch it: every
// local address a page or style sheet names (a login page's protected page
// too, decrypted with `options.password`) must name a file the folder holds.
// With `options.secrets` ({ texts, files }), no file of the folder may hold
// one of the texts or the bytes of one of the files in the clear, as such
// or in base64: a protected page's words, picture names and pictures.
// `options.lacks` lists addresses the project names but has no file for.
// Returns the problems found, each naming its file.
function crawlPublished(folder, options = {}) {
  const problems = [];
  const lacks = options.lacks || [];
  const files = filesBelow(folder);
  if (!files.length) problems.push(`${folder} holds no file`);
  const check = (file, text) => {
    for (const address of namedAddresses(text)) {
      if (!address || address.startsWith("#") || /^[a-z][a-z0-9+.-]*:/i.test(address)) {
        if (/^file:/i.test(address)) problems.push(`${path.relative(folder, file)} names ${address} on this machine`);
        continue;
      }
      if (lacks.some((l) => address.endsWith(l))) continue;
      const local = decodeURIComponent(address.split(/[?#]/)[0]);
      if (!local) continue;
      const target = path.resolve(path.dirname(file), local);
      if (!target.startsWith(path.resolve(folder) + path.sep) || !fs.existsSync(target))
        problems.push(`${path.relative(folder, file)} names ${address}, which the folder does not hold`);
    }
  };
  for (const file of files) {
    const bytes = fs.readFileSync(file);
    if (/\.(html?|svg|css)$/i.test(file)) {
      const text = bytes.toString("latin1");
      check(file, text);
      if (options.password) {
        const shown = decryptLoginPage(text, options.password);
        if (shown) check(file, shown.toString("latin1"));
        else if (text.includes("var qelPage=")) problems.push(`${path.relative(folder, file)} does not open with the password`);
      }
    }
    const secrets = options.secrets || {};
    for (const secret of secrets.texts || [])
      if (bytes.includes(Buffer.from(secret)) || bytes.includes(Buffer.from(Buffer.from(secret).toString("base64"))))
        problems.push(`${path.relative(folder, file)} holds the protected page's "${secret}" in the clear`);
    for (const secretFile of secrets.files || []) {
      const secret = fs.readFileSync(secretFile);
      if (bytes.includes(secret) || bytes.includes(Buffer.from(secret.toString("base64"))))
        problems.push(`${path.relative(folder, file)} holds the protected page's picture ${path.basename(secretFile)} in the clear`);
    }
  }
  return problems;
}

module.exports = { libraries, option, fail, expect, publish, launch, open, loadErrors, bounded, closeBounded,
  BrowserStall, crawlPublished, decryptLoginPage };
