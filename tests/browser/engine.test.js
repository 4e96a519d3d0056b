// The shared engine of the script libraries (runtime/xucore.js) run frame by
// frame on a clock of its own, without a browser: when behaviours trigger and
// reset, where each motion kind puts its object, what colour, picture and
// look it shows, what value formulas make, when the page's timer opens its
// link and what mouse effects show.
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
      holds: function (group, member) { return false; },
      picture: function (o, source) { o.shownPicture = source; },
      look: function (o, model, source) { o.look = model ? model.id : source; },
      shade: function (o, rgb, share) { o.shownShade = rgb ? rgb.concat([share]) : null; },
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
function initO(run, index, { evt = 0, snd = 0, act = 0, value = 0, flags = 0x1e0, x = 0, y = 0, attached = 0,
  geo = 0, trig = 0 } = {}) {
  return `InitO(${run},${index},${geo},0,0,${evt},${snd},${act},0,${attached},${x},${y},1,1,0,0,0,0,0,0,0,${value}, ${trig},${flags},"O${index}","G${index}");`;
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

// ---- Motion kinds -------------------------------------------------------------

// Object 1 starts at (100, 100); at 10 frames a second and speed 10.00 a
// straight motion covers 100 pixels a second, one pass of a second. The
// path object 9 is a box of 100 by 50 around (200, 100), its outline 300
// pixels long from its top left corner.
const boxPath = `initGeo(5,1,102,52,-50,-25,50,25);` +
  `InitO(9,9,5,0,0,0,0,0,0,0,200,100,1,1,0,0,0,0,0,0,0,0, 0,480,"O9","G5");`;
function motion({ word, path = 0, timing = 0x400, repeat = 1, rotation = 0, scaling = 0, shading = 0,
  amount = 0, slots = [0, 0, 0, 0] }) {
  // The slots go out in the order 3, 4, 2, 1.
  return `fps = 10; initAct(1,0,${word >>> 0},${path},100,1000,0.00,0,${repeat},${repeat},1000,${rotation},` +
    `${scaling},${amount},${timing},${slots[2]},${slots[3]},${slots[1]},${slots[0]},${shading});`;
}
const kinds = [
  { name: "right", act: { word: 0x08 }, at: 500, x: 150, y: 100 },
  { name: "left", act: { word: 0x04 }, at: 500, x: 50, y: 100 },
  { name: "down", act: { word: 0x0800 }, at: 250, x: 100, y: 125 },
  { name: "up and left", act: { word: 0x0404 }, at: 500, x: 50, y: 50 },
  { name: "right, one pass ends where it went", act: { word: 0x08 }, at: 3000, x: 200, y: 100 },
  { name: "right and back each cycle", act: { word: 0x08, timing: 0x400 | 0x800, repeat: -1 }, at: 1250, x: 175, y: 100 },
  { name: "round the path object, along its top", act: { word: 0x0101, path: 9 }, at: 250, x: 225, y: 75 },
  { name: "round the path object, down its side", act: { word: 0x0101, path: 9 }, at: 500, x: 250, y: 125 },
  { name: "round the path object, timed by distance", act: { word: 0x0101, path: 9, timing: 0 }, at: 2000, x: 200, y: 125 },
  { name: "round the path object, the endless kind", act: { word: 0x0202, path: 9, repeat: -1 }, at: 1750, x: 175, y: 125 },
  { name: "after the mouse", act: { word: 0x1010 }, mouse: [300, 220], at: 100, x: 300, y: 220 },
  { name: "after the mouse, across only", act: { word: 0x10 }, mouse: [300, 220], at: 100, x: 300, y: 100 }
];
for (const c of kinds) {
  const page = loadPage(initO(0, 1, { act: 1, x: 100, y: 100 }) + boxPath + motion(c.act));
  if (c.mouse) page.run(`xuPointer(${c.mouse[0]}, ${c.mouse[1]})`);
  page.at(c.at);
  const x = page.run("ob[1].cpox + ob[1].dx");
  const y = page.run("ob[1].cpoy + ob[1].dy");
  check(`motion ${c.name}`, Math.abs(x - c.x) < 0.01 && Math.abs(y - c.y) < 0.01,
    `at (${x}, ${y}), not (${c.x}, ${c.y})`);
}

// Turning and scaling per pass or per second, forward or back each cycle.
const turns = [
  { name: "rotation per pass", act: { rotation: 90, repeat: -1 }, at: 1500, angle: 135, scale: 1 },
  { name: "rotation per second", act: { rotation: 90, repeat: -1, timing: 0x400 | 0x1000 }, at: 2500, angle: 225, scale: 1 },
  { name: "rotation back each cycle", act: { rotation: 90, repeat: -1, timing: 0x400 | 0x2000 }, at: 1250, angle: 67.5, scale: 1 },
  { name: "scaling per pass", act: { scaling: 1, repeat: -1 }, at: 500, angle: 0, scale: 1.5 },
  { name: "scaling back each cycle", act: { scaling: 1, repeat: -1, timing: 0x400 | 0x80000 }, at: 1750, angle: 0, scale: 1.25 }
];
for (const c of turns) {
  const page = loadPage(initO(0, 1, { act: 1, x: 100, y: 100 }) + motion({ word: 0x08, ...c.act }));
  page.at(c.at);
  const [angle, scale] = page.run("[ob[1].angle, ob[1].scaleX]");
  check(`motion ${c.name}`, Math.abs(angle - c.angle) < 0.01 && Math.abs(scale - c.scale) < 0.001,
    `angle ${angle}, scale ${scale}`);
}

// The shading change moves the object's colour towards the action's
// shading (red) by the shading amount, per pass or per second.
const shadings = [
  { name: "per pass", act: { amount: 1 }, at: 500, share: 0.5 },
  { name: "a part of the way", act: { amount: 0.5 }, at: 3000, share: 0.5 },
  { name: "per second", act: { amount: 0.25, repeat: -1, timing: 0x400 | 0x100000 }, at: 2000, share: 0.5 },
  { name: "per second, never past the colour", act: { amount: 0.25, repeat: -1, timing: 0x400 | 0x100000 }, at: 9000, share: 1 },
  { name: "back each cycle", act: { amount: 1, repeat: -1, timing: 0x400 | 0x200000 }, at: 1250, share: 0.75 }
];
for (const c of shadings) {
  const page = loadPage(initO(0, 1, { act: 1, x: 100, y: 100 }) + `initAttr(3,0,255,0,0,0,0,0,'Sred','');` +
    motion({ word: 0x08, shading: 3, ...c.act }));
  page.at(c.at);
  const shade = page.run("ob[1].shownShade");
  check(`shading change ${c.name}`, !!shade && shade.slice(0, 3).join() === "255,0,0" && Math.abs(shade[3] - c.share) < 0.001,
    JSON.stringify(shade));
}

// The images of the moving directions: the action's image for the way the
// object goes, its own picture where the action has none for that way;
// an image whose in-use bit is clear is not shown.
const images = `initImg(6,"left.png"); initGeo(6,8,40,40,-20,-20,20,20);` +
  `initImg(7,"right.png"); initGeo(7,8,40,40,-20,-20,20,20);` +
  `initImg(8,"down.png"); initGeo(8,8,40,40,-20,-20,20,20);`;
const directions = [
  { name: "right", word: 0x08 | 0x20000000, picture: "right.png" },
  { name: "left", word: 0x04 | 0x10000000, picture: "left.png" },
  { name: "down", word: 0x0800 | 0x80000000, picture: "down.png" },
  { name: "right without its bit", word: 0x08, picture: undefined },
  { name: "left without an image for it", word: 0x04 | 0x20000000, picture: undefined }
];
for (const c of directions) {
  const page = loadPage(initO(0, 1, { act: 1, x: 100, y: 100 }) + images +
    motion({ word: c.word, slots: [6, 7, 0, 8] }));
  page.at(200);
  page.at(400);
  const picture = page.run("ob[1].shownPicture");
  check(`image moving ${c.name}`, picture === c.picture, `shows ${picture}`);
}

// ---- Value formulas -----------------------------------------------------------

// Object 1's behaviour triggers at once; object 3 gives its value 10 and
// object 4 (value 4) receives the result (the first further object is the
// receiver, the second the giver). The operators: 0 replace, 1 add,
// 2 subtract, 3 multiply, 4 divide.
function formula({ actions, apply = [0, 0], get = 0, send = 0 }) {
  return `var objs = new Array(0,0);
    initEvt(1,1,0,0,' ',0,0,0,0,0,0,' ',0,0,0,0,0,4,${actions},0x0,3,${send},${get},${apply[0]},${apply[1]},0,0,0,77,0,0,0," ",0,0,objs);`;
}
const formulas = [
  { name: "apply: add", value: 3, evt: { actions: 0x2000, apply: [1, 5] }, values: [8, 10, 4] },
  { name: "apply: subtract", value: 3, evt: { actions: 0x2000, apply: [2, 5] }, values: [-2, 10, 4] },
  { name: "apply: multiply", value: 3, evt: { actions: 0x2000, apply: [3, 5] }, values: [15, 10, 4] },
  { name: "apply: divide, whole numbers", value: 7, evt: { actions: 0x2000, apply: [4, 2] }, values: [3, 10, 4] },
  { name: "apply: divide by zero keeps the value", value: 7, evt: { actions: 0x2000, apply: [4, 0] }, values: [7, 10, 4] },
  { name: "apply: replace", value: 7, evt: { actions: 0x2000, apply: [0, 2] }, values: [2, 10, 4] },
  { name: "get: add the other's value", value: 2, evt: { actions: 0x800, get: 1 }, values: [12, 10, 4] },
  { name: "get: replace", value: 2, evt: { actions: 0x800, get: 0 }, values: [10, 10, 4] },
  { name: "send: multiply the receiver's value", value: 3, evt: { actions: 0x200, send: 3 }, values: [3, 10, 12] },
  { name: "get, apply, then send", value: 1, evt: { actions: 0x800 | 0x2000 | 0x200, get: 1, apply: [3, 2], send: 0 },
    values: [22, 10, 22] },
  { name: "no formula bit, no change", value: 1, evt: { actions: 0x8, get: 1, apply: [1, 5], send: 0 }, values: [1, 10, 4] }
];
for (const c of formulas) {
  const page = loadPage(initO(0, 1, { evt: 1, value: c.value }) + initO(1, 3, { value: 10 }) +
    initO(2, 4, { value: 4 }) + formula(c.evt));
  page.at(10);
  const values = page.run("[ob[1].value, ob[3].value, ob[4].value]");
  check(`formula ${c.name}`, JSON.stringify(values) === JSON.stringify(c.values), JSON.stringify(values));
}

// A value sent to another object meets that object's value condition: its
// own behaviour shows object 5.
{
  const page = loadPage(initO(0, 1, { evt: 1, value: 6 }) + initO(1, 4, { evt: 2, value: 0 }) +
    initO(2, 5, { flags: hidden }) + `var objs = new Array(0,0);
    initEvt(1,1,50,0,' ',0,0,0,0,0,0,' ',0,0,0,0,0,4,0x200,0x0,0,0,0,0,0,0,0,0,77,0,0,0," ",0,0,objs);
    var objs = new Array(1,5);
    initEvt(2,0x1000,0,6,' ',0,0,0,0,0,0,' ',0,0,0,0,0,0,8,0x0,0,0,0,0,0,0,0,0,77,0,0,0," ",0,0,objs);`);
  page.at(400);
  const before = page.visible(5);
  page.at(600);
  page.at(700);
  check("a sent value triggers the receiver's value condition", !before && page.visible(5),
    `before ${before}, after ${page.visible(5)}`);
}

// ---- Metamorph ----------------------------------------------------------------

// Object 1's behaviour changes object 1 and its target 2: the geometry of
// object 6 (geometry 6), the action 2 (a straight motion right) and the
// behaviour 3.
function metamorph(actions) {
  return `var objs = new Array(1,2);
    initEvt(1,1,0,0,' ',0,0,0,0,0,0,' ',0,0,0,0,0,0,${actions},0x0,0,0,0,0,0,0,6,2,77,3,0,0," ",0,0,objs);
    var objs = new Array(0,0);
    initEvt(3,0x8000,0,0,' ',0,0,0,0,0,0,' ',0,0,0,0,0,0,8,0x0,0,0,0,0,0,0,0,0,77,0,0,0," ",0,0,objs);
    fps = 10; initAct(2,0,8,0,100,1000,0.00,0,1,1,1000,0,0,0,1024,0,0,0,0,0);`;
}
const metamorphs = [
  { name: "geometry", actions: 0x20000 | 0x40000, expect: ["O6", "O6", 0, 0, 1, 0] },
  { name: "action", actions: 0x20000 | 0x100000, expect: [null, null, 2, 2, 1, 0] },
  { name: "behaviour", actions: 0x20000 | 0x400000, expect: [null, null, 0, 0, 3, 3] },
  { name: "nothing without its own bit", actions: 0x40000 | 0x100000 | 0x400000, expect: [null, null, 0, 0, 1, 0] }
];
for (const c of metamorphs) {
  const page = loadPage(initO(0, 1, { evt: 1, geo: 1 }) + initO(1, 2, { geo: 2 }) + initO(2, 6, { geo: 6 }) +
    metamorph(c.actions));
  page.at(10);
  const state = page.run("JSON.stringify([ob[1].look || null, ob[2].look || null, ob[1].act, ob[2].act, ob[1].evt, ob[2].evt])");
  check(`metamorph ${c.name}`, state === JSON.stringify(c.expect), state);
}

// A new action starts at once; a new behaviour is armed afresh.
{
  const page = loadPage(initO(0, 1, { evt: 1, x: 100, y: 100 }) + initO(1, 2, {}) + initO(2, 6, { geo: 6 }) +
    metamorph(0x20000 | 0x100000 | 0x400000));
  page.at(10);
  page.at(510);
  const x = page.run("ob[1].cpox + ob[1].dx");
  page.at(1100); // the path ends: behaviour 3 shows nothing but triggers
  check("metamorph starts the new action and arms the new behaviour", Math.abs(x - 150) < 0.01 &&
    page.run("ob[1].armed") === false, `at x ${x}, armed ${page.run("ob[1].armed")}`);
}

// ---- The page's timer ------------------------------------------------------------

const timers = [
  { name: "opens the page link at its time", block: `pageTime = 50; pgLink = "next.html";`, at: [[400, ""], [600, "next.html"]] },
  { name: "no time, no link", block: `pageTime = -1; pgLink = "next.html";`, at: [[5000, ""]] },
  { name: "a blank link opens nothing", block: `pageTime = 10; pgLink = " ";`, at: [[5000, ""]] }
];
for (const c of timers) {
  const page = loadPage(c.block + initO(0, 1, {}));
  const seen = c.at.map(([t]) => (page.at(t), page.run("window.location.href")));
  check(`page timer ${c.name}`, JSON.stringify(seen) === JSON.stringify(c.at.map((p) => p[1])), JSON.stringify(seen));
}

// ---- Mouse effects ----------------------------------------------------------------

// The trigger object 1 at (100, 100) carries the effect; the object its
// trigger index names, 2 at (300, 100), is displayed. Each row: the effect
// bits (as the object keeps them) and the visibility of display and trigger
// at the start, with the mouse over the trigger, away, with a button held
// on the trigger and let go (1 shown, 0 hidden).
const effects = [
  ["over: show", 0x200, ["01", "11", "01", "01", "01"].map(String)],
  ["over: hide", 0x400, ["11", "01", "11", "11", "11"]],
  ["over: hide it, and show", 0x200 | 0x8000, ["01", "10", "01", "01", "01"]],
  ["over: show it, and hide", 0x400 | 0x8000, ["10", "01", "10", "10", "10"]],
  ["press: show", 0x2000, ["01", "01", "01", "11", "01"]],
  ["press: hide", 0x4000, ["11", "11", "11", "01", "11"]],
  ["over: show, one time", 0x200 | 0x10000, ["01", "11", "11", "11", "11"]],
  ["press: show, one time", 0x2000 | 0x10000, ["01", "01", "01", "11", "11"]]
];
for (const [name, bits, expected] of effects) {
  const flags = 0x1e0 | (0x100 | bits) * 8;
  const page = loadPage(initO(0, 1, { flags, trig: 2, x: 100, y: 100 }) + initO(1, 2, { flags: 0x1e0 | 0x800 * 8, x: 300, y: 100 }) +
    "Molst[0] = 1; Molst[1] = 2; MoLNo = 2;");
  const state = () => `${page.visible(2) ? 1 : 0}${page.visible(1) ? 1 : 0}`;
  const seen = [];
  page.at(10); seen.push(state());
  page.run("xuPointer(100, 100)"); page.at(20); seen.push(state());
  page.run("xuPointer(500, 300)"); page.at(30); seen.push(state());
  page.run("xuButton(true, 100, 100); xuPointer(500, 300)"); page.at(40); seen.push(state());
  page.run("xuButton(false, 100, 100); xuPointer(500, 300)"); page.at(50); seen.push(state());
  check(`mouse effect ${name}`, seen.join() === expected.join(), `${seen.join()} (expected ${expected.join()})`);
}

// ---- Groups -------------------------------------------------------------------

// The members of a group object (3) that its element does not hold move
// and show with it.
{
  const page = loadPage(initO(0, 3, { geo: 4, act: 1, x: 100, y: 100 }) + initO(1, 5, { x: 90, y: 90 }) +
    initO(2, 6, { x: 110, y: 110 }) + `var pobj = new Array(5,6); initGrp(4,0,40,40,-20,-20,20,20,2,pobj);` +
    motion({ word: 0x08 }) + `var objs = new Array(1,3);
    initEvt(1,1,70,0,' ',0,0,0,0,0,0,' ',0,0,0,0,0,0,8,0x8,0,0,0,0,0,0,0,0,77,0,0,0," ",0,0,objs);`
      .replace("initEvt(1,1,70", "initEvt(1,1,70"));
  page.at(500);
  const shifts = page.run("[ob[5].dx, ob[6].dx, ob[5].dy]");
  page.run("xuShow(ob[3], false)");
  check("group members move and hide with their group", JSON.stringify(shifts) === "[50,50,0]" &&
    !page.visible(5) && !page.visible(6), `${JSON.stringify(shifts)}, shown ${page.visible(5)} ${page.visible(6)}`);
}

// ---- Conditions on other objects, and behaviours acting on others ------------

// Object 3 goes right from (0, 100) at 100 pixels a second for three
// seconds; object 1 stands at (100, 100), both 40 pixels wide. The steps:
// [time, object 2 shown]; `input` runs before the first step.
const mover = initO(2, 3, { act: 1, x: 0, y: 100 }) +
  `fps = 10; initAct(1,0,8,0,100,1000,0.00,0,1,1,3000,0,0,0,1024,0,0,0,0,0);`;
function on(trigger, { time = 0, enter = 0, leave = 0, actions = 8, triggerObject = 0, resetObject = 0,
  index = 1, targets = "1,2", resetActions = 0xc000000a } = {}) {
  return `var objs = new Array(${targets});
    initEvt(${index},${trigger},${time},0,' ',0,${enter},${leave},0,0,0,' ',0,0,0,${triggerObject},${resetObject},0,${actions},0x${resetActions.toString(16)},0,0,0,0,0,0,0,0,77,0,0,0," ",0,0,objs);`;
}
const others = [
  { name: "another object enters", data: mover + on(0x80, { enter: 3 }), steps: [[500, false], [700, true]] },
  { name: "another object leaves", data: mover + on(0x200, { leave: 3 }), steps: [[300, false], [700, false], [1300, false], [1500, true]] },
  { name: "a button pressed on the object", data: on(0x4), input: "xuButton(true, 100, 100)", steps: [[10, true]] },
  { name: "a button pressed elsewhere", data: on(0x4), input: "xuButton(true, 200, 100)", steps: [[10, false]] },
  { name: "the mouse over the object", data: on(0x8), input: "xuPointer(110, 90)", steps: [[10, true]] },
  { name: "its key", data: on(0x40).replace("' ',0,0,0,0,0,0,' '", "'k',107,0,0,0,0,0,' '"),
    input: "xuKeyPressed('k', 107)", steps: [[10, true]] },
  { name: "another key", data: on(0x40).replace("' ',0,0,0,0,0,0,' '", "'k',107,0,0,0,0,0,' '"),
    input: "xuKeyPressed('j', 106)", steps: [[10, false]] },
  // Object 1 triggers object 4's behaviour, which shows object 2.
  { name: "triggered by another's behaviour", data: initO(3, 4, { evt: 2 }) +
    on(0x1, { time: 20, actions: 0x20, triggerObject: 4, targets: "0,0" }) + on(0, { index: 2 }),
    steps: [[100, false], [300, true]] },
  // Object 4's behaviour shows object 2 at once; object 1 resets it later,
  // which hides object 2 again (and does not re-arm it).
  { name: "reset by another's behaviour", data: initO(3, 4, { evt: 2 }) +
    on(0x1, { time: 20, actions: 0x80, resetObject: 4, targets: "0,0" }) + on(0x1, { index: 2, resetActions: 0x8 }),
    steps: [[100, true], [300, false]] }
];
for (const c of others) {
  const page = loadPage(initO(0, 1, { evt: 1, x: 100, y: 100 }) + initO(1, 2, { flags: hidden }) + c.data);
  if (c.input) page.run(c.input);
  const seen = c.steps.map(([t]) => (page.at(t), page.visible(2)));
  check(`condition: ${c.name}`, JSON.stringify(seen) === JSON.stringify(c.steps.map((s) => s[1])),
    JSON.stringify(seen));
}

// ---- Frame rate ------------------------------------------------------------------

// At 10 frames a second, the wait after a frame is what is left of its
// period: [time the frame ran, wait after it]. A frame late for the next
// one is followed at once, and the missed ones are not made up.
{
  const page = loadPage("fps = 10;" + initO(0, 1, {}));
  const frames = [[0, 100], [130, 70], [250, 50], [480, 1], [500, 80]];
  const waits = frames.map(([t]) => (page.at(t), page.run("waitTime")));
  check("the wait keeps the frame rate", JSON.stringify(waits) === JSON.stringify(frames.map((f) => f[1])),
    JSON.stringify(waits));
}

if (failures.length) {
  console.error(failures.join("\n"));
  process.exit(1);
}
