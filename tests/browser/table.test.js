// A published table with a nested table, opened in headless Chromium: every
// cell stands where the editor's table layout puts it (`qeltool cells`),
// within a few pixels, the outer table's cells and the nested table's alike;
// the page loads without a console error or an uncaught exception, and the
// form control in a cell sits inside the form element. The SVG page of the
// same project loads without errors too, and every file the pages of either
// folder name is in it.
//
//   node table.test.js --libraries DIR --qeltool PATH --project FILE [--chromium PATH]
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { option, fail, expect, publish, launch, open, loadErrors, bounded, closeBounded, crawlPublished } =
  require("./harness");

const librariesDir = option("--libraries");
const qeltool = option("--qeltool");
const project = option("--project", path.join(__dirname, "..", "fixtures", "pages", "table.qel"));
const chromiumPath = option("--chromium", process.env.QEL_CHROMIUM || "/usr/bin/chromium");
// The editor shares one grid line between neighbouring cells where a
// browser gives each cell a border of its own outside the height the cell
// asks for, so a row with content of the cell's full height grows by the
// two border lines and the rows below it move down: up to 4 pixels.
const tolerance = 4;

// The editor's cell rectangles: one entry per table, in the order the tool
// prints them (the outer table first, then the nested one).
function layoutCells() {
  const text = childProcess.execFileSync(qeltool, ["cells", project, "index"], { encoding: "utf8" });
  return text.split("\n").filter((line) => line.trim()).map((line) => JSON.parse(line));
}

async function checkCells(context, htmlDir) {
  const tables = layoutCells();
  expect(tables.length === 2, `two tables from the layout, got ${tables.length}`);
  const [outer, inner] = tables;
  expect(outer.table === "Outer" && inner.table === "Inner", `tables ${outer.table}, ${inner.table}`);

  const { page, errors } = await open(context, "file://" + path.join(htmlDir, "index.html"));
  const browser = await page.evaluate(() => {
    const cellsOf = (table) => Array.from(table.querySelectorAll(":scope > tbody > tr > td"))
      .map((cell) => {
        const r = cell.getBoundingClientRect();
        return { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX,
          bottom: r.bottom + scrollY };
      });
    const outerTable = document.querySelector("#OOuter > table");
    const innerTable = outerTable ? outerTable.querySelector("td table") : null;
    const query = document.querySelector("form input[name='q']");
    return {
      outer: outerTable ? cellsOf(outerTable) : null,
      inner: innerTable ? cellsOf(innerTable) : null,
      formInCell: !!(query && query.closest("td") && query.closest("form")),
    };
  });
  await page.close();
  expect(browser.outer, "the outer table is in the page");
  expect(browser.inner, "the nested table is in the outer table's cell");
  expect(browser.formInCell, "the text box stands in a cell inside the form element");

  const problems = [];
  for (const [name, layout, cells] of [["Outer", outer, browser.outer], ["Inner", inner, browser.inner]]) {
    if (cells.length !== layout.cells.length) {
      problems.push(`${name}: ${cells.length} cells in the page, ${layout.cells.length} in the layout`);
      continue;
    }
    layout.cells.forEach((want, i) => {
      const got = cells[i];
      for (const side of ["left", "top", "right", "bottom"]) {
        if (Math.abs(got[side] - want[side]) > tolerance)
          problems.push(`${name} cell ${want.index} ${side}: page ${got[side]}, layout ${want[side]}`);
      }
    });
  }
  expect(problems.length === 0, problems.join("\n"));
  return errors;
}

async function main() {
  if (!librariesDir || !qeltool) fail("--libraries and --qeltool are required");
  const browser = await launch(chromiumPath, ["--allow-file-access-from-files"]);
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "qel-table-"));
  const failures = [];
  try {
    const context = await bounded(30000, "opening a new context", browser.newContext({ viewport: { width: 1024, height: 768 } }));
    const htmlDir = publish(qeltool, project, path.join(site, "html"), []);
    failures.push(...await checkCells(context, htmlDir));
    const svgDir = publish(qeltool, project, path.join(site, "svg"), ["--svg"]);
    failures.push(...await loadErrors(context, svgDir, ".svg", "svg/"));
    // What the pages name is in their folders.
    for (const [name, dir] of [["html", htmlDir], ["svg", svgDir]])
      failures.push(...crawlPublished(dir).map((p) => `${name}/${p}`));
  } catch (e) {
    failures.push(e.message);
  } finally {
    await closeBounded(browser, "closing the browser");
    fs.rmSync(site, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error(failures.join("\n"));
    process.exit(1);
  }
  console.log("table: cells of the published tables stand where the layout puts them");
}

main().then(() => process.exit(0), (e) => {
  console.error(e);
  process.exit(1);
});
