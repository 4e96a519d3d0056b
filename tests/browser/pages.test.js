// Loads published pages in headless Chromium, from disk (file://) and over a
// local HTTP server, and checks what their script libraries do: a path moves
// its object, a click and a key trigger their behaviours, a pop-up link opens
// its window; a shaded element of nothing but its colour looks as it does
// through the colour filter. Any console error or uncaught exception fails.
//
// The page writers' own golden pages (tests/fixtures/page, .../pages/html)
// that load a script library are loaded too, with their library address
// pointed at the built one, and must run without an error; the pictures and
// data files they name are not part of those fixtures, so only their failed
// loads are let pass.
//
// With --qeltool, a project (--project, default the every-kind shapes
// fixture) is published by `qeltool publish` as dynamic HTML and as animated
// SVG, and each of its pages must load its library and run without an error,
// its paths moving their objects.
//
// With --projects, the browser fixture projects as publish.sh published them
// (DIR/NAME-html, DIR/NAME-svg, DIR/NAME-static …) are driven as a visitor
// drives them: the ball goes round its track, a click and a key show their
// objects, the picture opens in a pop-up window on every HTML page kind, each
// mouse effect shows and hides what its flags say (on the effects page kind,
// on dynamic HTML and on SVG), the playing project's objects are where each
// motion kind puts them at known times of a clock the check moves, with the
// colour, picture and look their actions and behaviours give them, a
// counter's clicks reach its gauge's value condition, a behaviour's page link
// and the page's timer open their pages, the public page's link reaches the
// password page (as HTML and as SVG), which shows its content for the right
// password and says "Incorrect Password" for a wrong one, the pop-up window
// of a 120 x 90 picture has the picture's size (or the least one) on every
// HTML page kind and on two screens, and the form, filled in and sent,
// reaches the test's own echo server with every field; every published
// folder is crawled as files: what its pages name is there, and nothing of
// the password page is in the clear. `--only projects` runs all of these.
//
// With --qeltool and --sample, the sample site is published (as HTML and as
// SVG) and visited, its folders crawled, its harbour's pop-up window
// measured, and its titles' SVG outlines laid over their HTML pictures.
//
//   node pages.test.js --libraries DIR --chromium PATH [--qeltool PATH [--project FILE]]
//                      [--sample FILE]
//                      [--only dynamic|svg|shading|writers|published|projects|project-…]
//                      [--pages DIR] [--projects DIR]
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { libraries, option, fail, publish, launch, open, bounded, closeBounded, BrowserStall,
  crawlPublished } = require("./harness");

const librariesDir = option("--libraries");
const chromiumPath = option("--chromium", "/usr/bin/chromium");
const pagesDir = option("--pages", path.join(__dirname, "pages"));
const writerPagesDirs = [path.join(__dirname, "..", "fixtures", "page"),
  path.join(__dirname, "..", "fixtures", "pages", "html")];
const only = option("--only", "");
const qeltool = option("--qeltool");
const project = option("--project", path.join(__dirname, "..", "fixtures", "shapes", "every-kind.qel"));
const projectsDir = option("--projects");
// Sources the every-kind fixture names but does not have: a photo, a report
// on a drive letter, a movie it addresses as it stands and a clip on the web.
const fixtureLacks = ["/photo.jpg", "/report.pdf", "/movies/banner.swf", "example.com/clip.mpg"];
const sample = option("--sample");


// A published site: the pages and the libraries side by side, as a run that
// copies local files next to its pages leaves them.
function makeSite() {
  if (!librariesDir) fail("--libraries is required");
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "qel-site-"));
  for (const name of fs.readdirSync(pagesDir))
    fs.copyFileSync(path.join(pagesDir, name), path.join(site, name));
  for (const name of libraries) {
    const source = path.join(librariesDir, name);
    if (!fs.existsSync(source)) fail(`script library ${source} is missing (build first)`);
    fs.copyFileSync(source, path.join(site, name));
  }
  return site;
}

// The project's pages as qeltool publishes them, in sub-folders of the site;
// returns their site-relative names.
function addPublishedPages(site) {
  if (!qeltool) return [];
  const names = [];
  for (const [folder, extra] of [["published-html", []], ["published-svg", ["--svg"]]]) {
    const out = publish(qeltool, project, path.join(site, folder), extra);
    for (const name of fs.readdirSync(out))
      if (/\.(html|svg)$/.test(name)) names.push(folder + "/" + name);
  }
  return names;
}

// The published fixture projects, in the site's folder "projects".
function addProjects(site) {
  if (!projectsDir) return;
  if (!fs.existsSync(projectsDir)) fail(`${projectsDir} is missing (publish.sh publishes the projects)`);
  fs.cpSync(projectsDir, path.join(site, "projects"), { recursive: true });
}

// A page of a published project: "projects/NAME-KIND/PAGE.EXTENSION", the
// extension "svg" for SVG pages and "html" for every HTML kind; without
// `page` the project's one page.
function projectPage(site, name, kind, page) {
  const folder = path.join(site, "projects", `${name}-${kind}`);
  if (!fs.existsSync(folder)) fail(`${name} was not published as ${kind} (no ${folder})`);
  const extension = kind === "svg" ? "svg" : "html";
  const pages = fs.readdirSync(folder).filter((n) => n.endsWith("." + extension));
  if (page) {
    if (!pages.includes(`${page}.${extension}`)) fail(`${folder} holds no page ${page}.${extension}`);
    return `projects/${name}-${kind}/${page}.${extension}`;
  }
  if (pages.length !== 1) fail(`${folder} holds ${pages.length} pages, not one`);
  return `projects/${name}-${kind}/${pages[0]}`;
}

// The writers' pages that load a library, copied into the site with the
// library's address (a full file:// path in a preview) made page-relative.
function addWriterPages(site) {
  const names = [];
  for (const dir of writerPagesDirs.filter((d) => fs.existsSync(d))) for (const name of fs.readdirSync(dir)) {
    const text = fs.readFileSync(path.join(dir, name), "utf8");
    const library = libraries.find((l) => text.includes(l));
    if (!library) continue;
    const local = text.replace(new RegExp(`(src|xlink:href)="[^"]*${library.replace(".", "\\.")}"`, "g"),
      `$1="${library}"`);
    fs.writeFileSync(path.join(site, "writer-" + name), local);
    names.push("writer-" + name);
  }
  return names;
}

const kTypes = { ".html": "text/html", ".svg": "image/svg+xml", ".js": "text/javascript",
  ".png": "image/png" };

// What forms sent to "/echo": one entry per request, with its method, its
// content type and its fields in the order they came.
const echoed = [];

function echo(request, response) {
  const chunks = [];
  request.on("data", (chunk) => chunks.push(chunk));
  request.on("end", () => {
    const url = new URL(request.url, "http://x");
    const body = Buffer.concat(chunks).toString("utf8");
    const fields = [...new URLSearchParams(request.method === "GET" ? url.search : body)];
    echoed.push({ method: request.method, type: request.headers["content-type"] || "", fields });
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end("<!DOCTYPE html><title>echo</title><p>received</p>");
  });
}

function serve(site) {
  const server = http.createServer((request, response) => {
    if (new URL(request.url, "http://x").pathname === "/echo") {
      echo(request, response);
      return;
    }
    const relative = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path.join(site, relative);
    const name = path.basename(file);
    // The browser asks for a site icon by itself; a published site need not have one.
    if (name === "favicon.ico") {
      response.writeHead(204);
      response.end();
      return;
    }
    if (!name || !file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": kTypes[path.extname(name)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The same error, its message naming the part of a check it came from; a
// stall stays a stall, so that the check still runs again in a new browser.
function within(part, error) {
  error.message = `${part}: ${error.message}`;
  return error;
}

async function until(what, test, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    // A window that is still being written (a pop-up opened on about:blank
    // and then filled) can drop its script context under a probe: ask again.
    // A probe into a window that closes under it may never answer: it
    // counts as not yet passed once the time is up, and when the last probe
    // got no answer at all it is the browser that stalled, not the page.
    let passed = false;
    let answered = true;
    try {
      const left = Math.max(end - Date.now(), 0) + 1000;
      const silent = {};
      passed = await Promise.race([test(), new Promise((r) => setTimeout(() => r(silent), left))]);
      if (passed === silent) {
        passed = false;
        answered = false;
      }
    } catch (error) {
      if (!/Execution context was destroyed|Cannot find context/.test(String(error))) throw error;
    }
    if (passed) return;
    if (Date.now() > end) {
      if (!answered) throw new BrowserStall(`the browser did not answer while waiting until ${what}`);
      fail(`timed out waiting until ${what}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

function visibility(page, id) {
  return page.evaluate((i) => {
    const e = document.getElementById(i);
    const v = e.getAttribute("visibility") || getComputedStyle(e).visibility;
    return v;
  }, id);
}

function box(page, id) {
  return page.evaluate((i) => {
    const r = document.getElementById(i).getBoundingClientRect();
    return { x: r.left, y: r.top, cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
  }, id);
}

// What every page with the dynamic HTML or the SVG library must do.
async function checkAnimatedPage(context, url) {
  const { page, errors } = await open(context, url);
  const first = await box(page, "Oball");
  // A loaded machine runs fewer frames: wait for the movement, not for a time.
  await until(`the ball moves along its path from ${JSON.stringify(first)}`, async () => {
    const now = await box(page, "Oball");
    return Math.abs(now.x - first.x) + Math.abs(now.y - first.y) >= 5;
  });

  if ((await visibility(page, "Opanel")) !== "hidden") fail("the panel is shown before the click");
  if ((await visibility(page, "Otip")) !== "hidden") fail("the tip is shown before the mouse comes");
  const button = await box(page, "Obutton");
  await page.mouse.move(button.cx, button.cy);
  await until("the mouse over the trigger shows the tip", async () => (await visibility(page, "Otip")) === "visible");
  await page.mouse.move(button.cx, button.cy + 100);
  await until("the tip goes when the mouse leaves", async () => (await visibility(page, "Otip")) === "hidden");
  await page.mouse.click(button.cx, button.cy);
  await until("the click shows the panel", async () => (await visibility(page, "Opanel")) === "visible");

  if ((await visibility(page, "Okeyshow")) !== "hidden") fail("the key's object is shown before the key");
  await page.keyboard.press("k");
  await until("the key shows its object", async () => (await visibility(page, "Okeyshow")) === "visible");
  return { page, errors };
}

// `titled`: the page's own pop-up function writes the window (HTML pages),
// titled with the link's title; a browser left to follow the link shows the
// bare picture.
async function checkPopup(page, titled = true) {
  const address = page.url();
  const [popup] = await Promise.all([page.waitForEvent("popup"), page.click("#Ophoto a")]);
  // The title is read by the probe that sees the picture: the window closes
  // itself when it loses the focus, and a second probe may find it closing.
  let title;
  await until("the pop-up shows the picture", async () => {
    const seen = await popup.evaluate(() => {
      const i = document.querySelector("img");
      return { shown: !!i && i.complete && i.naturalWidth === 40, title: document.title };
    });
    title = seen.title;
    return seen.shown;
  });
  if (titled && title !== "A picture") fail(`the pop-up window is titled ${JSON.stringify(title)}, not the link's title`);
  if (page.url() !== address) fail(`the page followed the pop-up link itself (now at ${page.url()})`);
  // The pop-up closes itself when it loses the focus; a close asked while
  // it is closing can wait for ever, so the wait is bounded.
  if (!popup.isClosed())
    await Promise.race([popup.close().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
  // Nothing of the check stays open to close itself under the next one: a
  // window closing while the browser opens or closes another can stall it.
  await Promise.race([page.close().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
}

// The screens a visitor's pop-up window is measured on: one narrower than
// the pop-up function's widest lift step, one wide.
const kScreens = [{ width: 800, height: 600 }, { width: 1920, height: 1080 }];

// The inner size of the window the picture link `selector` of the page at
// `url` opens, on a screen of `screen`; the page's errors too.
async function popupWindowSize(browser, url, selector, screen) {
  const context = await bounded(30000, "opening a new context",
    browser.newContext({ viewport: { width: 600, height: 400 }, screen }));
  try {
    const { page, errors } = await open(context, url);
    const [popup] = await Promise.all([page.waitForEvent("popup"), page.click(selector)]);
    let size = null;
    await until(`the pop-up of ${selector} shows its picture`, async () => {
      size = await popup.evaluate(() => {
        const i = document.querySelector("img");
        return i && i.complete && i.naturalWidth > 0 ?
          { width: window.innerWidth, height: window.innerHeight, picture: [i.naturalWidth, i.naturalHeight] } : null;
      });
      return !!size;
    });
    if (!popup.isClosed())
      await Promise.race([popup.close().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
    return { size, errors };
  } finally {
    await closeBounded(context, "closing the pop-up's context");
  }
}

// The pop-up window fits its picture: the picture and the pop-up function's
// 10 pixels around it (no margin is asked), at least 270 x 130, on every
// screen; `where` names the page in a failure.
async function checkPopupWindowSize(browser, url, selector, picture, where) {
  const errors = [];
  const expected = { width: Math.max(270, picture[0] + 10), height: Math.max(130, picture[1] + 10) };
  for (const screen of kScreens) {
    const { size, errors: pageErrors } = await popupWindowSize(browser, url, selector, screen);
    errors.push(...pageErrors.map((e) => `${where}: ${e}`));
    if (size.picture[0] !== picture[0] || size.picture[1] !== picture[1])
      fail(`${where}: the pop-up shows a picture of ${size.picture.join(" x ")}, not ${picture.join(" x ")}`);
    if (size.width !== expected.width || size.height !== expected.height)
      fail(`${where} on a ${screen.width} x ${screen.height} screen: the pop-up window is ` +
        `${size.width} x ${size.height} inside, not ${expected.width} x ${expected.height}`);
  }
  return errors;
}

// The published behaviours project: one page per check, each starting fresh.
// The ball moves, and where it goes is on its track: its centre within the
// track's box (the ball's stroke aside).
async function checkProjectPath(context, url) {
  const { page, errors } = await open(context, url);
  const track = await page.evaluate(() => {
    const r = document.getElementById("Otrack").getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
  const places = [await box(page, "Oball")];
  // Sample until the ball has moved (a loaded machine runs fewer frames).
  const end = Date.now() + 10000;
  let moved = false;
  while (!moved || places.length < 5) {
    await page.waitForTimeout(150);
    places.push(await box(page, "Oball"));
    moved = places.some((p) => Math.abs(p.x - places[0].x) + Math.abs(p.y - places[0].y) >= 5);
    if (Date.now() > end) break;
  }
  if (!moved) fail(`the ball did not move along its track: ${JSON.stringify(places)}`);
  const off = places.filter((p) => p.cx < track.left - 4 || p.cx > track.right + 4 ||
    p.cy < track.top - 4 || p.cy > track.bottom + 4);
  if (off.length) fail(`the ball left its track ${JSON.stringify(track)}: ${JSON.stringify(off)}`);
  return { page, errors };
}

async function checkProjectClick(context, url) {
  const { page, errors } = await open(context, url);
  if ((await visibility(page, "Opanel")) !== "hidden") fail("the panel is shown before the click");
  const button = await box(page, "Obutton");
  await page.mouse.click(button.cx, button.cy);
  await until("the click shows the panel", async () => (await visibility(page, "Opanel")) === "visible");
  return { page, errors };
}

async function checkProjectKey(context, url) {
  const { page, errors } = await open(context, url);
  if ((await visibility(page, "Okeyshow")) !== "hidden") fail("the key's object is shown before the key");
  await page.keyboard.press("k");
  await until("the key shows its object", async () => (await visibility(page, "Okeyshow")) === "visible");
  return { page, errors };
}

async function checkProjectPopup(context, url) {
  const { page, errors } = await open(context, url);
  await checkPopup(page, !url.endsWith(".svg"));
  return { page, errors };
}

// The answer of the page to one password: the alert's text, or null when
// the page changed to its content.
async function tryPassword(context, url, password) {
  const { page, errors } = await open(context, url);
  const alerts = [];
  page.on("dialog", async (d) => { alerts.push(d.message()); await d.accept(); });
  await page.fill("#login input[type=password]", password);
  await page.click("#login input[type=submit]");
  await until(`the page answers the password "${password}"`, async () =>
    alerts.length > 0 || (await page.evaluate(() => !!document.getElementById("Osecret"))), 5000);
  return { page, errors, alert: alerts.length ? alerts[0] : null };
}

// The public page's link leads to the protected page's login form.
async function checkLinkToLogin(context, url, loginUrl) {
  const { page, errors } = await open(context, url);
  await Promise.all([page.waitForURL((u) => u.href === loginUrl, { timeout: 10000 }),
    page.click("#Oentry a")]);
  await until("the login form is shown", () => page.evaluate(() =>
    !!document.querySelector("#login input[type=password]")));
  if (await page.evaluate(() => !!document.getElementById("Osecret")))
    fail("the login page shows the protected content before the password");
  return { errors };
}

async function checkProjectPassword(context, url) {
  const right = await tryPassword(context, url, "open sesame");
  if (right.alert !== null) fail(`the right password was refused: "${right.alert}"`);
  if ((await visibility(right.page, "Osecret")) === "hidden") fail("the protected content is hidden");
  // The page's picture came inside it, and its link still opens it.
  const [popup] = await Promise.all([right.page.waitForEvent("popup"), right.page.click("#Ovault a")]);
  await until("the protected page's pop-up shows its picture", () => popup.evaluate(() => {
    const i = document.querySelector("img");
    return !!i && i.complete && i.naturalWidth === 40;
  }));
  if (!popup.isClosed())
    await Promise.race([popup.close().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
  const wrong = await tryPassword(context, url, "open sesame!");
  if (wrong.alert !== "Incorrect Password") fail(`a wrong password gives ${JSON.stringify(wrong.alert)}`);
  if (await wrong.page.evaluate(() => !!document.getElementById("Osecret")))
    fail("a wrong password showed the protected content");
  return { errors: [...right.errors, ...wrong.errors] };
}

// The published form: its fields carry their published values; over HTTP a
// visitor fills it in and sends it, and the echo server receives every field
// under its name. From disk the form cannot be sent, so only the values are
// checked.
async function checkProjectForm(context, url, viaHttp) {
  const { page, errors } = await open(context, url);
  const initial = await page.evaluate(() => {
    const form = document.getElementById("Oorder");
    if (!form) return null;
    return { action: form.getAttribute("action"), method: form.method, count: document.forms.length,
      fields: [...new FormData(form)] };
  });
  if (!initial) fail("the page holds no form");
  const published = [["source", "web"], ["city", "Oslo"], ["note", ""], ["size", "l"], ["colour", "r"]];
  if (initial.action !== "/echo" || initial.method !== "post" || initial.count !== 1 ||
      JSON.stringify(initial.fields) !== JSON.stringify(published))
    fail(`the published form is ${JSON.stringify(initial)}`);
  if (!viaHttp) return { page, errors };

  echoed.length = 0;
  await page.fill("input[name=city]", "Bergen & Co");
  await page.fill("textarea[name=note]", "Hello\nthere");
  await page.check("input[name=news]");
  await page.check("input[name=size][value=s]");
  await page.selectOption("select[name=colour]", "b");
  await Promise.all([page.waitForURL(/\/echo$/), page.click("input[type=submit][name=send]")]);
  await until("the echo server receives the form", async () => echoed.length > 0, 5000);
  const sent = echoed[0];
  const expected = [["source", "web"], ["city", "Bergen & Co"], ["note", "Hello\r\nthere"],
    ["news", "yes"], ["size", "s"], ["colour", "b"], ["send", "Send"]];
  if (sent.method !== "POST" || !sent.type.startsWith("application/x-www-form-urlencoded") ||
      JSON.stringify(sent.fields) !== JSON.stringify(expected))
    fail(`the echo server received ${JSON.stringify(sent)}, not the fields ${JSON.stringify(expected)}`);
  return { page, errors };
}

// The effects project as its own page kind publishes it (HTML with
// effects): every trigger of the table, in turn, with the mouse away, over
// it, away again, and with a button held on it and let go. Each step names
// the visibility of the display object (d) and of the trigger (t): 1 shown,
// 0 hidden, nothing when the step does not apply.
const kEffectSteps = ["start", "over", "left", "down", "up"];
const kEffectTable = [
  // name          start        over         left         down         up
  ["overshow",    [[0, 1],     [1, 1],      [0, 1],      null,        null]],
  ["overhide",    [[1, 1],     [0, 1],      [1, 1],      null,        null]],
  ["overswap",    [[0, 1],     [1, 0],      [0, 1],      null,        null]],
  ["overunswap",  [[1, 0],     [0, 1],      [1, 0],      null,        null]],
  ["pressshow",   [[0, 1],     [0, 1],      [0, 1],      [1, 1],      [0, 1]]],
  ["presshide",   [[1, 1],     [1, 1],      [1, 1],      [0, 1],      [1, 1]]],
  ["onceshow",    [[0, 1],     [1, 1],      [1, 1],      null,        null]],
  ["hiddentrigger", [[0, 0],   [0, 0],      [0, 0],      null,        null]]
];
// Objects with their own effect: visible (1) or not with the mouse away,
// over them, and away again.
const kSelfEffects = [["hideonover", [1, 0, 1]], ["hideonleave", [0, 1, 0]]];

// `settle`: how long the page may take to answer the mouse (the dynamic
// and SVG libraries act at their next frame).
async function checkProjectEffects(context, url, settle = 0) {
  const { page, errors } = await open(context, url);
  // Where no object lies: the right bottom corner of the viewport.
  const away = { x: 595, y: 395 };
  const shown = async (id) => ((await visibility(page, id)) === "hidden" ? 0 : 1);
  const wrong = [];
  const expectState = async (name, step, expected) => {
    if (!expected) return;
    if (settle) await page.waitForTimeout(settle);
    const actual = [await shown(`O${name}d`), await shown(`O${name}t`)];
    if (actual[0] !== expected[0] || actual[1] !== expected[1])
      wrong.push(`${name} ${step}: display ${actual[0]}, trigger ${actual[1]} (expected ${expected.join(", ")})`);
  };
  await page.mouse.move(away.x, away.y);
  for (const [name, states] of kEffectTable) {
    const trigger = await box(page, `O${name}t`);
    await expectState(name, "start", states[0]);
    await page.mouse.move(trigger.cx, trigger.cy);
    await expectState(name, "over", states[1]);
    await page.mouse.move(away.x, away.y);
    await expectState(name, "left", states[2]);
    if (states[3]) {
      await page.mouse.move(trigger.cx, trigger.cy);
      await page.mouse.down();
      await expectState(name, "down", states[3]);
      await page.mouse.up();
      await expectState(name, "up", states[4]);
      await page.mouse.move(away.x, away.y);
    }
  }
  for (const [name, states] of kSelfEffects) {
    const self = await box(page, `O${name}`);
    const actual = [];
    for (const place of [null, { x: self.cx, y: self.cy }, away]) {
      if (place) await page.mouse.move(place.x, place.y);
      if (settle) await page.waitForTimeout(settle);
      actual.push(await shown(`O${name}`));
    }
    if (actual.join() !== states.join()) wrong.push(`${name}: ${actual.join()} (expected ${states.join()})`);
  }
  if (wrong.length) fail(`effects differ from their flags:\n  ${wrong.join("\n  ")}`);
  return { page, errors };
}

// ---- The playing project, on a clock that the check moves --------------------

// The frame rate and pass times are the fixture's: straight motions go one
// pixel a frame for two seconds, "around" goes round the 100 by 60 box of
// "frame" in two seconds from its top left corner, "blush" turns from blue
// to red in two seconds. Places are measured from where each object stood
// at the start, so that the stroke around an element does not count.
const kPlaceTolerance = 0.5; // pixels
const kColourTolerance = 3; // per channel, of 255

// The page opened with its clock stopped; `runTo` moves it to a time after
// the start of the page's script, whose frames fall every 1000 / fps ms,
// rounded to whole milliseconds.
async function openClocked(context, url) {
  const r = await open(context, url, async (page) => {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
  });
  await until("the page's script starts", () =>
    r.page.evaluate(() => typeof ob !== "undefined" && ob.length > 0));
  return r;
}

async function runTo(page, ms) {
  const elapsed = await page.evaluate(() => xuNow() - xuStarted);
  if (ms > elapsed) await page.clock.runFor(ms - elapsed);
}

// The point `d` along a polyline.
function pointAlong(points, d) {
  for (let i = 1; i < points.length; ++i) {
    const [ax, ay] = points[i - 1];
    const [bx, by] = points[i];
    const length = Math.hypot(bx - ax, by - ay);
    if (d <= length) return [ax + (bx - ax) * d / length, ay + (by - ay) * d / length];
    d -= length;
  }
  return points[points.length - 1];
}

// The colour of one pixel of the page, from a screenshot decoded here: a
// one-pixel PNG whose row filter cannot change its only pixel.
async function pixel(page, x, y) {
  const png = await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } });
  const chunks = [];
  let colourType = 0;
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") colourType = data[9];
    if (type === "IDAT") chunks.push(data);
    at += 12 + length;
  }
  const row = require("zlib").inflateSync(Buffer.concat(chunks));
  if (colourType !== 2 && colourType !== 6) fail(`screenshot of colour type ${colourType}`);
  return [row[1], row[2], row[3]];
}

// A whole 8-bit RGB or RGBA PNG, non-interlaced (what Chromium's screenshots
// and qeltool's renders are): width, height, RGB bytes and, for RGBA, the
// alpha bytes.
function decodePng(png) {
  let width = 0, height = 0, channels = 0;
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) fail("not an 8-bit, non-interlaced PNG");
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) fail(`a PNG of colour type ${data[9]}`);
    }
    if (type === "IDAT") chunks.push(data);
    at += 12 + length;
  }
  const raw = require("zlib").inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 3) rgb.set(rows.subarray(i, i + 3), j);
  let alpha = null;
  if (channels === 4) {
    alpha = Buffer.alloc(width * height);
    for (let i = 3, j = 0; i < rows.length; i += 4, ++j) alpha[j] = rows[i];
  }
  return { width, height, rgb, alpha };
}

// The share of 16 x 16 blocks whose mean colour differs by more than
// `tolerance` levels in a channel, over the part both pictures cover. Block
// means pass over what text rendering does differently (anti-aliasing,
// hinting, a glyph's exact width) and catch what is placed, sized or
// coloured differently.
function differingBlocks(a, b, tolerance) {
  const size = 16;
  const width = Math.min(a.width, b.width), height = Math.min(a.height, b.height);
  let blocks = 0, differing = 0;
  const where = [];
  for (let by = 0; by + size <= height; by += size) {
    for (let bx = 0; bx + size <= width; bx += size) {
      const sum = [0, 0, 0, 0, 0, 0];
      for (let y = by; y < by + size; ++y) {
        for (let x = bx; x < bx + size; ++x) {
          for (let k = 0; k < 3; ++k) {
            sum[k] += a.rgb[(y * a.width + x) * 3 + k];
            sum[3 + k] += b.rgb[(y * b.width + x) * 3 + k];
          }
        }
      }
      ++blocks;
      const n = size * size;
      if ([0, 1, 2].some((k) => Math.abs(sum[k] - sum[3 + k]) / n > tolerance)) {
        ++differing;
        if (where.length < 8) where.push(`(${bx}, ${by})`);
      }
    }
  }
  return { share: differing / blocks, where };
}

// Each page of the sample site as the browser shows it at the start of its
// clock, beside `qeltool render` of the same page: the two pictures agree
// block by block. The differences the page kinds make on purpose are left
// out: the browser draws text with its own fonts and wraps it by its own
// measure (about 1 % of the blocks on these pages).
const kSampleBlockTolerance = 40;
const kSampleDifferingShare = 0.03;
async function checkSampleLooks(context, base, siteDir) {
  const errors = [];
  const shots = path.join(siteDir, "sample-shots");
  fs.mkdirSync(shots, { recursive: true });
  for (const name of ["index.html", "menu.html", "contact.html"]) {
    const render = decodePng(fs.readFileSync(path.join(siteDir, "sample-render", name + ".png")));
    // The clock stands still, so a moving object is where the page starts it.
    const { page } = await open(context, base + "sample/" + name, async (p) => {
      await p.setViewportSize({ width: render.width, height: render.height });
      await p.clock.install({ time: 0 });
      await p.clock.pauseAt(1000);
    });
    await page.clock.runFor(100);
    const shotFile = path.join(shots, name + ".png");
    const shot = decodePng(await page.screenshot({ path: shotFile }));
    const { share, where } = differingBlocks(render, shot, kSampleBlockTolerance);
    console.log(`     ${name}: ${(share * 100).toFixed(1)} % of blocks differ from the render`);
    if (share > kSampleDifferingShare)
      errors.push(`${name}: ${(share * 100).toFixed(1)} % of its blocks differ from qeltool render ` +
        `(allowed ${kSampleDifferingShare * 100} %), first at ${where.join(", ")}`);
    await page.close();
  }
  return { errors };
}

// The sample's titles as HTML (a picture of the title fitted to its box)
// and as SVG (the title's outline): the outline covers what the picture's
// text covers, within 2 pixels on every side. The picture's text is every
// pixel its ink touches, as the outline's box holds every point of it: a
// half-opaque threshold cuts the smoothed edge of the last letter off.
const kTitleTolerance = 2;
async function checkSampleTitles(context, base, siteDir) {
  const errors = [];
  for (const [name, title] of [["index", "welcome"], ["menu", "menuTitle"], ["contact", "contactTitle"]]) {
    const html = await open(context, base + `sample/${name}.html`);
    errors.push(...html.errors.map((e) => `${name}.html: ${e}`));
    const shown = await html.page.evaluate((id) => {
      const i = document.getElementById(id);
      const r = i.getBoundingClientRect();
      return { src: i.getAttribute("src"), left: r.left, top: r.top, width: r.width, height: r.height };
    }, "G" + title);
    const png = decodePng(fs.readFileSync(path.join(siteDir, "sample", shown.src)));
    if (!png.alpha) fail(`${shown.src} has no transparency to find the title's text by`);
    let left = png.width, top = png.height, right = -1, bottom = -1;
    for (let y = 0; y < png.height; ++y)
      for (let x = 0; x < png.width; ++x)
        if (png.alpha[y * png.width + x] > 0) {
          left = Math.min(left, x); right = Math.max(right, x + 1);
          top = Math.min(top, y); bottom = Math.max(bottom, y + 1);
        }
    const sx = shown.width / png.width, sy = shown.height / png.height;
    const text = { left: shown.left + left * sx, top: shown.top + top * sy,
      right: shown.left + right * sx, bottom: shown.top + bottom * sy };
    const svg = await open(context, base + `sample-svg/${name}.svg`);
    errors.push(...svg.errors.map((e) => `${name}.svg: ${e}`));
    const outline = await svg.page.evaluate((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }, "G" + title);
    const off = ["left", "top", "right", "bottom"].filter((k) => Math.abs(outline[k] - text[k]) > kTitleTolerance);
    console.log(`     ${title}: picture text ${JSON.stringify(text)}, outline ${JSON.stringify(outline)}`);
    if (off.length)
      errors.push(`${title}: the SVG outline ${JSON.stringify(outline)} is off the HTML picture's text ` +
        `${JSON.stringify(text)} at its ${off.join(", ")}`);
    await html.page.close();
    await svg.page.close();
  }
  return { errors };
}

function picture(page, id) {
  return page.evaluate((i) => {
    const e = document.getElementById(i).querySelector("img, image");
    return e.getAttribute("src") || e.getAttributeNS("http://www.w3.org/1999/xlink", "href") ||
      e.getAttribute("href");
  }, id);
}

async function checkProjectPlaying(context, url) {
  const { page, errors } = await openClocked(context, url);
  const { frame, fps, perMs } = await page.evaluate(() => ({ frame: waitTime, fps, perMs: fps / 1000 }));
  if (fps !== 30) fail(`the page runs ${fps} frames a second, not the fixture's 30`);
  const start = {};
  for (const id of ["Oeast", "Osouth", "Oaround"]) start[id] = await box(page, id);
  const outline = [[-50, -30], [50, -30], [50, 30], [-50, 30], [-50, -30]];
  const wrong = [];
  const near = (what, actual, x, y) => {
    if (Math.abs(actual.cx - x) > kPlaceTolerance || Math.abs(actual.cy - y) > kPlaceTolerance)
      wrong.push(`${what}: (${actual.cx}, ${actual.cy}), not (${x}, ${y})`);
  };
  const shown = async (id, expected, when) => {
    const actual = (await visibility(page, id)) !== "hidden";
    if (actual !== expected) wrong.push(`${id} ${actual ? "shown" : "hidden"} ${when}`);
  };
  // At frames 0, 15, 30 and 90 (their times whole milliseconds at the
  // fixture's 30 frames a second): the places, the colour and the picture.
  const colours = { 0: [0, 0, 255], 30: [128, 0, 128], 90: [255, 0, 0] };
  for (const k of [0, 15, 30, 90]) {
    const t = Math.round(k * 1000 / fps);
    await runTo(page, t);
    const straight = Math.min(t, 2000) * perMs;
    near(`east at ${t} ms`, await box(page, "Oeast"), start.Oeast.cx + straight, start.Oeast.cy);
    near(`south at ${t} ms`, await box(page, "Osouth"), start.Osouth.cx, start.Osouth.cy + straight);
    const [px, py] = pointAlong(outline, (t % 2000) / 2000 * 320);
    near(`around at ${t} ms`, await box(page, "Oaround"), start.Oaround.cx + px + 50, start.Oaround.cy + py + 30);
    if (colours[k]) {
      const b = await box(page, "Oblush");
      const colour = await pixel(page, b.cx, b.cy);
      if (colour.some((c, i) => Math.abs(c - colours[k][i]) > kColourTolerance))
        wrong.push(`blush at ${t} ms is rgb(${colour}), not rgb(${colours[k]})`);
    }
    const walking = k > 0 && t < 2000;
    const source = await picture(page, "Owalker");
    if (!source.endsWith(walking ? "arrow.png" : "picture.png"))
      wrong.push(`the walker shows ${source} at ${t} ms`);
    if (k === 15) {
      await shown("Oentered", false, "before east reaches the gate");
      await shown("Oarrived", false, "before south's path ends");
    }
  }
  await shown("Oentered", true, "once east is in the gate");
  await shown("Oarrived", true, "after south's path ended");

  let now = 3000;
  const frames = async (n) => { now += n * frame; await runTo(page, now); };
  await page.mouse.move(300, 200);
  await frames(2);
  near("the chaser after the mouse", await box(page, "Ochaser"), 300, 200);

  const star = await box(page, "Ostar");
  const morph = await box(page, "Omorph");
  await page.mouse.click(morph.cx, morph.cy);
  await frames(2);
  const looks = await page.evaluate(() => ["Omorph", "Ostar"].map((id) => {
    const copy = document.getElementById(id).cloneNode(true);
    copy.querySelectorAll("[id]").forEach((e) => e.removeAttribute("id"));
    return copy.innerHTML.trim();
  }));
  if (!looks[1] || looks[0] !== looks[1]) wrong.push(`the morph looks like ${looks[0]}, not like the star ${looks[1]}`);
  if (Math.abs(star.cx - morph.cx) > kPlaceTolerance) wrong.push("the star moved");

  const counter = await box(page, "Ocounter");
  await page.mouse.click(counter.cx, counter.cy);
  await frames(3);
  await shown("Odone", false, "after one click on the counter");
  await page.mouse.click(counter.cx, counter.cy);
  await frames(3);
  await shown("Odone", true, "after two clicks on the counter");

  const hover = await box(page, "Ohover");
  await page.mouse.move(hover.cx, hover.cy);
  await frames(2);
  await shown("Ohovered", true, "with the mouse over the hover box");
  await page.mouse.move(5, 395);
  await frames(2);
  await shown("Ohovered", false, "with the mouse away");
  if (wrong.length) fail(wrong.join("\n  "));
  return { page, errors };
}

// ---- The browsing project: sound, the scroll-locked object, restart on resize

// A click on the bell asks its audio element to play the chime, which the
// published folder holds; the page's own play is recorded, not heard.
// Shading an element that draws nothing but its background sets that colour
// itself; any other element is shaded by a colour filter. The two roads side
// by side over a table of colours, targets and shares give the same pixels,
// the shaded colour, but where the exact colour lies on half a level, which
// the filter's single precision may put on either side. Then which elements
// may take the colour themselves, and the own colour a reset, a restart of
// the page and a new look give back.
const kShadeColours = ["#2255cc", "rgb(0, 0, 0)", "#ffffff", "rgb(17, 200, 99)", "rgba(40, 200, 90, 0)"];
const kShadeTargets = [[255, 0, 0], [0, 255, 0], [10, 20, 30], [255, 255, 255]];
const kShadeShares = [0, 0.25, 0.5, 0.7312, 1];
// What the element has, its style, its content, and whether it takes the
// colour itself.
const kShadeRoads = [
  ["nothing but its colour", "", "", true],
  ["a fixed place", "position: fixed", "", true],
  ["a place of its own in the flow", "position: relative", "", true],
  ["white space", "", "  \n  ", true],
  ["no colour", "background-color: transparent", "", true],
  ["a border of no width", "border: 0 solid #000000", "", true],
  ["no place of its own", "position: static", "", false],
  ["a see-through colour", "background-color: rgba(200, 10, 10, 0.4)", "", false],
  ["text", "", "A", false],
  ["an element inside", "", "<span></span>", false],
  ["a border", "border: 2px solid #000000", "", false],
  ["an outline", "outline: 1px solid #000000", "", false],
  ["a shadow", "box-shadow: 2px 2px #000000", "", false],
  ["a picture", "background-image: linear-gradient(#ff0000, #0000ff)", "", false],
  ["generated content", "class=generated", "", false],
  ["a colour that changes by transition", "transition: background-color 1s", "", false],
  ["a colour that changes by animation", "class=pulsing", "", false],
  ["the focus", "tabindex=0", "", false],
  ["scroll bars", "overflow: scroll", "", false],
  ["a filter of its own", "filter: grayscale(0.5)", "", false],
  ["a list marker", "display: list-item; list-style: disc inside", "", false]
];

async function checkShading(context, url) {
  const { page, errors } = await open(context, url);
  await until("the library loads", () => page.evaluate(() => typeof Setup === "function"));
  const pairs = [];
  for (const colour of kShadeColours)
    for (const target of kShadeTargets) for (const share of kShadeShares) pairs.push({ colour, target, share });
  // Each pair's two elements side by side, the road cases below them, then
  // the objects of one page's data block.
  const laid = await page.evaluate(({ pairs, roads }) => {
    const made = [];
    // The places in a style sheet, as the page writer gives them: the
    // library clears an object's own left and top when it binds it.
    const sheet = document.head.appendChild(document.createElement("style")).sheet;
    const add = (id, left, top, style, content) => {
      const e = document.createElement("div");
      e.id = id;
      sheet.insertRule(`#${id} { left: ${left}px; top: ${top}px; }`);
      e.style.cssText = "background-color: #2255cc;";
      for (const part of style.split(";").filter(Boolean)) {
        const [name, value] = part.split(/[:=]/).map((v) => v.trim());
        if (name === "class") e.className = value;
        else if (name === "tabindex") e.setAttribute("tabindex", value);
        else e.style.setProperty(name, value);
      }
      e.innerHTML = content;
      document.body.appendChild(e);
      made.push({ id, x: left + 6, y: top + 6 });
    };
    pairs.forEach((p, i) => {
      const left = (i % 20) * 28, top = Math.floor(i / 20) * 16;
      add(`Sfast${i}`, left, top, `background-color: ${p.colour}`, "");
      add(`Sfilter${i}`, left + 13, top, `background-color: ${p.colour}`, "");
    });
    roads.forEach((r, i) => add(`Sroad${i}`, (i % 20) * 28, 120 + Math.floor(i / 20) * 16, r[1], r[2]));
    ["Sreset", "Srestart", "Slook"].forEach((id, i) => add(id, i * 28, 200, "", ""));
    window.initAll = function () {
      fps = 30;
      made.forEach((m, i) => InitO(i + 1, i + 2, 0, 0, 0, 0, 0, 0, 0, 0, m.x, m.y, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0x60, m.id, ""));
    };
    Setup();
    const index = {};
    made.forEach((m, i) => { index[m.id] = i + 2; });
    return { made, index };
  }, { pairs, roads: kShadeRoads });
  const at = laid.index;
  const colourref = (rgb) => rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
  const roadOf = (ids) => page.evaluate((list) => list.map((i) => !!ob[i].plainColour), ids.map((id) => at[id]));
  if (!(await roadOf(pairs.map((p, i) => `Sfast${i}`))).every(Boolean))
    fail("an element of nothing but its colour is shaded through a filter");
  await page.evaluate(({ shades, general }) => {
    general.forEach((i) => { ob[i].plainColour = null; });
    shades.forEach(([i, colour, share]) => xuShade(ob[i], { colour, share }));
  }, { general: pairs.map((p, i) => at[`Sfilter${i}`]),
    shades: pairs.flatMap((p, i) => [[at[`Sfast${i}`], colourref(p.target), p.share],
      [at[`Sfilter${i}`], colourref(p.target), p.share]]) });
  const shot = decodePng(await page.screenshot());
  const pixelAt = (id) => {
    const m = laid.made.find((e) => e.id === id);
    return [...shot.rgb.subarray((m.y * shot.width + m.x) * 3, (m.y * shot.width + m.x) * 3 + 3)];
  };
  const wrong = [];
  pairs.forEach((p, i) => {
    const fast = pixelAt(`Sfast${i}`), filtered = pixelAt(`Sfilter${i}`);
    // The exact colour: the filter's terms, over the white page where the
    // element has no colour.
    const own = p.colour.startsWith("#") ? [1, 3, 5].map((k) => parseInt(p.colour.substr(k, 2), 16)) :
      p.colour.match(/[\d.]+/g).map(Number);
    const alpha = own.length > 3 ? own[3] : 1;
    const keep = +(1 - p.share).toFixed(4);
    const shaded = [0, 1, 2].map((k) => keep * own[k] + +(p.share * p.target[k] / 255).toFixed(4) * 255);
    const shown = shaded.map((v) => alpha * Math.round(v) + (1 - alpha) * 255);
    const onHalf = (v) => Math.abs(v - Math.floor(v) - 0.5) < 0.02;
    for (let k = 0; k < 3; ++k) {
      const allowed = onHalf(shaded[k]) ? 1 : 0;
      if (Math.abs(fast[k] - filtered[k]) > allowed || Math.abs(filtered[k] - shown[k]) > 1) {
        wrong.push(`${p.colour} towards rgb(${p.target}) by ${p.share}: rgb(${fast}) set itself, ` +
          `rgb(${filtered}) through the filter, about rgb(${shown.map(Math.round)}) wanted`);
        break;
      }
    }
  });
  const roads = await roadOf(kShadeRoads.map((r, i) => `Sroad${i}`));
  kShadeRoads.forEach((r, i) => {
    if (roads[i] !== r[3])
      wrong.push(`an element with ${r[0]} is shaded ${roads[i] ? "by setting its colour" : "through a filter"}`);
  });

  // A reset gives the own colour back; so does a restart of the page, which
  // then shades from the own colour again; a new look is shaded by the
  // filter, its background back to its own.
  const own = [0x22, 0x55, 0xcc];
  const after = await page.evaluate(({ reset, restart, look, red }) => {
    [reset, restart, look].forEach((i) => xuShade(ob[i], { colour: red, share: 0.6 }));
    xuShade(ob[reset], null);
    xuPage.look(ob[look], null, "picture.png");
    const looked = { plain: !!ob[look].plainColour, background: ob[look].element.style.backgroundColor,
      filter: ob[look].element.style.filter };
    Setup();
    return { looked, restartedPlain: ob[restart].plainColour };
  }, { reset: at.Sreset, restart: at.Srestart, look: at.Slook, red: 255 });
  const again = decodePng(await page.screenshot());
  for (const id of ["Sreset", "Srestart"]) {
    const m = laid.made.find((e) => e.id === id);
    const p = [...again.rgb.subarray((m.y * again.width + m.x) * 3, (m.y * again.width + m.x) * 3 + 3)];
    if (p.join() !== own.join()) wrong.push(`${id} shows rgb(${p}), not its own rgb(${own})`);
  }
  if (!after.restartedPlain || after.restartedPlain.rgb.join() !== own.join())
    wrong.push(`after a restart the shaded element's own colour is ${JSON.stringify(after.restartedPlain)}`);
  if (after.looked.plain || after.looked.background !== "rgb(34, 85, 204)" || !after.looked.filter.includes("xuShade"))
    wrong.push(`a new look is shaded as ${JSON.stringify(after.looked)}`);
  if (wrong.length) fail(wrong.join("\n"));
  return { errors };
}

async function checkProjectSound(context, url) {
  const { page, errors } = await open(context, url, (p) => p.addInitScript(() => {
    window.xuPlayed = [];
    HTMLMediaElement.prototype.play = function () {
      window.xuPlayed.push(this.src);
      return Promise.resolve();
    };
  }));
  await until("the page's script starts", () => page.evaluate(() => typeof ob !== "undefined" && ob.length > 0));
  if ((await page.evaluate(() => window.xuPlayed.length)) !== 0) fail("a sound played before the click");
  const bell = await box(page, "Obell");
  await page.mouse.click(bell.cx, bell.cy);
  await until("the click asks the chime to play", async () =>
    (await page.evaluate(() => window.xuPlayed)).some((s) => s.endsWith("/chime.wav")));
  return { page, errors };
}

// The badge keeps its place in the window while the page scrolls under it;
// the footer scrolls with the page. Places in pixels, within one.
async function checkProjectScroll(context, url) {
  const { page, errors } = await open(context, url);
  await until("the page's script starts", () => page.evaluate(() => typeof ob !== "undefined" && ob.length > 0));
  const badge = await box(page, "Obadge");
  const footer = await box(page, "Ofooter");
  await page.evaluate(() => window.scrollTo(0, 150));
  await until("the page scrolls", () => page.evaluate(() => window.scrollY === 150));
  await until("the badge keeps its place in the window", async () =>
    Math.abs((await box(page, "Obadge")).y - badge.y) <= 1);
  const moved = await box(page, "Ofooter");
  if (Math.abs(moved.y - (footer.y - 150)) > 1) fail(`the footer stands at ${moved.y}, not ${footer.y - 150}`);
  return { page, errors };
}

// On the page published with restart on resize, a change of the window's
// size starts the page again: the mover is back at its start. The page
// published without it goes on.
async function checkProjectResize(context, url, restarts) {
  const { page, errors } = await openClocked(context, url);
  const start = await box(page, "Omover");
  await runTo(page, 1000);
  const before = await box(page, "Omover");
  if (before.cx - start.cx < 20) fail(`the mover did not go right: ${JSON.stringify(before)}`);
  // The browser delivers the resize event with its next rendering step, after
  // setViewportSize has returned: wait for it before running the clock on.
  await page.evaluate(() => {
    window.xuResized = false;
    window.addEventListener("resize", () => { window.xuResized = true; }, { once: true });
  });
  await page.setViewportSize({ width: 640, height: 420 });
  await until("the page sees the resize", () => page.evaluate(() => window.xuResized));
  await page.clock.runFor(100);
  const after = await box(page, "Omover");
  const back = Math.abs(after.cx - start.cx) < 10;
  if (back !== restarts)
    fail(`after the resize the mover stands at ${after.cx} (start ${start.cx}, before ${before.cx})`);
  return { page, errors };
}

// A page that opens another at `ms`: not before, and at it.
async function checkOpensAt(context, url, next, ms) {
  const { page, errors } = await openClocked(context, url);
  await runTo(page, ms - 100);
  if (!page.url().endsWith(url.split("/").pop())) fail(`the page left for ${page.url()} before its time`);
  await runTo(page, ms + 100);
  await page.waitForURL((u) => u.pathname.endsWith("/" + next), { timeout: 10000 });
  return { page, errors };
}

// The sample site as README's first command publishes it: the navigation bar leads from page to page, the boat
// sails, the note on the dish of the day shows only while the mouse is over
// it, and the harbour picture opens in a pop-up window.
async function checkSample(context, base) {
  const errors = [];
  const opened = async (name) => {
    const r = await open(context, base + "sample/" + name);
    errors.push(...r.errors.map((e) => `${name}: ${e}`));
    return r.page;
  };
  const home = await opened("index.html");
  for (const [entry, page] of [["Oindexnav2", "menu.html"], ["Oindexnav3", "contact.html"]]) {
    const href = await home.evaluate((id) => document.querySelector(`#${id} a`).getAttribute("href"), entry);
    if (href !== page) fail(`the bar's entry ${entry} leads to ${href}, not ${page}`);
  }
  const first = await box(home, "Oboat");
  await until("the boat sails", async () => {
    const now = await box(home, "Oboat");
    return Math.abs(now.x - first.x) + Math.abs(now.y - first.y) >= 5;
  });
  const [popup] = await Promise.all([home.waitForEvent("popup"), home.click("#Oharbour a")]);
  await until("the pop-up shows the harbour", () =>
    popup.evaluate(() => { const i = document.querySelector("img"); return !!i && i.complete && i.naturalWidth === 320; }));
  await popup.close();
  const menu = await opened("menu.html");
  if ((await visibility(menu, "Onote")) !== "hidden") fail("the note shows before the mouse comes");
  const special = await box(menu, "Ospecial");
  await menu.mouse.move(special.cx, special.cy);
  await until("the note shows while the mouse is over the dish of the day",
    async () => (await visibility(menu, "Onote")) === "visible");
  await menu.mouse.move(5, 395);
  await until("the note goes with the mouse", async () => (await visibility(menu, "Onote")) === "hidden");
  await opened("contact.html");
  return { errors };
}

async function main() {
  const site = makeSite();
  const writerPages = addWriterPages(site);
  const publishedPages = !only || only === "published" ? addPublishedPages(site) : [];
  addProjects(site);
  if (sample && qeltool) {
    publish(qeltool, sample, path.join(site, "sample"), []);
    publish(qeltool, sample, path.join(site, "sample-svg"), ["--svg"]);
    const renders = path.join(site, "sample-render");
    fs.mkdirSync(renders);
    ["index.html", "menu.html", "contact.html"].forEach((name, at) =>
      childProcess.execFileSync(qeltool, ["render", sample, String(at + 1), path.join(renders, name + ".png")],
        { stdio: ["ignore", "ignore", "inherit"] }));
  }
  const server = await serve(site);
  const startBrowser = () => launch(chromiumPath, ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none"]);
  // A browser that stalls stays stalled: its checks go on in a new one (the
  // stalled one is killed with this process at the end).
  let browser = await startBrowser();
  const failures = [];
  try {
    const bases = { file: "file://" + site + "/", http: `http://127.0.0.1:${server.address().port}/` };
    for (const [via, base] of Object.entries(bases)) {
      const checks = {
        dynamic: async (context) => {
          const r = await checkAnimatedPage(context, base + "dynamic.html");
          await checkPopup(r.page);
          return r;
        },
        svg: (context) => checkAnimatedPage(context, base + "animated.svg"),
        shading: (context) => checkShading(context, base + "shading.html"),
        writers: async (context) => {
          if (!writerPages.length) fail(`no page in ${writerPagesDirs} loads a script library`);
          const errors = [];
          for (const name of writerPages) {
            const r = await open(context, base + name);
            await r.page.waitForTimeout(300);
            if (!(await r.page.evaluate(() => typeof Setup === "function" && typeof doObjectList === "function")))
              errors.push(`${name}: the script library did not load`);
            // The golden pages come without the pictures and data they name.
            errors.push(...r.errors.filter((e) => !e.startsWith("console: Failed to load resource") &&
              !e.startsWith("request failed: ")).map((e) => `${name}: ${e}`));
          }
          return { errors };
        },
        "project-path": (context) => checkProjectPath(context, base + projectPage(site, "behaviours", "html")),
        "project-click": (context) => checkProjectClick(context, base + projectPage(site, "behaviours", "html")),
        "project-key": (context) => checkProjectKey(context, base + projectPage(site, "behaviours", "html")),
        "project-popup": (context) => checkProjectPopup(context, base + projectPage(site, "behaviours", "html")),
        // The same page as animated SVG: its ball, click, key and picture link.
        "project-svg": async (context) => {
          const url = base + projectPage(site, "behaviours", "svg");
          const errors = [];
          for (const check of [checkProjectPath, checkProjectClick, checkProjectKey, checkProjectPopup])
            errors.push(...(await check(context, url)).errors);
          return { errors };
        },
        // The picture's pop-up on every HTML page kind.
        "project-popup-kinds": async (context) => {
          const errors = [];
          for (const kind of ["static", "dynamic", "effects"]) {
            const { page, errors: pageErrors } = await open(context, base + projectPage(site, "popup", kind));
            try {
              await checkPopup(page);
            } catch (e) {
              throw within(`${kind} page`, e);
            }
            errors.push(...pageErrors.map((e) => `${kind} page: ${e}`));
          }
          return { errors };
        },
        // The 120 x 90 picture's window on every HTML page kind and screen.
        "project-popup-size": async (context) => {
          const errors = [];
          for (const kind of ["static", "dynamic", "effects"])
            errors.push(...await checkPopupWindowSize(context.browser(), base + projectPage(site, "popup", kind),
              "#Owide a", [120, 90], `${kind} page`));
          return { errors };
        },
        sample: async (context) => {
          const r = await checkSample(context, base);
          r.errors.push(...await checkPopupWindowSize(context.browser(), base + "sample/index.html",
            "#Oharbour a", [320, 200], "the sample's harbour"));
          for (const folder of ["sample", "sample-svg"])
            r.errors.push(...crawlPublished(path.join(site, folder)).map((p) => `${folder}/${p}`));
          return r;
        },
        "sample-titles": (context) => checkSampleTitles(context, base, site),
        "sample-looks": (context) => checkSampleLooks(context, base, site),
        "project-effects": async (context) => {
          const errors = [];
          for (const [kind, settle] of [["html", 0], ["dynamic", 150], ["svg", 150]]) {
            try {
              errors.push(...(await checkProjectEffects(context, base + projectPage(site, "effects", kind), settle)).errors);
            } catch (e) {
              throw within(`${kind} page`, e);
            }
          }
          return { errors };
        },
        // Motion, colour, pictures, looks, values and links, as dynamic HTML
        // and as SVG; the writers publish no page timer, so the check sets one
        // in a copy of a published page.
        "project-playing": async (context) => {
          const errors = [];
          for (const [kind, extension] of [["html", "html"], ["svg", "svg"]]) {
            const folder = `projects/playing-${kind}/`;
            const leave = fs.readFileSync(path.join(site, folder, `leave.${extension}`), "utf8");
            const timed = leave.replace("pageTime = -1;", "pageTime = 50;")
              .replace('pgLink = " ";', `pgLink = "playing.${extension}";`);
            if (timed === leave) fail(`leave.${extension} sets no page timer to change`);
            fs.writeFileSync(path.join(site, folder, `timed.${extension}`), timed);
            try {
              errors.push(...(await checkProjectPlaying(context, base + folder + `playing.${extension}`)).errors);
              errors.push(...(await checkOpensAt(context, base + folder + `leave.${extension}`, `arrive.${extension}`, 1000)).errors);
              // Half a second: before the behaviour's own link at one.
              errors.push(...(await checkOpensAt(context, base + folder + `timed.${extension}`, `playing.${extension}`, 500)).errors);
            } catch (e) {
              throw within(kind, e);
            }
          }
          return { errors };
        },
        "project-sound": (context) => {
          if (!fs.existsSync(path.join(site, "projects", "browsing-html", "chime.wav")))
            fail("the chime is not in the published folder");
          return checkProjectSound(context, base + projectPage(site, "browsing", "html"));
        },
        "project-scroll": (context) => checkProjectScroll(context, base + projectPage(site, "browsing", "html")),
        "project-resize": async (context) => {
          const errors = [];
          for (const [kind, restarts] of [["resize", true], ["html", false]])
            errors.push(...(await checkProjectResize(context, base + projectPage(site, "browsing", kind), restarts)).errors);
          return { errors };
        },
        // As HTML and as SVG: the public page's link reaches the login
        // page, which shows the page for the right password only.
        "project-password": async (context) => {
          const errors = [];
          for (const kind of ["html", "svg"]) {
            const login = base + projectPage(site, "protected", kind, "protected");
            try {
              errors.push(...(await checkLinkToLogin(context, base + projectPage(site, "protected", kind, "welcome"),
                login)).errors);
              errors.push(...(await checkProjectPassword(context, login)).errors);
            } catch (e) {
              throw within(`${kind} pages`, e);
            }
          }
          return { errors };
        },
        // Every folder publish.sh wrote, as files: nothing named that the
        // folder does not hold, and nothing of the protected page in the
        // clear.
        "project-crawl": async () => {
          const problems = [];
          const projects = path.join(site, "projects");
          for (const folder of fs.readdirSync(projects)) {
            const secrets = folder.startsWith("protected-") ? {
              texts: ["secret.png", "Osecret", "Ovault", "Gvault"],
              files: [path.join(__dirname, "..", "fixtures", "browser", "secret.png")]
            } : undefined;
            problems.push(...crawlPublished(path.join(projects, folder), { password: "open sesame", secrets })
              .map((p) => `${folder}/${p}`));
          }
          return { errors: problems };
        },
        "project-form": (context) => checkProjectForm(context, base + projectPage(site, "form", "html"), via === "http"),
        published: async (context) => {
          if (!publishedPages.length) fail("--qeltool is needed to publish pages");
          const errors = [];
          for (const folder of ["published-html", "published-svg"])
            errors.push(...crawlPublished(path.join(site, folder),
              { lacks: fixtureLacks.map((n) => n.split("/").pop()) }).map((p) => `${folder}/${p}`));
          for (const name of publishedPages) {
            const r = await open(context, base + name);
            await r.page.waitForTimeout(400);
            const state = await r.page.evaluate(() => ({
              library: typeof Setup === "function" && typeof doObjectList === "function",
              loads: !!document.querySelector("script[src$='.js'], script[*|href$='.js']"),
              // Objects whose own path runs from the start and has not moved them.
              still: typeof ob === "undefined" ? [] : ob.filter((o) => o && o.motion && o.motion.line &&
                !o.pathDx && !o.pathDy).map((o) => o.id)
            }));
            if (state.loads && !state.library) errors.push(`${name}: the script library did not load`);
            if (state.still.length) errors.push(`${name}: ${state.still.join(", ")} did not move along their paths`);
            // The browser's complaints about the writers' markup fail too;
            // only the files the fixture itself lacks may fail to load.
            errors.push(...r.errors.filter((e) => !e.startsWith("console: Failed to load resource") &&
              !(e.startsWith("request failed: ") && fixtureLacks.some((n) => e.includes(n))))
              .map((e) => `${name}: ${e}`));
          }
          return { errors };
        }
      };
      const selected = (name) => {
        if (only === "projects") return name.startsWith("project-");
        if (only) return name === only;
        if (name.startsWith("sample")) return !!sample && !!qeltool;
        return name === "published" ? !!qeltool : !name.startsWith("project-") || !!projectsDir;
      };
      if (only && only !== "projects" && !checks[only]) fail(`no check named ${only}`);
      for (const [name, check] of Object.entries(checks)) {
        if (!selected(name)) continue;
        // A check the browser itself stalls under (not the page) runs again
        // in a new browser, up to twice; a check that fails on what it sees
        // does not. A stalled browser is left as it is (closing it would
        // stall too) and ends with this process.
        const kAttempts = 3;
        for (let attempt = 1; ; ++attempt) {
          let context;
          try {
            context = await bounded(30000, "opening a new context",
              browser.newContext({ viewport: { width: 600, height: 400 } }));
          } catch (e) {
            if (!(e instanceof BrowserStall) || attempt >= kAttempts) throw e;
            console.log(`note: ${name} (${via}): ${e.message}; once more in a new browser`);
            browser = await startBrowser();
            continue;
          }
          let stalled = false;
          try {
            const { errors } = await check(context);
            if (errors.length) fail(errors.join("\n"));
            console.log(`ok   ${name} (${via})`);
          } catch (e) {
            stalled = e instanceof BrowserStall && attempt < kAttempts;
            if (stalled) {
              console.log(`note: ${name} (${via}): ${e.message}; once more in a new browser`);
            } else {
              failures.push(`${name} (${via}): ${e.message}`);
              console.log(`FAIL ${name} (${via}): ${e.message}`);
              for (const message of context.messages || []) console.log(`  ${message}`);
            }
          }
          if (!stalled) {
            await closeBounded(context, "closing the check's pages");
            break;
          }
          browser = await startBrowser();
        }
      }
    }
  } finally {
    await closeBounded(browser, "closing the browser");
    server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error(`${failures.length} browser check(s) failed`);
    process.exit(1);
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
