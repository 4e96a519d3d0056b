// The shared engine of the script libraries (runtime/xucore.js) run frame by
// frame on a clock of its own, without a browser: when behaviours trigger and
// reset, and where a path puts its object.
//
//   node engine.test.js --runtime DIR
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

const at = process.argv.indexOf("--runtime");
const runtimeDir = at > 0 ? process.argv[at + 1] : path.join(__dirname, "..", "..", "runtime");
const engineSource = fs.readFileSync(path.join(runtimeDir, "xucore.js"), "utf8");

// A page with a clock the test moves, and elements that are boxes of 40 by 40
// around their objects' positions.
function loadPage(dataBlock) {
  const clock = { now: 0 };
  const context = {
    performance: { now: () => clock.now },
    document: { readyState: "complete" },
    window: { setTimeout() {}, addEventListener() {}, location: { href: "" } },
    console,
    played: [],
    // Audio that plays at once and ends when the test says so.
    Audio: class {
      constructor(source) { this.source = source; this.listeners = []; context.played.push(this); }
      addEventListener(name, listener) { if (name === "ended") this.listeners.push(listener); }
      play() { this.plays = (this.plays || 0) + 1; return Promise.resolve(); }
      end() { this.listeners.forEach((l) => l()); }
    }
  };
  vm.createContext(context);
  vm.runInContext(engineSource, context);
  vm.runInContext(`
    var xuPage = {
      find: function (o) { return { id: o.id }; },
      bind: function (o) { o.visible = true; },
      place: function (o) {},
      show: function (o, visible) {},
      rect: function (o) {
        var x = o.cpox + o.dx, y = o.cpoy + o.dy;
        return { left: x - 20, right: x + 20, top: y - 20, bottom: y + 20 };
      },
      listen: function () {}
    };
    function initAll() {\n${dataBlock}\n}`, context);
  vm.runInContext("Setup()", context);
  return {
    at(ms) {
      clock.now = ms;
      vm.runInContext("doObjectList()", context);
    },
    run(code) {
      return vm.runInContext(code, context);
    },
    visible(index) {
      return vm.runInContext(`ob[${index}].visible`, context);
    }
  };
}

// An object of the dynamic HTML kind at (x, y).
function initO(run, index, { evt = 0, snd = 0, act = 0, value = 0, flags = 0x1e0, x = 0, y = 0, attached = 0 } = {}) {
  return `InitO(${run},${index},0,0,0,${evt},${snd},${act},0,${attached},${x},${y},1,1,0,0,0,0,0,0,0,${value}, 0,${flags},"O${index}","G${index}");`;
}

// A behaviour that shows object 2 (hidden after loading) when it triggers.
function behaviour({ trigger, time = 0, value = 0, reset = 0, resetTime = 0, resetActions = 0xc000000a,
  actions = 0x8, action = 0, targets = [2] }) {
  const objs = targets.length ? `new Array(${targets.length},${targets.join(",")})` : "new Array(0,0)";
  return `var objs = ${objs};
    initEvt(1,${trigger},${time},${value},' ',0,0,0,${reset},${resetTime},0,' ',0,0,0,0,0,0,${actions},${resetActions},0,0,0,0,0,0,0,${action},77,0,0,0," ",0,0,objs);`;
}

const hidden = 0x180; // not shown while or after loading
const failures = [];

function check(name, condition, detail) {
  if (!condition) failures.push(`${name}: ${detail}`);
  console.log(`${condition ? "ok  " : "FAIL"} ${name}`);
}

// When a behaviour of object 1 triggers: the times (ms) at which object 2 is
// still hidden and at which it is shown (null: never within the run).
const triggers = [
  { name: "at its time", evt: { trigger: 0x1, time: 50 }, hiddenAt: 400, shownAt: 600 },
  { name: "value equal", value: 3, evt: { trigger: 0x1000, value: 3 }, hiddenAt: null, shownAt: 10 },
  { name: "value not equal", value: 2, evt: { trigger: 0x1000, value: 3 }, hiddenAt: 1000, shownAt: null },
  { name: "value less", value: 2, evt: { trigger: 0x800, value: 3 }, hiddenAt: null, shownAt: 10 },
  { name: "value greater", value: 2, evt: { trigger: 0x2000, value: 3 }, hiddenAt: 1000, shownAt: null },
  { name: "any condition: time alone suffices", value: 2,
    evt: { trigger: 0x1 | 0x1000, time: 10, value: 3 }, hiddenAt: 50, shownAt: 150 },
  { name: "all conditions: time without the value is not enough", value: 2,
    evt: { trigger: 0x40000000 | 0x1 | 0x1000, time: 10, value: 3 }, hiddenAt: 1000, shownAt: null },
  { name: "all conditions: time and value", value: 3,
    evt: { trigger: 0x40000000 | 0x1 | 0x1000, time: 10, value: 3 }, hiddenAt: 50, shownAt: 150 }
];

for (const c of triggers) {
  const page = loadPage(initO(0, 1, { evt: 1, value: c.value || 0 }) + initO(1, 2, { flags: hidden }) +
    behaviour(c.evt));
  let ok = !page.visible(2);
  if (c.hiddenAt !== null) {
    page.at(c.hiddenAt);
    ok = ok && !page.visible(2);
  }
  if (c.shownAt !== null) {
    page.at(c.shownAt);
    ok = ok && page.visible(2);
  }
  check(`trigger ${c.name}`, ok, `object 2 visible: ${page.visible(2)}`);
}

// Reset: shown 100 ms after the start, hidden again 200 ms after that, and
// re-armed, so shown again 100 ms of page time later (the time condition
// counts from the page's start, which has long passed).
{
  const page = loadPage(initO(0, 1, { evt: 1 }) + initO(1, 2, { flags: hidden }) +
    behaviour({ trigger: 0x1, time: 10, reset: 0x1, resetTime: 20 }));
  const seen = [50, 150, 250, 360, 370].map((t) => (page.at(t), page.visible(2)));
  check("reset hides and re-arms", JSON.stringify(seen) === "[false,true,true,false,true]",
    JSON.stringify(seen));
}

// A path of two points from (100, 100) to (300, 100), run back and forth in
// one second per pass, endlessly.
const pathObject = `initPlg(5,11,200,202,2,2,new Array(-100,0,100,0));` +
  `InitO(9,9,5,0,0,0,0,0,0,0,200,100,1,1,0,0,0,0,0,0,0,0, 0,480,"O9","G5");`;
function action({ timing = 0x400 | 0x800, repeat = -1, delay = 0, offset = 0 } = {}) {
  return `initAct(1,0,8224,9,100,1000,${offset},${delay},${repeat},${repeat},1000,0,0,0,${timing},0,0,0,0,0);`;
}
const positions = [
  { name: "half way", at: 500, x: 200 },
  { name: "back on the way home", at: 1250, x: 250 },
  { name: "delayed start", act: { delay: 50 }, at: 1000, x: 200 },
  { name: "start offset", act: { offset: 0.25 }, at: 250, x: 200 },
  { name: "one pass ends at the end", act: { repeat: 1 }, at: 5000, x: 300 }
];
for (const c of positions) {
  const page = loadPage(initO(0, 1, { act: 1 }) + pathObject + action(c.act));
  page.at(c.at);
  const x = page.run("ob[1].cpox + ob[1].dx");
  const y = page.run("ob[1].cpoy + ob[1].dy");
  check(`path ${c.name}`, Math.abs(x - c.x) < 0.01 && Math.abs(y - 100) < 0.01, `at (${x}, ${y})`);
}

// The path's motion list scales and turns the object between its vertices.
{
  const page = loadPage(initO(0, 1, { act: 1 }) + pathObject + action() +
    `initMot(5,1,200,2,new Array(5,1.00,1.00,0,0,0.00,2.00,3.00,10,200,90.00));`);
  page.at(250);
  const effects = page.run("[ob[1].scaleX, ob[1].scaleY, ob[1].angle]");
  check("motion list scales and turns", JSON.stringify(effects) === "[1.25,1.5,22.5]", JSON.stringify(effects));
}

// The sound action plays the object's sound its number of times.
for (const plays of [1, 3]) {
  const page = loadPage(initO(0, 1, { evt: 1, snd: 2 }) +
    `initSnd(2, 'Sbell', ${plays}, 'bell.wav' );` + behaviour({ trigger: 0x1, time: 10, actions: 0x10 }));
  page.at(200);
  const audio = page.run("played")[0];
  for (let i = 0; i < 5 && audio; ++i) audio.end();
  check(`sound of ${plays} play(s)`, audio && audio.source === "bell.wav" && audio.plays === plays,
    audio ? `${audio.source} played ${audio.plays} times` : "no sound played");
}

// The link actions open the behaviour's page or address; a blank link
// opens nothing.
for (const [actions, link, expected] of [[0x4000, "page2.html", "page2.html"],
  [0x8000, "http://example.org/", "http://example.org/"], [0x8000, " ", ""]]) {
  const page = loadPage(initO(0, 1, { evt: 1 }) + behaviour({ trigger: 0x1, time: 10, actions })
    .replace('" ",0,0,objs', `"${link}",0,0,objs`));
  page.at(200);
  const opened = page.run("window.location.href");
  check(`link action 0x${actions.toString(16)} to "${link}"`, opened === expected, `opened "${opened}"`);
}

// An object attached to a moving one moves with it, on top of its own path.
{
  const page = loadPage(initO(0, 1, { act: 1 }) + pathObject + action() +
    initO(1, 2, { attached: 1, x: 50, y: 50 }) + initO(2, 3, { attached: 2 }));
  page.at(500);
  const shifts = page.run("[ob[2].dx, ob[2].dy, ob[3].dx, ob[3].dy]");
  check("attached objects follow", JSON.stringify(shifts) === "[200,100,200,100]", JSON.stringify(shifts));
}

// A behaviour that starts the path of its own object holds it until the
// trigger.
{
  const page = loadPage(initO(0, 1, { evt: 1, act: 1 }) + pathObject + action({ repeat: 1 }) +
    behaviour({ trigger: 0x1, time: 100, actions: 0x4, targets: [] }));
  page.at(500);
  const heldStill = page.run("ob[1].dx === 0 && !ob[1].motion");
  page.at(1000); // triggered: the path starts now
  page.at(1500);
  const moving = page.run("!!ob[1].motion && ob[1].dx !== 0");
  check("behaviour starts its object's path", heldStill && moving, `held ${heldStill}, moving ${moving}`);
}

// The end of an object's own path triggers its behaviour.
{
  const page = loadPage(initO(0, 1, { evt: 1, act: 1 }) + pathObject + action({ repeat: 1 }) +
    initO(1, 2, { flags: hidden }) + behaviour({ trigger: 0x8000 }));
  page.at(900);
  const before = page.visible(2);
  page.at(1100);
  check("end of path triggers", !before && page.visible(2), `before ${before}, after ${page.visible(2)}`);
}

if (failures.length) {
  console.error(failures.join("\n"));
  process.exit(1);
}
