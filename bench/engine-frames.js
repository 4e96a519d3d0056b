// How the dynamic HTML script library keeps up with a page of many animated
// objects in headless Chromium: a page in the form the page writer gives
// dynamic HTML (one absolutely placed div per object and the data block of
// InitO, initGeo, initPlg, initAttr and initAct calls) whose objects go
// round a path, straight back and forth, turn and change colour, run for a
// few seconds of real time. Reports the frames run against the page's frame
// rate, the time each frame's work took and the time between frames. Then
// the same for its reference: the same divs moved by a requestAnimationFrame
// loop written by hand that makes the style writes the library makes for
// the four actions (left and top, the turning transform, the colour), each
// frame's work timed the same way; and our work per frame over the
// reference's. It asserts nothing.
//
//   NODE_PATH=build/tests/browser/node_modules node bench/engine-frames.js \
//     --libraries build/Bin [--chromium /usr/bin/chromium] [--objects 500] [--seconds 5] [--fps 30]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const librariesDir = option("--libraries", path.join(__dirname, "..", "build", "Bin"));
const chromiumPath = option("--chromium", "/usr/bin/chromium");
const objects = parseInt(option("--objects", "500"), 10);
const seconds = parseFloat(option("--seconds", "5"));
const fps = parseInt(option("--fps", "30"), 10);

// Object 1 is the path polygon; objects 2 … objects + 1 move, each with one
// of four actions: round the path, right and back, turning, turning red.
function makePage() {
  const styles = [];
  const divs = [];
  const data = [];
  const columns = 25;
  data.push("Version = 225;");
  data.push(`InitO(0,1,1,0,16777215,0,0,0,0,0,300.0000,200.0000,1.000,1.000,0.0,0.000,0.000,0.0000,0.0000,0.0000,0.0000,0, 0,480,"Opath","Gpath");`);
  styles.push("#Opath { position: absolute; left: 50px; top: 100px; width: 500px; height: 200px; }");
  divs.push('<div id="Opath"></div>');
  for (let i = 0; i < objects; ++i) {
    const index = i + 2;
    const x = 20 + (i % columns) * 24;
    const y = 20 + Math.floor(i / columns) * 20;
    const action = 1 + (i % 4);
    styles.push(`#Ob${index} { position: absolute; left: ${x - 8}px; top: ${y - 8}px; width: 16px; height: 16px; ` +
      `background-color: #2255cc; }`);
    divs.push(`<div id="Ob${index}"></div>`);
    data.push(`InitO(${i + 1},${index},2,1,16777215,0,0,${action},0,0,${x}.0000,${y}.0000,1.000,1.000,0.0,0.000,0.000,` +
      `0.0000,0.0000,0.0000,0.0000,0, 0,480,"Ob${index}","Gbox");`);
  }
  data.push(`MoLNo = 0;\npageObj = ${objects + 1};`);
  data.push("var pts = new Array(-250,-100,250,-100,250,100,-250,100,-250,-100);");
  data.push("initPlg(1,3,1400,502,202,5,pts);");
  data.push("initGeo(2,1,18,18,-8,-8,8,8);");
  data.push("initAttr(1,2,13378082,0,0,0,0,0,'Sblue','');");
  data.push("initAttr(2,2,255,0,0,0,0,0,'Sred','');");
  data.push("initAct(1,0,8224,1,100,1000,0.00,0,-1,-1,4000,0.00,0.00,0.00,1024,0,0,0,0,0);");
  data.push("initAct(2,0,8,0,100,100,0.00,0,-1,-1,2000,0.00,0.00,0.00,3072,0,0,0,0,0);");
  data.push("initAct(3,0,0,0,100,100,0.00,0,-1,-1,2000,360.00,0.50,0.00,1024,0,0,0,0,0);");
  data.push("initAct(4,0,0,0,100,100,0.00,0,-1,-1,2000,0.00,0.00,1.00,2098176,0,0,0,0,2);");
  return `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>frames</title>
<style>body { margin: 0; } ${styles.join("\n")}</style></head>
<body>
${divs.join("\n")}
<script src="xuhtm25.js"></script>
<script>
xuAddLoadEvent(startXu);
function initAll() {
pageTime = -1;
pgLink = " ";
fps = ${fps};
${data.join("\n")}
}
tmID = -1;
function frameloop() {
  doObjectList();
  tmID = window.setTimeout(frameloop, waitTime);
}
function startXu() {
  if (tmID != -1) { window.clearTimeout(tmID); tmID = -1; }
  Setup();
  frameloop();
}
</script>
</body></html>
`;
}

function makeReferencePage(objects, fps) {
  const styles = [];
  const divs = [];
  const columns = 25;
  for (let i = 0; i < objects; ++i) {
    const index = i + 2;
    const x = 20 + (i % columns) * 24;
    const y = 20 + Math.floor(i / columns) * 20;
    styles.push(`#Ob${index} { position: absolute; left: ${x - 8}px; top: ${y - 8}px; width: 16px; height: 16px; ` +
      `background-color: #2255cc; }`);
    divs.push(`<div id="Ob${index}"></div>`);
  }
  return `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>reference frames</title>
<style>body { margin: 0; } ${styles.join("\n")}</style></head>
<body>
${divs.join("\n")}
<script>
var objects = [];
for (var i = 0; i < ${objects}; ++i) {
  var x = 20 + (i % ${columns}) * 24 - 8, y = 20 + Math.floor(i / ${columns}) * 20 - 8;
  objects.push({ style: document.getElementById("Ob" + (i + 2)).style, kind: i % 4, x: x, y: y });
}
var start = performance.now(), last = -1, frameTime = 1000 / ${fps};
function doObjectList() {
  var t = performance.now() - start;
  for (var k = 0; k < objects.length; ++k) {
    var o = objects[k], s = o.style;
    if (o.kind === 0) {
      var a = (t % 4000) / 4000 * 2 * Math.PI;
      s.left = (o.x + 250 * Math.cos(a)).toFixed(2) + "px";
      s.top = (o.y + 100 * Math.sin(a)).toFixed(2) + "px";
    } else if (o.kind === 1) {
      var p = (t % 2000) / 1000;
      s.left = (o.x + 100 * (p < 1 ? p : 2 - p)).toFixed(2) + "px";
    } else if (o.kind === 2) {
      s.transform = "rotate(" + ((t % 2000) / 2000 * 360).toFixed(2) + "deg)";
    } else {
      var share = (t % 2000) / 2000;
      s.backgroundColor = "rgb(" + Math.round(34 + share * 221) + "," + Math.round(85 - share * 85) + "," +
        Math.round(204 - share * 204) + ")";
    }
  }
}
function frame(now) {
  if (last < 0 || now - last >= frameTime - 1) { last = now; doObjectList(); }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>
</body></html>
`;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : 0;
}

// Runs the page for the given seconds with each call of its doObjectList
// timed, prints what it measured and answers the work's p50 and mean.
async function measure(browser, url, title) {
  const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
  try {
    await page.goto(url, { waitUntil: "load" });
    await page.evaluate(() => {
      const run = doObjectList;
      window.measured = [];
      window.doObjectList = function () {
        const start = performance.now();
        run();
        window.measured.push([start, performance.now() - start]);
      };
    });
    await page.waitForTimeout(seconds * 1000);
    const frames = await page.evaluate(() => window.measured);
    const work = frames.map((f) => f[1]);
    const gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
    const span = frames.length > 1 ? (frames[frames.length - 1][0] - frames[0][0]) / 1000 : 0;
    const mean = work.reduce((a, b) => a + b, 0) / Math.max(1, work.length);
    console.log(`-- ${title}`);
    const moving = await page.evaluate(() => (typeof ob === "undefined" ? null : ob.filter((o) => o && o.motion).length));
    if (moving !== null) console.log(`objects moving         ${moving}`);
    console.log(`page frame rate        ${fps} frames/s (a frame every ${Math.round(1000 / fps)} ms)`);
    console.log(`frames run             ${frames.length} in ${span.toFixed(2)} s: ` +
      `${(span > 0 ? (frames.length - 1) / span : 0).toFixed(1)} frames/s`);
    console.log(`work per frame (ms)    mean ${mean.toFixed(2)}` +
      `  p50 ${percentile(work, 0.5).toFixed(2)}  p95 ${percentile(work, 0.95).toFixed(2)}` +
      `  max ${Math.max(0, ...work).toFixed(2)}`);
    console.log(`between frames (ms)    p50 ${percentile(gaps, 0.5).toFixed(1)}  p95 ${percentile(gaps, 0.95).toFixed(1)}` +
      `  max ${Math.max(0, ...gaps).toFixed(1)}`);
    return { p50: percentile(work, 0.5), mean };
  } finally {
    await page.close();
  }
}

async function main() {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "qel-frames-"));
  try {
    fs.copyFileSync(path.join(librariesDir, "xuhtm25.js"), path.join(site, "xuhtm25.js"));
    fs.writeFileSync(path.join(site, "frames.html"), makePage());
    fs.writeFileSync(path.join(site, "reference.html"), makeReferencePage(objects, fps));
    const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
      args: ["--no-sandbox", "--disable-gpu"] });
    try {
      const ours = await measure(browser, "file://" + path.join(site, "frames.html"), "script library");
      const reference = await measure(browser, "file://" + path.join(site, "reference.html"),
        "requestAnimationFrame loop");
      console.log(`work per frame, ours over the reference: p50 ${(ours.p50 / Math.max(reference.p50, 1e-6)).toFixed(2)}x` +
        `  mean ${(ours.mean / Math.max(reference.mean, 1e-6)).toFixed(2)}x`);
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
