// The animation and behaviour engine that the dynamic HTML and the animated
// SVG libraries share. A page's initAll() fills the tables below through the
// init* calls of its data block; Setup() binds them to the page's elements
// and doObjectList() advances one frame. How an element is found, moved,
// shown and hit-tested is left to the page kind's part (xuPage, defined by
// the file this one is joined with).
//
// The page scripts assign their globals without declaring them (pageTime,
// pgLink, fps, tmID …) and fill ob, pObjLst and Molst by index, so every
// one of them exists here before the page's own script runs.

/* eslint-disable no-unused-vars, no-var */
var Version = 0;
var ob = [];
var pObjLst = [];
var Molst = [];
var MoLNo = 0;
var pageObj = 0;
var obDim = [];
var pageTime = -1;
var pgLink = " ";
var fps = 12;
var pgScObj = 0;
var waitTime = 83;
var tmID = -1;
var bReloadResize = false;

// Component tables, by registry index as the data block numbers them.
var xuGeo = [];
var xuAttr = [];
var xuEvt = [];
var xuSnd = [];
var xuAct = [];
var xuMot = [];
// The picture addresses of image geometries, by geometry index.
var xuImg = [];

// Behaviour conditions (trigger and reset alike).
var XU_AT_TIME = 0x1;
var XU_MOUSE_BUTTON = 0x4;
var XU_MOUSE_OVER = 0x8;
var XU_KEY = 0x40;
var XU_ENTERS = 0x80;
var XU_LEAVES = 0x200;
var XU_VALUE_LESS = 0x800;
var XU_VALUE_EQUAL = 0x1000;
var XU_VALUE_GREATER = 0x2000;
var XU_PATH_END = 0x8000;
var XU_ALL_CONDITIONS = 0x40000000;

// Behaviour actions (triggered and reset states alike).
var XU_DO_ANIMATE = 0x2;
var XU_DO_MOTION = 0x4;
var XU_DO_VISIBLE = 0x8;
var XU_DO_SOUND = 0x10;
var XU_DO_TRIGGER = 0x20;
var XU_DO_RESET = 0x80;
var XU_DO_PAGE_LINK = 0x4000;
var XU_DO_ADDRESS_LINK = 0x8000;
var XU_DO_REARM = 0x40000000;
var XU_DO_RESET_PATH = 0x80000000;

// Behaviour actions that only the triggered state has: the value formula
// (send the result to another object, get a value from one, apply the
// operation to the object's own value) and the metamorph (the object, and
// the behaviour's targets with it, take on a new geometry, animation path
// or behaviour).
var XU_DO_SEND_VALUE = 0x200;
var XU_DO_GET_VALUE = 0x800;
var XU_DO_APPLY_VALUE = 0x2000;
var XU_DO_METAMORPH = 0x20000;
var XU_DO_NEW_GEOMETRY = 0x40000;
var XU_DO_NEW_ACTION = 0x100000;
var XU_DO_NEW_BEHAVIOUR = 0x400000;

// The formula operators by their index.
var XU_REPLACE = 0;
var XU_ADD = 1;
var XU_SUBTRACT = 2;
var XU_MULTIPLY = 3;
var XU_DIVIDE = 4;

// Bits of the InitO flags word.
var XU_STARTS_ACTIVE = 0x10;
var XU_SHOWN_WHILE_LOADING = 0x20;
var XU_SHOWN_AFTER_LOADING = 0x40;
var XU_SHOWN_ON_MOUSE_OVER = 0x80;
var XU_SHOWN_ON_MOUSE_LEAVE = 0x100;
var XU_ONE_MOUSE_HIDE = 0x200;
// The object's mouse trigger effect, three places up from where the object
// keeps it. The object that carries it is the trigger; the object its
// trigger index names is the display object, shown or hidden while the
// mouse is over the trigger or while a button is held on it. The variant
// turns the trigger the other way at the same time; a one-time effect is
// never taken back; the last bit lets only a visible trigger act.
var XU_TRIGGER_ON_PAGE = 0x100 * 8;
var XU_SHOW_WHILE_OVER = 0x200 * 8;
var XU_HIDE_WHILE_OVER = 0x400 * 8;
var XU_SHOW_WHILE_PRESSED = 0x2000 * 8;
var XU_HIDE_WHILE_PRESSED = 0x4000 * 8;
var XU_TRIGGER_TOO = 0x8000 * 8;
var XU_ONCE = 0x10000 * 8;
var XU_ONLY_IF_VISIBLE = 0x20000 * 8;

// The motion word of an animation path: the horizontal kind in its low
// byte, the vertical kind in the next; the four top bits say which of the
// images moving left, right, up and down the object shows.
var XU_KIND_OBJECT = 0x01 | 0x02 | 0x40 | 0x80; // around the path object
var XU_KIND_LESS = 0x04; // left, or up
var XU_KIND_MORE = 0x08; // right, or down
var XU_KIND_MOUSE = 0x10;
var XU_KIND_PATH = 0x20; // the key-frame polygon
var XU_FOLLOW_PATH = 0x20 | 0x2000; // the key-frame polygon on both axes
var MOTION_IMAGE_BITS = [0x10000000, 0x20000000, 0x40000000, 0x80000000];

// Timing flags of an animation path.
var XU_TIMED_IN_SECONDS = 0x400;
var XU_REVERSE_EACH_CYCLE = 0x800;
var XU_ROTATION_PER_SECOND = 0x1000;
var XU_ROTATION_REVERSES = 0x2000;
var XU_SCALING_PER_SECOND = 0x40000;
var XU_SCALING_REVERSES = 0x80000;
var XU_SHADING_PER_SECOND = 0x100000;
var XU_SHADING_REVERSES = 0x200000;

var xuStarted = 0;
var xuListening = false;
// Input gathered between two frames.
var xuInput = { x: -1, y: -1, downs: [], ups: [], keys: [] };

function xuNow() {
  return typeof performance !== "undefined" ? performance.now() : Date.now();
}

function xuAddLoadEvent(handler) {
  if (typeof handler !== "function") return;
  if (document.readyState === "complete") {
    window.setTimeout(handler, 0);
    return;
  }
  window.addEventListener("load", function () {
    handler();
  });
}

// ---- The data block's initialisers -------------------------------------------

// HTML pages pass 26 values, SVG pages 32 (the six matrix terms after the
// joint point).
function InitO(run, index, geo, attr, colour, evt, snd, act, grp, attached) {
  var a = arguments;
  var svg = a.length >= 32;
  var t = 10;
  // Every field that Setup, the frames and the page kinds give an object
  // later is here from the start: objects that gain fields in different
  // orders take different shapes, and code that reads objects of many
  // shapes runs slower in the browser. What each frame reads of every
  // object comes first, side by side in memory.
  var o = {
    motion: null, moved: false, attached: attached, group: null, pathDx: 0, pathDy: 0, dx: 0, dy: 0,
    angle: 0, scaleX: 1, scaleY: 1, index: index, element: null, style: null, shownPlace: null,
    baseLeft: 0, baseTop: 0, shade: null, plainColour: null, shownColour: undefined, evt: evt,
    picture: null, cpox: a[t], cpoy: a[t + 1],
    run: run, geo: geo, attr: attr, colour: colour, snd: snd, act: act, grp: grp,
    cscx: a[t + 2], cscy: a[t + 3], crot: a[t + 4],
    cskx: a[t + 5], csky: a[t + 6], corx: a[t + 7], cory: a[t + 8], cjtx: a[t + 9],
    cjty: a[t + 10], matrix: null, value: 0, trig: 0, flags: 0, id: "", gid: "",
    pathEnded: false, inside: null, effectDone: false, acting: false, pressed: false,
    releaseNext: false, armed: true, triggeredAt: 0, over: false, visible: undefined,
    ownPicture: undefined, home: null, ownGeo: 0, members: null,
    baseTransform: "", shownFilter: undefined, shadeFilter: null
  };
  var rest = t + 11;
  if (svg) {
    o.matrix = [a[rest], a[rest + 1], a[rest + 2], a[rest + 3], a[rest + 4], a[rest + 5]];
    rest += 6;
  }
  o.value = a[rest];
  o.trig = a[rest + 1];
  o.flags = a[rest + 2] >>> 0;
  o.id = a[rest + 3];
  o.gid = a[rest + 4];
  ob[index] = o;
  pObjLst[run] = index;
}

function initGeo(index, shape, width, height, left, top, right, bottom) {
  xuGeo[index] = { kind: "box", shape: shape, width: width, height: height,
    box: [left, top, right, bottom] };
}

// Polygon points: x, y pairs around the geometry's centre.
function initPlg(index, shape, length, width, height, count, pts) {
  var points = [];
  for (var i = 0; i + 1 < pts.length && points.length < count; i += 2)
    points.push([pts[i], pts[i + 1]]);
  xuGeo[index] = { kind: "polygon", shape: shape, length: length, width: width,
    height: height, points: points };
}

// Path points: x, y and a point flag each.
function initPth(index, shape, length, width, height, count, pts) {
  var points = [];
  for (var i = 0; i + 2 < pts.length && points.length < count; i += 3)
    points.push([pts[i], pts[i + 1]]);
  xuGeo[index] = { kind: "path", shape: shape, length: length, width: width,
    height: height, points: points };
}

// The motion list of a path polygon: values per entry first, then per vertex
// scale x, scale y, frame, distance and rotation (and colours, stroke width).
function initMot(index, code, length, count, pts) {
  var size = pts[0] || 5;
  var entries = [];
  for (var i = 1; i + size - 1 < pts.length && entries.length < count; i += size)
    entries.push({ scx: pts[i], scy: pts[i + 1], frame: pts[i + 2], distance: pts[i + 3],
      rotation: pts[i + 4] });
  xuMot[index] = { code: code, length: length, entries: entries };
}

// A group's member objects, by object index.
function initGrp(index, flags, width, height, left, top, right, bottom, count, pobj) {
  xuGeo[index] = { kind: "group", flags: flags, width: width, height: height,
    box: [left, top, right, bottom], members: Array.prototype.slice.call(pobj || [], 0, count) };
}

// The picture of an image geometry; its initGeo line follows and keeps it.
function initImg(index, source) {
  xuImg[index] = source;
}

function initAttr(index, kind, colour1, x1, y1, colour2, x2, y2, id, extra) {
  xuAttr[index] = { kind: kind, colours: [colour1, colour2], points: [[x1, y1], [x2, y2]], id: id };
}

// The two further objects receive the formula's result and give it a
// value; the four parameters are the operators of sending, getting and
// applying and the operand applied; the shading, geometry, action and
// chained behaviour are what a metamorph gives its objects.
function initEvt(index, trigConditions, trigTime, trigValue, trigKey, trigKeyCode, trigEnter,
  trigLeave, resetConditions, resetTime, resetValue, resetKey, resetKeyCode, resetEnter,
  resetLeave, trigTrigger, trigReset, sendObject, trigActions, resetActions, getObject, sendOperator,
  getOperator, applyOperator, applyOperand, shading, geometry, action, format, chain, resetTrigger,
  resetReset, link) {
  var targets = arguments[arguments.length - 1];
  var list = [];
  // The target array starts with its count.
  if (targets && targets.length > 1 && targets[0] > 0) {
    for (var i = 1; i <= targets[0] && i < targets.length; ++i) if (targets[i]) list.push(targets[i]);
  }
  xuEvt[index] = {
    trigger: { conditions: trigConditions >>> 0, time: trigTime, value: trigValue, key: trigKey,
      keyCode: trigKeyCode, enter: trigEnter, leave: trigLeave, actions: trigActions >>> 0,
      triggerObject: trigTrigger, resetObject: trigReset },
    reset: { conditions: resetConditions >>> 0, time: resetTime, value: resetValue,
      key: resetKey, keyCode: resetKeyCode, enter: resetEnter, leave: resetLeave,
      actions: resetActions >>> 0, triggerObject: resetTrigger, resetObject: resetReset },
    action: action, chain: chain, link: typeof link === "string" ? link.trim() : "",
    targets: list,
    formula: { sendObject: sendObject, getObject: getObject, sendOperator: sendOperator,
      getOperator: getOperator, applyOperator: applyOperator, applyOperand: applyOperand },
    shading: shading, geometry: geometry
  };
}

function initSnd(index, id, plays, source) {
  xuSnd[index] = { id: id, plays: plays, source: source, audio: null };
}

function initAct(index, spare, motion, pathObject, percentage, speed, offset, delay, repeat,
  repeat2, pathTime, rotation, scaling, shadingAmount, timing, slot3, slot4, slot2, slot1,
  shading) {
  motion = motion >>> 0;
  // The images shown while moving left, right, up and down, where in use.
  var images = [slot1, slot2, slot3, slot4].map(function (geometry, i) {
    return motion & MOTION_IMAGE_BITS[i] ? geometry : 0;
  });
  xuAct[index] = { motion: motion, pathObject: pathObject,
    percentage: percentage > 0 ? percentage : 100, speed: speed, offset: offset, delay: delay,
    repeat: repeat, pathTime: pathTime, rotation: rotation, scaling: scaling,
    shadingAmount: shadingAmount || 0, shading: shading, timing: timing >>> 0, images: images,
    anyImage: images.some(Boolean) };
}

// ---- Set-up and frames -------------------------------------------------------

function xuClearTables() {
  ob = []; pObjLst = []; Molst = []; MoLNo = 0; pageObj = 0;
  xuGeo = []; xuAttr = []; xuEvt = []; xuSnd = []; xuAct = []; xuMot = []; xuImg = [];
  pageTime = -1; pgLink = " "; xuPageLinkOpened = false;
}

function Setup() {
  xuClearTables();
  if (typeof initAll === "function") initAll();
  xuFramePeriod = 1000 / (fps > 0 ? fps : 12);
  waitTime = Math.max(1, Math.round(xuFramePeriod));
  xuStarted = xuNow();
  xuFrameDue = xuStarted;
  xuInput.downs = []; xuInput.ups = []; xuInput.keys = [];
  ob.forEach(function (o) {
    if (!o) return;
    o.element = xuPage.find(o);
    if (o.element) xuPage.bind(o);
    o.dx = 0; o.dy = 0; o.angle = 0; o.scaleX = 1; o.scaleY = 1;
    o.pathDx = 0; o.pathDy = 0;
    o.motion = null;
    o.inside = {};
    o.effectDone = false;
    o.acting = false;
    o.pressed = false;
    o.armed = true;
    o.triggeredAt = 0;
    o.over = false;
    o.shade = null;
    o.picture = null;
    o.value = o.value | 0;
    o.home = null;
    o.ownGeo = o.geo;
    o.group = null;
    o.members = null;
  });
  xuBindGroups();
  ob.forEach(function (o) {
    if (!o) return;
    if (!(o.flags & XU_SHOWN_AFTER_LOADING) || xuStartsHiddenByMouse(o)) xuShow(o, false);
    else if (!(o.flags & XU_SHOWN_WHILE_LOADING)) xuShow(o, true);
  });
  // A show effect's display object waits for its trigger, and so does the
  // trigger of a "show it, and hide" effect.
  ob.forEach(function (o) {
    if (!o) return;
    var display = xuDisplayObject(o);
    if (display && (o.flags & (XU_SHOW_WHILE_OVER | XU_SHOW_WHILE_PRESSED))) xuShow(display, false);
    if ((o.flags & (XU_HIDE_WHILE_OVER | XU_HIDE_WHILE_PRESSED)) && (o.flags & XU_TRIGGER_TOO))
      xuShow(o, false);
  });
  ob.forEach(function (o) {
    if (!o) return;
    // An object runs its own path from the start unless its behaviour is
    // what starts it; a behaviour that starts active triggers at once.
    if (xuAct[o.act] && !xuBehaviourMovesItself(o)) xuStartMotion(o, o.act);
    if (xuEvt[o.evt] && (o.flags & XU_STARTS_ACTIVE)) xuTrigger(o);
  });
  if (!xuListening) {
    xuListening = true;
    xuPage.listen();
  }
}

var xuPageLinkOpened = false;
// The page's loop waits waitTime after each frame: the wait is what is left
// of the frame's period once the frame's work is done, so that the frames
// keep the page's rate. A page that is late for its next frame runs it at
// once but does not try to make up for the frames it missed.
var xuFramePeriod = 83;
var xuFrameDue = 0;

function xuNextWait() {
  var now = xuNow();
  xuFrameDue += xuFramePeriod;
  if (xuFrameDue < now) xuFrameDue = now;
  waitTime = Math.max(1, Math.round(xuFrameDue - now));
}

function doObjectList() {
  var now = xuNow();
  var count = ob.length;
  var i, o;
  for (i = 0; i < count; ++i) {
    o = ob[i];
    if (o && o.motion) xuAdvance(o, now);
  }
  xuPlaceMoved();
  for (i = 0; i < count; ++i) {
    o = ob[i];
    if (o && xuEvt[o.evt]) xuTestBehaviour(o, xuEvt[o.evt], now);
  }
  for (i = 0; i < MoLNo; ++i) {
    if (ob[Molst[i]]) xuMouseEffects(ob[Molst[i]]);
  }
  xuInput.downs = []; xuInput.ups = []; xuInput.keys = [];
  // The page's timer opens the page's link once its time (in hundredths
  // of a second, as every time of the data block) has passed.
  if (!xuPageLinkOpened && pageTime >= 0 && now - xuStarted >= pageTime * 10) {
    var link = typeof pgLink === "string" ? pgLink.trim() : "";
    if (link) {
      xuPageLinkOpened = true;
      window.location.href = link;
    }
  }
  xuNextWait();
}

// ---- Input from the page kind's handlers -------------------------------------

function xuPointer(x, y) {
  xuInput.x = x;
  xuInput.y = y;
}

function xuButton(down, x, y) {
  xuPointer(x, y);
  (down ? xuInput.downs : xuInput.ups).push([x, y]);
}

function xuKeyPressed(key, code) {
  xuInput.keys.push({ key: key, code: code });
}

// ---- Mouse effects of listed objects -------------------------------------------

// The object a trigger shows or hides: the one its trigger index names,
// when that one is on the page.
function xuDisplayObject(o) {
  return (o.flags & XU_TRIGGER_ON_PAGE) && ob[o.trig] && ob[o.trig] !== o ? ob[o.trig] : null;
}

// An object that hides itself while the mouse is away starts hidden.
function xuStartsHiddenByMouse(o) {
  return (o.flags & XU_ONE_MOUSE_HIDE) !== 0 && !(o.flags & XU_SHOWN_ON_MOUSE_LEAVE);
}

function xuInside(r, x, y) {
  return !!r && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The effect acts (`acting`) or is taken back: the display object is shown
// for a show effect and hidden for a hide effect, the trigger turned the
// other way with the variant.
function xuTriggerEffect(o, showBits, acting) {
  var show = (o.flags & showBits) !== 0;
  var display = xuDisplayObject(o);
  if (display) xuShow(display, acting === show);
  if (o.flags & XU_TRIGGER_TOO) xuShow(o, acting !== show);
}

function xuMayAct(o) {
  return !o.effectDone && (!(o.flags & XU_ONLY_IF_VISIBLE) || o.visible);
}

function xuMouseEffects(o) {
  var r = o.element ? xuPage.rect(o) : null;
  var over = xuInside(r, xuInput.x, xuInput.y);
  if (over !== o.over) {
    o.over = over;
    if (o.flags & XU_ONE_MOUSE_HIDE)
      xuShow(o, (o.flags & (over ? XU_SHOWN_ON_MOUSE_OVER : XU_SHOWN_ON_MOUSE_LEAVE)) !== 0);
    if (o.flags & (XU_SHOW_WHILE_OVER | XU_HIDE_WHILE_OVER)) {
      if (over && xuMayAct(o)) {
        xuTriggerEffect(o, XU_SHOW_WHILE_OVER, true);
        o.acting = true;
        if (o.flags & XU_ONCE) o.effectDone = true;
      } else if (!over && o.acting) {
        o.acting = false;
        if (!(o.flags & XU_ONCE)) xuTriggerEffect(o, XU_SHOW_WHILE_OVER, false);
      }
    }
  }
  if (!(o.flags & (XU_SHOW_WHILE_PRESSED | XU_HIDE_WHILE_PRESSED))) return;
  if (!o.pressed && xuMayAct(o) && xuInput.downs.some(function (p) { return xuInside(r, p[0], p[1]); })) {
    xuTriggerEffect(o, XU_SHOW_WHILE_PRESSED, true);
    o.pressed = true;
    // A click within one frame is let go at the next.
    o.releaseNext = xuInput.ups.length > 0;
    if (o.flags & XU_ONCE) o.effectDone = true;
  } else if (o.pressed && (xuInput.ups.length || o.releaseNext)) {
    o.pressed = false;
    if (!(o.flags & XU_ONCE)) xuTriggerEffect(o, XU_SHOW_WHILE_PRESSED, false);
  }
}

// ---- Behaviours --------------------------------------------------------------

function xuContains(o, x, y) {
  if (!o || !o.element || !o.visible) return false;
  var r = xuPage.rect(o);
  return r && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

function xuOverlaps(a, b) {
  if (!a || !b || !a.element || !b.element) return false;
  var r = xuPage.rect(a);
  var s = xuPage.rect(b);
  return r && s && r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
}

function xuKeyMatches(state) {
  return xuInput.keys.some(function (k) {
    if (state.key && state.key !== " " && k.key.length === 1)
      return k.key.toLowerCase() === state.key.toLowerCase();
    return state.keyCode > 0 && k.code === state.keyCode;
  });
}

// Each selected condition that holds now; `since` is when the state began.
function xuConditionsHold(o, state, since, now, resetting) {
  var c = state.conditions & ~XU_ALL_CONDITIONS;
  if (!c) return false;
  var results = [];
  if (c & XU_AT_TIME) results.push(now - since >= state.time * 10);
  if (c & XU_MOUSE_BUTTON) {
    var presses = resetting ? xuInput.ups : xuInput.downs;
    results.push(presses.some(function (p) { return xuContains(o, p[0], p[1]); }));
  }
  if (c & XU_MOUSE_OVER) {
    var over = xuContains(o, xuInput.x, xuInput.y);
    results.push(resetting ? !over : over);
  }
  if (c & XU_KEY) results.push(xuKeyMatches(state));
  if (c & XU_ENTERS) results.push(xuCrossed(o, state.enter, true));
  if (c & XU_LEAVES) results.push(xuCrossed(o, state.leave, false));
  if (c & (XU_VALUE_LESS | XU_VALUE_EQUAL | XU_VALUE_GREATER)) {
    var v = o.value | 0;
    results.push(((c & XU_VALUE_LESS) && v < state.value) ||
      ((c & XU_VALUE_EQUAL) && v === state.value) || ((c & XU_VALUE_GREATER) && v > state.value));
  }
  if (c & XU_PATH_END) results.push(!!o.pathEnded);
  if (state.conditions & XU_ALL_CONDITIONS) return results.every(Boolean);
  return results.some(Boolean);
}

// Whether the other object has just come into (or gone out of) this one.
function xuCrossed(o, otherIndex, entering) {
  var other = ob[otherIndex];
  if (!other) return false;
  var now = xuOverlaps(o, other);
  var before = !!o.inside[otherIndex];
  o.inside[otherIndex] = now;
  return entering ? now && !before : before && !now;
}

// A behaviour may trigger and reset in one frame: a click's button goes
// down and up between two frames.
function xuTestBehaviour(o, behaviour, now) {
  if (o.armed) {
    if (!xuConditionsHold(o, behaviour.trigger, xuStarted, now, false)) return;
    xuTrigger(o);
    behaviour = xuEvt[o.evt];
  }
  if (behaviour && !o.armed && o.triggeredAt && behaviour.reset.conditions) {
    if (xuConditionsHold(o, behaviour.reset, o.triggeredAt, now, true)) xuReset(o);
  }
}

function xuBehaviourMovesItself(o) {
  var behaviour = xuEvt[o.evt];
  if (!behaviour || !(behaviour.trigger.actions & (XU_DO_MOTION | XU_DO_ANIMATE))) return false;
  return xuTargets(o, behaviour).indexOf(o) >= 0;
}

function xuTargets(o, behaviour) {
  var list = behaviour.targets.map(function (i) { return ob[i]; }).filter(Boolean);
  return list.length ? list : [o];
}

function xuTrigger(o) {
  var behaviour = xuEvt[o && o.evt];
  if (!behaviour) return;
  o.armed = false;
  o.triggeredAt = xuNow();
  xuApplyFormula(o, behaviour);
  xuRunActions(o, behaviour, behaviour.trigger, true);
  if (behaviour.trigger.actions & XU_DO_METAMORPH) {
    var changed = [o].concat(behaviour.targets.map(function (i) { return ob[i]; }));
    changed.filter(function (target, i) { return target && changed.indexOf(target) === i; })
      .forEach(function (target) { xuMetamorph(target, behaviour); });
  }
}

// ---- Value formulas ----------------------------------------------------------

// Values are whole numbers; a division by zero leaves the value as it was.
function xuOperate(value, operand, operator) {
  value = value | 0;
  operand = operand | 0;
  switch (operator) {
    case XU_ADD: return (value + operand) | 0;
    case XU_SUBTRACT: return (value - operand) | 0;
    case XU_MULTIPLY: return Math.imul(value, operand);
    case XU_DIVIDE: return operand === 0 ? value : (value / operand) | 0;
    default: return operand;
  }
}

// The triggered behaviour first takes in the other object's value, then
// works on its own, then sends the result on.
function xuApplyFormula(o, behaviour) {
  var f = behaviour.formula;
  var a = behaviour.trigger.actions;
  if (!f) return;
  var source = ob[f.getObject];
  if ((a & XU_DO_GET_VALUE) && source) o.value = xuOperate(o.value, source.value, f.getOperator);
  if (a & XU_DO_APPLY_VALUE) o.value = xuOperate(o.value, f.applyOperand, f.applyOperator);
  var receiver = ob[f.sendObject];
  if ((a & XU_DO_SEND_VALUE) && receiver) receiver.value = xuOperate(receiver.value, o.value, f.sendOperator);
}

// ---- Metamorph ---------------------------------------------------------------

// The object takes on the behaviour's geometry, animation path and
// behaviour, as far as its bits ask for them.
function xuMetamorph(o, behaviour) {
  var a = behaviour.trigger.actions;
  if ((a & XU_DO_NEW_GEOMETRY) && behaviour.geometry) xuShowGeometry(o, behaviour.geometry);
  if ((a & XU_DO_NEW_ACTION) && xuAct[behaviour.action]) {
    o.act = behaviour.action;
    xuStartMotion(o, o.act);
  }
  if ((a & XU_DO_NEW_BEHAVIOUR) && xuEvt[behaviour.chain] && o.evt !== behaviour.chain) {
    o.evt = behaviour.chain;
    o.armed = true;
    o.triggeredAt = 0;
    o.inside = {};
  }
}

// Shows the geometry's look in the object: its picture, or the drawing of
// another object of the page that has it.
function xuShowGeometry(o, geometry) {
  if (!o.element || !xuPage.look) return;
  var model = null;
  ob.forEach(function (other) {
    if (!model && other && other.ownGeo === geometry && other.element) model = other;
  });
  var look = xuGeo[geometry];
  xuPage.look(o, model, xuImg[geometry] || null, look && look.box ? look.box : null);
  o.geo = geometry;
}

function xuReset(o) {
  var behaviour = xuEvt[o && o.evt];
  if (!behaviour) return;
  o.triggeredAt = 0;
  xuRunActions(o, behaviour, behaviour.reset, false);
  o.armed = (behaviour.reset.actions & XU_DO_REARM) !== 0;
}

// The triggered state starts what its bits name; the reset state undoes it.
function xuRunActions(o, behaviour, state, triggered) {
  var a = state.actions;
  xuTargets(o, behaviour).forEach(function (target) {
    if (a & XU_DO_VISIBLE) xuShow(target, triggered);
    if (triggered) {
      if (a & XU_DO_MOTION) xuStartMotion(target, behaviour.action || target.act);
      else if (a & XU_DO_ANIMATE) xuStartMotion(target, target.act);
    } else if (a & (XU_DO_MOTION | XU_DO_ANIMATE)) {
      target.motion = null;
    }
    if (a & XU_DO_RESET_PATH) xuResetPath(target);
  });
  if (a & XU_DO_SOUND) xuPlaySound(xuSnd[o.snd]);
  if ((a & XU_DO_TRIGGER) && ob[state.triggerObject] && ob[state.triggerObject] !== o)
    xuTrigger(ob[state.triggerObject]);
  if ((a & XU_DO_RESET) && ob[state.resetObject] && ob[state.resetObject] !== o)
    xuReset(ob[state.resetObject]);
  if ((a & (XU_DO_PAGE_LINK | XU_DO_ADDRESS_LINK)) && behaviour.link)
    window.location.href = behaviour.link;
}

function xuShow(o, visible) {
  o.visible = visible;
  if (o.element) xuPage.show(o, visible);
  if (o.members) o.members.forEach(function (m) { xuShow(m, visible); });
}

// A sound plays its number of plays, or on and on for -1.
function xuPlaySound(sound) {
  if (!sound || !sound.source || typeof Audio === "undefined") return;
  try {
    if (!sound.audio) {
      sound.audio = new Audio(sound.source);
      sound.audio.addEventListener("ended", function () {
        if (--sound.remaining > 0) xuStartAudio(sound.audio);
      });
    }
    sound.audio.loop = sound.plays < 0;
    sound.remaining = sound.plays > 0 ? sound.plays : 1;
    sound.audio.currentTime = 0;
    xuStartAudio(sound.audio);
  } catch (e) {
    /* no audio on this browser */
  }
}

function xuStartAudio(audio) {
  var playing = audio.play();
  // A browser that refuses to play without a user gesture, or a file it
  // cannot play, is not an error of the page.
  if (playing && playing.catch) playing.catch(function () {});
}

// ---- Animation paths ---------------------------------------------------------

// Page points of an object's polygon (or path) geometry.
function xuGeometryPoints(p) {
  var geometry = p && xuGeo[p.geo];
  if (!geometry || !geometry.points || geometry.points.length < 2) return null;
  var angle = (p.crot || 0) * Math.PI / 180;
  var cos = Math.cos(angle), sin = Math.sin(angle);
  return geometry.points.map(function (pt) {
    var x = pt[0] * p.cscx, y = pt[1] * p.cscy;
    return [p.cpox + x * cos - y * sin, p.cpoy + x * sin + y * cos];
  });
}

function xuPathPoints(pathIndex) {
  return xuGeometryPoints(ob[pathIndex]);
}

// Once round the path object's outline: its polygon closed, or the
// rectangle of its box.
function xuOutlinePoints(pathIndex) {
  var p = ob[pathIndex];
  if (!p) return null;
  var points = xuGeometryPoints(p);
  if (points) return points.concat([points[0]]);
  var geometry = xuGeo[p.geo];
  if (!geometry || !geometry.box) return null;
  var b = geometry.box;
  var sx = p.cscx || 1, sy = p.cscy || 1;
  var left = p.cpox + b[0] * sx, right = p.cpox + b[2] * sx;
  var top = p.cpoy + b[1] * sy, bottom = p.cpoy + b[3] * sy;
  return [[left, top], [right, top], [right, bottom], [left, bottom], [left, top]];
}

function xuPolyline(points) {
  var lengths = [0];
  for (var i = 1; i < points.length; ++i) {
    var dx = points[i][0] - points[i - 1][0], dy = points[i][1] - points[i - 1][1];
    lengths.push(lengths[i - 1] + Math.sqrt(dx * dx + dy * dy));
  }
  return { points: points, lengths: lengths, total: lengths[lengths.length - 1] };
}

// The point at a fraction of the line's length, with the segment it lies on
// and how far along that segment.
function xuPointAt(line, fraction) {
  var d = Math.max(0, Math.min(1, fraction)) * line.total;
  var i = 1;
  while (i < line.lengths.length - 1 && line.lengths[i] < d) ++i;
  var seg = line.lengths[i] - line.lengths[i - 1];
  var u = seg > 0 ? (d - line.lengths[i - 1]) / seg : 0;
  var a = line.points[i - 1], b = line.points[i];
  return { x: a[0] + (b[0] - a[0]) * u, y: a[1] + (b[1] - a[1]) * u, segment: i, u: u };
}

// The path polygon's motion list gives a scale and a turn at each vertex;
// between vertices they change evenly.
function xuVertexEffects(entries, at) {
  var a = entries[at.segment - 1], b = entries[at.segment];
  if (!a || !b) return { scx: 1, scy: 1, rotation: 0 };
  function mix(p, q) { return p + (q - p) * at.u; }
  return { scx: mix(a.scx, b.scx), scy: mix(a.scy, b.scy), rotation: mix(a.rotation, b.rotation) };
}

// How one axis moves for its kind code: along the line, straight one way,
// after the mouse, or not at all.
function xuAxisKind(code) {
  if (code & (XU_KIND_PATH | XU_KIND_OBJECT)) return "line";
  if (code & XU_KIND_MOUSE) return "mouse";
  if (code & XU_KIND_LESS) return "less";
  if (code & XU_KIND_MORE) return "more";
  return "";
}

// Pixels per second at the action's speed: hundredths of a pixel per frame.
function xuPixelsPerSecond(action) {
  return Math.max(1, action.speed / 100) * (fps > 0 ? fps : 12);
}

function xuStartMotion(o, actionIndex) {
  var action = xuAct[actionIndex];
  if (!o || !action) return;
  var codes = [action.motion & 0xff, (action.motion >>> 8) & 0xff];
  var kinds = codes.map(xuAxisKind);
  var points = null;
  if (action.pathObject && kinds.indexOf("line") >= 0) {
    points = (codes[0] | codes[1]) & XU_KIND_PATH ? xuPathPoints(action.pathObject) :
      xuOutlinePoints(action.pathObject);
  }
  var line = points ? xuPolyline(points) : null;
  var duration;
  if (action.timing & XU_TIMED_IN_SECONDS || !line) {
    duration = action.pathTime > 0 ? action.pathTime : 1000;
  } else {
    // Timed by distance: the pass takes as long as its length at the speed.
    duration = 1000 * line.total * (action.percentage / 100) / xuPixelsPerSecond(action);
  }
  var pathGeometry = line ? ob[action.pathObject].geo : 0;
  o.pathEnded = false;
  o.motion = { action: action, line: line, kinds: kinds,
    // Following the mouse has no end.
    endless: kinds.indexOf("mouse") >= 0 && kinds.indexOf("less") < 0 && kinds.indexOf("more") < 0 &&
      !line,
    entries: xuMot[pathGeometry] ? xuMot[pathGeometry].entries : null,
    start: xuNow() + Math.max(0, action.delay) * 10, duration: Math.max(1, duration) };
}

function xuResetPath(o) {
  o.motion = null;
  o.pathEnded = false;
  o.pathDx = 0; o.pathDy = 0; o.angle = 0; o.scaleX = 1; o.scaleY = 1;
  o.moved = true;
  xuShade(o, null);
  xuShowPicture(o, null);
}

// The share of an effect by now: per second, or per pass (the pass's
// fraction); an effect that reverses each cycle runs back on every second
// pass. Taken for every moving object in every frame, so from plain values.
function xuEffectShare(perSecond, reverses, pass, within, fraction, seconds, duration) {
  var passLength = perSecond ? duration / 1000 : 1;
  if (reverses) return (pass % 2 === 0 ? within : 1 - within) * passLength;
  return perSecond ? seconds : fraction;
}

function xuAdvance(o, now) {
  var m = o.motion;
  var action = m.action;
  var elapsed = now - m.start;
  if (elapsed < 0) return;
  var passes = elapsed / m.duration;
  var pass = Math.floor(passes);
  var within = passes - pass;
  if (!m.endless && action.repeat >= 0 && pass >= Math.max(1, action.repeat)) {
    pass = Math.max(1, action.repeat) - 1;
    within = 1;
    elapsed = m.duration * (pass + 1);
    o.motion = null;
    o.pathEnded = true;
  }
  var forward = !(action.timing & XU_REVERSE_EACH_CYCLE) || pass % 2 === 0;
  var fraction = forward ? within : 1 - within;
  var seconds = elapsed / 1000;
  var duration = m.duration;
  var timing = action.timing;
  var vertex = null;
  var beforeX = o.pathDx, beforeY = o.pathDy;
  var at = null;
  if (m.line) {
    var along = (action.offset + fraction * action.percentage / 100) % 1.0000001;
    at = xuPointAt(m.line, along);
    if (m.entries) vertex = xuVertexEffects(m.entries, at);
  }
  var reach = xuPixelsPerSecond(action) * duration / 1000 * fraction;
  o.pathDx = xuAxisShift(o, 0, m.kinds[0], at, reach);
  o.pathDy = xuAxisShift(o, 1, m.kinds[1], at, reach);
  o.angle = (vertex ? vertex.rotation : 0) + action.rotation *
    xuEffectShare(timing & XU_ROTATION_PER_SECOND, timing & XU_ROTATION_REVERSES, pass, within, pass + within,
      seconds, duration);
  var scaling = Math.max(0, 1 + action.scaling *
    xuEffectShare(timing & XU_SCALING_PER_SECOND, timing & XU_SCALING_REVERSES, pass, within, fraction, seconds,
      duration));
  o.scaleX = scaling * (vertex ? vertex.scx : 1);
  o.scaleY = scaling * (vertex ? vertex.scy : 1);
  if (action.shading && xuAttr[action.shading] && action.shadingAmount) {
    var share = action.shadingAmount *
      xuEffectShare(timing & XU_SHADING_PER_SECOND, timing & XU_SHADING_REVERSES, pass, within, fraction, seconds,
        duration);
    xuShade(o, { colour: xuAttr[action.shading].colours[0], share: Math.max(0, Math.min(1, share)) });
  }
  // An object that stops moving shows its own picture again.
  if (o.motion) xuDirectionPicture(o, action, o.pathDx - beforeX, o.pathDy - beforeY);
  else xuShowPicture(o, null);
  o.moved = true;
}

// How far one axis of a moving object is from its place by now.
function xuAxisShift(o, axis, kind, at, reach) {
  if (kind === "line" && at) return (axis ? at.y : at.x) - (axis ? o.cpoy : o.cpox);
  if (kind === "less") return -reach;
  if (kind === "more") return reach;
  if (kind === "mouse") return xuMouseShift(o, axis);
  return 0;
}

// Where the mouse puts an object that follows it: its centre under the
// pointer, once the pointer has been on the page.
function xuMouseShift(o, axis) {
  var pointer = axis ? xuInput.y : xuInput.x;
  if (pointer < 0 || !o.element) return axis ? o.pathDy : o.pathDx;
  if (!o.home) {
    var r = xuPage.rect(o);
    o.home = [(r.left + r.right) / 2 - o.dx, (r.top + r.bottom) / 2 - o.dy];
  }
  return pointer - o.home[axis];
}

// The image the action names for the way the object goes now (left,
// right, up, down: whichever way it goes most), or its own picture.
function xuDirectionPicture(o, action, dx, dy) {
  if (!action.anyImage || (!dx && !dy)) return;
  var way = Math.abs(dx) >= Math.abs(dy) ? (dx < 0 ? 0 : 1) : (dy < 0 ? 2 : 3);
  xuShowPicture(o, action.images[way] || null);
}

function xuShowPicture(o, geometry) {
  if (o.picture === geometry || !o.element || !xuPage.picture) return;
  if (geometry && !xuImg[geometry]) return;
  o.picture = geometry;
  xuPage.picture(o, geometry ? xuImg[geometry] : null);
}

// The object's colour moved towards a shading's first colour by a share
// from 0 to 1; null gives the object its own colours back.
function xuShade(o, shade) {
  if (!o.element || !xuPage.shade) return;
  if (!shade && !o.shade) return;
  var shown = o.shade;
  o.shade = shade;
  // A shading that stays where it is (one that has reached its colour)
  // asks nothing more of the page.
  if (shade && shown && shade.colour === shown.colour && shade.share === shown.share) return;
  var rgb = null;
  if (shade) {
    var c = shade.colour >>> 0;
    rgb = [c & 0xff, (c >>> 8) & 0xff, (c >>> 16) & 0xff];
  }
  xuPage.shade(o, rgb, shade ? shade.share : 0);
}

// How far an object is from its published place: its own path's shift plus
// the shift of the object it is attached to, and of the group it belongs
// to when its element does not lie inside the group's.
function xuShift(o, depth) {
  var leader = ob[o.attached];
  var shift = [o.pathDx, o.pathDy];
  if (depth > 20) return shift;
  if (leader && leader !== o) {
    var s = xuShift(leader, depth + 1);
    shift[0] += s[0]; shift[1] += s[1];
  }
  var group = o.group;
  if (group && group !== o && group !== leader) {
    var g = xuShift(group, depth + 1);
    shift[0] += g[0]; shift[1] += g[1];
  }
  return shift;
}

// The objects whose elements a group's element does not hold move and show
// with the group.
function xuBindGroups() {
  ob.forEach(function (o) {
    var geometry = o && xuGeo[o.geo];
    if (!geometry || geometry.kind !== "group") return;
    o.members = geometry.members.map(function (i) { return ob[i]; }).filter(function (m) {
      return m && m !== o && !(o.element && m.element && xuPage.holds && xuPage.holds(o, m));
    });
    o.members.forEach(function (m) { m.group = o; });
  });
}

function xuPlaceMoved() {
  for (var i = 0, count = ob.length; i < count; ++i) {
    var o = ob[i];
    if (!o) continue;
    var x = o.pathDx, y = o.pathDy;
    // Most objects follow no other object: their shift is their own path's.
    var leader = ob[o.attached];
    if ((leader && leader !== o) || (o.group && o.group !== o)) {
      var s = xuShift(o, 0);
      x = s[0];
      y = s[1];
    }
    if (!o.moved && x === o.dx && y === o.dy) continue;
    o.moved = false;
    o.dx = x;
    o.dy = y;
    if (o.element) xuPage.place(o);
  }
}

// ---- Colour filters ------------------------------------------------------------

var SVG_NS = "http://www.w3.org/2000/svg";
var XLINK_NS = "http://www.w3.org/1999/xlink";

// What a shading does to each colour channel c (from 0 to 1) of what it
// draws: c * keep + add, the terms as the filter's matrix writes them.
function xuShadeKeep(share) {
  return (1 - share).toFixed(4);
}

function xuShadeAdd(share, c) {
  return (share * c / 255).toFixed(4);
}

// The colour a shading turns a plain colour into (`own`: its channels from 0
// to 255 and its alpha), as the filter draws it: the same terms, the
// channel rounded to the nearest level and a half to the even one. The
// filter leaves alpha alone. Taken for every shaded object in every frame,
// so without passing through arrays.
function xuShadedColour(own, rgb, share) {
  var keep = +xuShadeKeep(share);
  var r = xuShadedChannel(own.rgb[0], keep, +xuShadeAdd(share, rgb[0]));
  var g = xuShadedChannel(own.rgb[1], keep, +xuShadeAdd(share, rgb[1]));
  var b = xuShadedChannel(own.rgb[2], keep, +xuShadeAdd(share, rgb[2]));
  return own.alpha < 1 ? "rgba(" + r + ", " + g + ", " + b + ", " + own.alpha + ")" :
    "rgb(" + r + ", " + g + ", " + b + ")";
}

function xuShadedChannel(c, keep, add) {
  var v = Math.max(0, Math.min(255, keep * c + add * 255));
  var whole = Math.floor(v);
  var rest = v - whole;
  return rest > 0.5 || (rest === 0.5 && whole % 2) ? whole + 1 : whole;
}

// A filter that moves every colour of what it draws towards `rgb` by
// `share`, kept in `holder` (an svg or defs element), one per object. A page
// that starts again finds the filter its object had before.
function xuShadeFilter(holder, o, rgb, share) {
  var id = "xuShade" + o.index;
  var filter = o.shadeFilter || (o.shadeFilter = document.getElementById(id));
  if (!filter) {
    filter = document.createElementNS(SVG_NS, "filter");
    filter.setAttribute("id", id);
    filter.setAttribute("color-interpolation-filters", "sRGB");
    var matrix = document.createElementNS(SVG_NS, "feColorMatrix");
    matrix.setAttribute("type", "matrix");
    filter.appendChild(matrix);
    holder.appendChild(filter);
    o.shadeFilter = filter;
  }
  var keep = xuShadeKeep(share);
  var add = rgb.map(function (c) { return xuShadeAdd(share, c); });
  var values = [keep, 0, 0, 0, add[0], 0, keep, 0, 0, add[1], 0, 0, keep, 0, add[2], 0, 0, 0, 1, 0].join(" ");
  // The filter is rewritten only when its colour moved.
  if (filter.shownValues !== values) {
    filter.firstChild.setAttribute("values", values);
    filter.shownValues = values;
  }
  return id;
}

// A copy of another element's drawing, without its ids.
function xuCopyLook(model) {
  var copy = model.cloneNode(true);
  if (copy.removeAttribute) copy.removeAttribute("id");
  if (copy.querySelectorAll)
    Array.prototype.forEach.call(copy.querySelectorAll("[id]"), function (e) { e.removeAttribute("id"); });
  return copy;
}
