// The program's unattended disk run (`QELTobbinV2 site.qel /pub PROFILE
// [svg] /pages all /disk`) of the sample site, as HTML and as SVG, in a
// settings world of its own: every page of the folder it leaves, opened from
// disk, runs its script library without a console error, an exception or a
// failed request, and every local address its files name is in the folder.
//
//   node unattended.test.js --program PATH --libraries DIR --sample FILE --chromium PATH
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { libraries, option, fail, expect, launch, open, bounded, closeBounded, crawlPublished } =
  require("./harness");

const program = option("--program");
const librariesDir = option("--libraries");
const sample = option("--sample");
const chromiumPath = option("--chromium", "/usr/bin/chromium");

// Settings, folders and an installation whose Bin holds the built libraries;
// the installation's first run is over, and the one profile "Site" publishes
// to disk into `site`.
function makeWorld() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "qel-unattended-"));
  const folder = (name) => {
    const p = path.join(root, name) + "/";
    fs.mkdirSync(p, { recursive: true });
    return p;
  };
  const env = {
    ...process.env,
    QEL_SETTINGS_DIR: folder("settings"), XDG_CONFIG_HOME: folder("config"), XDG_DATA_HOME: folder("data"),
    XDG_DOCUMENTS_DIR: folder("documents"), XDG_MUSIC_DIR: folder("music"), TMPDIR: folder("tmp"),
    QEL_INSTALL_DIR: folder("install"), QEL_COMMON_DATA_DIR: folder("common"), HOME: folder("home"),
  };
  for (const name of libraries) fs.copyFileSync(path.join(librariesDir, name), path.join(folder("install/Bin"), name));
  fs.writeFileSync(path.join(root, "settings/machine.reg"),
    "; QELTobbinV2 settings\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvatek\\Plenwick V2\\Setup]\n" +
    "\"Setup\"=\"03/07/2014 18:05:09\"\n");
  fs.writeFileSync(path.join(root, "settings/user.reg"),
    "; QELTobbinV2 settings\n\n[HKEY_CURRENT_USER\\Software\\Corvatek\\QELTobbinV2\\Setup]\n" +
    "\"InstallData\"=\"03/08/2014 18:05:09\"\n");
  const project = folder("project");
  for (const name of fs.readdirSync(path.dirname(sample)))
    fs.copyFileSync(path.join(path.dirname(sample), name), path.join(project, name));
  return { root, env, project: path.join(project, path.basename(sample)), site: folder("site"), data: folder("data/QELTobbinV2") };
}

function run(world, args) {
  const r = childProcess.spawnSync(program, args, { env: world.env, encoding: "utf8" });
  return { status: r.status, errors: r.stderr };
}

async function main() {
  if (!program || !librariesDir || !sample) fail("--program, --libraries and --sample are required");
  const world = makeWorld();
  run(world, []); // the program's first start makes the per-user files
  fs.writeFileSync(path.join(world.data, "duvuri.ini"),
    `[Status]\nversion=102\ncount=1\n[Profile 0]\nname=Site\ndestination=1\nflags=4096\npath=${world.site}\n`);
  const browser = await launch(chromiumPath, ["--no-sandbox", "--disable-gpu"]);
  const failures = [];
  let loadedOnce = false;
  try {
    for (const [format, extension] of [["html", ".html"], ["svg", ".svg"]]) {
      fs.rmSync(world.site, { recursive: true, force: true });
      fs.mkdirSync(world.site);
      const r = run(world, [world.project, "/pub", "Site", format, "/pages", "all", "/disk"]);
      if (r.status !== 0) { failures.push(`${format}: the run ended with ${r.status}: ${r.errors}`); continue; }
      const pages = fs.readdirSync(world.site).filter((n) => n.endsWith(extension));
      expect(pages.length === 3, `${format}: ${pages.length} pages, not 3`);
      // Every file the pages name is in the folder the run left.
      failures.push(...crawlPublished(world.site).map((p) => `${format}: ${p}`));
      const context = await bounded(30000, "opening a new context", browser.newContext());
      for (const name of pages) {
        const opened = await open(context, "file://" + path.join(world.site, name));
        await opened.page.waitForTimeout(300);
        // A page that loads the library has it running.
        const loadsLibrary = fs.readFileSync(path.join(world.site, name), "utf8").includes("xuhtm25.js");
        if (loadsLibrary && !(await opened.page.evaluate(() => typeof Setup === "function")))
          failures.push(`${format} ${name}: the script library did not run`);
        if (format === "html" && name === "index.html") loadedOnce = loadsLibrary;
        failures.push(...opened.errors.map((e) => `${format} ${name}: ${e}`));
      }
      await closeBounded(context, "closing the pages");
    }
  } finally {
    await closeBounded(browser, "closing the browser");
    fs.rmSync(world.root, { recursive: true, force: true });
  }
  if (!loadedOnce) failures.push("the sample's first page no longer loads the script library");
  if (failures.length) fail(failures.join("\n"));
  console.log("the unattended disk runs open from disk without errors");
}

main().then(() => process.exit(0), (e) => { console.error(e.message); process.exit(1); });
