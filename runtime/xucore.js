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

// Bits of the InitO flags word.
var XU_STARTS_ACTIVE = 0x10;
var XU_SHOWN_WHILE_LOADING = 0x20;
var XU_SHOWN_AFTER_LOADING = 0x40;
var XU_SHOWN_ON_MOUSE_OVER = 0x80;
var XU_SHOWN_ON_MOUSE_LEAVE = 0x100;
var XU_ONE_MOUSE_HIDE = 0x200;
// The object's mouse trigger settings, three places up from where the
// object keeps them: the trigger object is on the page, shows or hides this
// one while the mouse is over it, or when it is clicked; once only.
var XU_TRIGGER_ON_PAGE = 0x100 * 8;
var XU_SHOW_WHILE_OVER = 0x200 * 8;
var XU_HIDE_WHILE_OVER = 0x400 * 8;
var XU_SHOW_ON_CLICK = 0x2000 * 8;
var XU_HIDE_ON_CLICK = 0x4000 * 8;
var XU_ONCE = 0x10000 * 8;

// Motion flags and timing flags of an animation path.
var XU_FOLLOW_PATH = 0x20 | 0x2000;
var XU_TIMED_IN_SECONDS = 0x400;
var XU_REVERSE_EACH_CYCLE = 0x800;
var XU_ROTATION_PER_SECOND = 0x1000;
var XU_SCALING_PER_SECOND = 0x40000;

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
  var o = {
    run: run, index: index, geo: geo, attr: attr, colour: colour, evt: evt, snd: snd,
    act: act, grp: grp, attached: attached,
    cpox: a[t], cpoy: a[t + 1], cscx: a[t + 2], cscy: a[t + 3], crot: a[t + 4],
    cskx: a[t + 5], csky: a[t + 6], corx: a[t + 7], cory: a[t + 8], cjtx: a[t + 9],
    cjty: a[t + 10]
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

function initGrp(index, flags, width, height, left, top, right, bottom, count, pobj) {
  xuGeo[index] = { kind: "group", flags: flags, width: width, height: height,
    box: [left, top, right, bottom], members: Array.prototype.slice.call(pobj || [], 0, count) };
}

function initImg(index, source) {
  var geometry = xuGeo[index] || { kind: "image" };
  geometry.source = source;
  xuGeo[index] = geometry;
}

function initAttr(index, kind, colour1, x1, y1, colour2, x2, y2, id, extra) {
  xuAttr[index] = { kind: kind, colours: [colour1, colour2], points: [[x1, y1], [x2, y2]], id: id };
}

function initEvt(index, trigConditions, trigTime, trigValue, trigKey, trigKeyCode, trigEnter,
  trigLeave, resetConditions, resetTime, resetValue, resetKey, resetKeyCode, resetEnter,
  resetLeave, trigTrigger, trigReset, further1, trigActions, resetActions, further2, p1, p2, p3,
  p4, shading, geometry, action, format, chain, resetTrigger, resetReset, link) {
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
    targets: list
  };
}

function initSnd(index, id, plays, source) {
  xuSnd[index] = { id: id, plays: plays, source: source, audio: null };
}

function initAct(index, spare, motion, pathObject, percentage, speed, offset, delay, repeat,
  repeat2, pathTime, rotation, scaling, shadingAmount, timing, slot3, slot4, slot2, slot1,
  shading) {
  xuAct[index] = { motion: motion >>> 0, pathObject: pathObject,
    percentage: percentage > 0 ? percentage : 100, speed: speed, offset: offset, delay: delay,
    repeat: repeat, pathTime: pathTime, rotation: rotation, scaling: scaling,
    timing: timing >>> 0 };
}

// ---- Set-up and frames -------------------------------------------------------

function xuClearTables() {
  ob = []; pObjLst = []; Molst = []; MoLNo = 0; pageObj = 0;
  xuGeo = []; xuAttr = []; xuEvt = []; xuSnd = []; xuAct = []; xuMot = [];
}

function Setup() {
  xuClearTables();
  if (typeof initAll === "function") initAll();
  waitTime = Math.max(10, Math.round(1000 / (fps > 0 ? fps : 12)));
  xuStarted = xuNow();
  xuInput.downs = []; xuInput.ups = []; xuInput.keys = [];
  ob.forEach(function (o) {
    if (!o) return;
    o.element = xuPage.find(o);
    if (o.element) xuPage.bind(o);
    o.dx = 0; o.dy = 0; o.angle = 0; o.scaleX = 1; o.scaleY = 1;
    o.pathDx = 0; o.pathDy = 0;
    o.motion = null;
    o.inside = {};
    o.clickDone = false;
    o.armed = true;
    o.triggeredAt = 0;
    o.over = false;
    if (!(o.flags & XU_SHOWN_AFTER_LOADING) || xuStartsHiddenByMouse(o)) xuShow(o, false);
    else if (!(o.flags & XU_SHOWN_WHILE_LOADING)) xuShow(o, true);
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

function doObjectList() {
  var now = xuNow();
  ob.forEach(function (o) {
    if (o && o.motion) xuAdvance(o, now);
  });
  xuPlaceMoved();
  ob.forEach(function (o) {
    if (o && xuEvt[o.evt]) xuTestBehaviour(o, xuEvt[o.evt], now);
  });
  for (var i = 0; i < MoLNo; ++i) {
    if (ob[Molst[i]]) xuMouseEffects(ob[Molst[i]]);
  }
  xuInput.downs = []; xuInput.ups = []; xuInput.keys = [];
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

// The object whose area the mouse tests: the trigger object when it is on
// the page, else the object itself.
function xuMouseObject(o) {
  return (o.flags & XU_TRIGGER_ON_PAGE) && ob[o.trig] ? ob[o.trig] : o;
}

function xuStartsHiddenByMouse(o) {
  if ((o.flags & XU_ONE_MOUSE_HIDE) && !(o.flags & XU_SHOWN_ON_MOUSE_LEAVE)) return true;
  return (o.flags & XU_TRIGGER_ON_PAGE) !== 0 && (o.flags & (XU_SHOW_WHILE_OVER | XU_SHOW_ON_CLICK)) !== 0;
}

function xuMouseEffects(o) {
  var trigger = xuMouseObject(o);
  var r = trigger.element ? xuPage.rect(trigger) : null;
  var over = !!r && xuInput.x >= r.left && xuInput.x <= r.right && xuInput.y >= r.top &&
    xuInput.y <= r.bottom;
  if (over !== o.over) {
    o.over = over;
    if (o.flags & XU_SHOW_WHILE_OVER) xuShow(o, over);
    else if (o.flags & XU_HIDE_WHILE_OVER) xuShow(o, !over);
    else if (o.flags & XU_ONE_MOUSE_HIDE)
      xuShow(o, (o.flags & (over ? XU_SHOWN_ON_MOUSE_OVER : XU_SHOWN_ON_MOUSE_LEAVE)) !== 0);
  }
  if (o.clickDone || !(o.flags & (XU_SHOW_ON_CLICK | XU_HIDE_ON_CLICK))) return;
  var clicked = r && xuInput.downs.some(function (p) {
    return p[0] >= r.left && p[0] <= r.right && p[1] >= r.top && p[1] <= r.bottom;
  });
  if (!clicked) return;
  if ((o.flags & XU_SHOW_ON_CLICK) && (o.flags & XU_HIDE_ON_CLICK)) xuShow(o, !o.visible);
  else xuShow(o, (o.flags & XU_SHOW_ON_CLICK) !== 0);
  if (o.flags & XU_ONCE) o.clickDone = true;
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

function xuTestBehaviour(o, behaviour, now) {
  if (o.armed) {
    if (xuConditionsHold(o, behaviour.trigger, xuStarted, now, false)) xuTrigger(o);
  } else if (o.triggeredAt && behaviour.reset.conditions) {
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
  xuRunActions(o, behaviour, behaviour.trigger, true);
  var chained = xuEvt[behaviour.chain];
  if (chained && chained !== behaviour) xuRunActions(o, chained, chained.trigger, true);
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

// Page points of the path object's polygon (or path) geometry.
function xuPathPoints(pathIndex) {
  var p = ob[pathIndex];
  var geometry = p && xuGeo[p.geo];
  if (!geometry || !geometry.points || geometry.points.length < 2) return null;
  var angle = (p.crot || 0) * Math.PI / 180;
  var cos = Math.cos(angle), sin = Math.sin(angle);
  return geometry.points.map(function (pt) {
    var x = pt[0] * p.cscx, y = pt[1] * p.cscy;
    return [p.cpox + x * cos - y * sin, p.cpoy + x * sin + y * cos];
  });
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

function xuStartMotion(o, actionIndex) {
  var action = xuAct[actionIndex];
  if (!o || !action) return;
  var points = (action.motion & XU_FOLLOW_PATH) && action.pathObject ?
    xuPathPoints(action.pathObject) : null;
  var line = points ? xuPolyline(points) : null;
  var duration;
  if (action.timing & XU_TIMED_IN_SECONDS || !line) {
    duration = action.pathTime > 0 ? action.pathTime : 1000;
  } else {
    // Timed by distance: the speed is in hundredths of a pixel per frame.
    var perSecond = Math.max(1, action.speed / 100) * (fps > 0 ? fps : 12);
    duration = 1000 * line.total * (action.percentage / 100) / perSecond;
  }
  var pathGeometry = line ? ob[action.pathObject].geo : 0;
  o.pathEnded = false;
  o.motion = { action: action, line: line,
    entries: xuMot[pathGeometry] ? xuMot[pathGeometry].entries : null, start: xuNow() + Math.max(0, action.delay) * 10,
    duration: Math.max(1, duration) };
}

function xuResetPath(o) {
  o.motion = null;
  o.pathEnded = false;
  o.pathDx = 0; o.pathDy = 0; o.angle = 0; o.scaleX = 1; o.scaleY = 1;
  o.moved = true;
}

function xuAdvance(o, now) {
  var m = o.motion;
  var action = m.action;
  var elapsed = now - m.start;
  if (elapsed < 0) return;
  var passes = elapsed / m.duration;
  var pass = Math.floor(passes);
  var within = passes - pass;
  if (action.repeat >= 0 && pass >= Math.max(1, action.repeat)) {
    pass = Math.max(1, action.repeat) - 1;
    within = 1;
    o.motion = null;
    o.pathEnded = true;
  }
  var forward = !(action.timing & XU_REVERSE_EACH_CYCLE) || pass % 2 === 0;
  var fraction = forward ? within : 1 - within;
  var along = (action.offset + fraction * action.percentage / 100) % 1.0000001;
  var vertex = { scx: 1, scy: 1, rotation: 0 };
  if (m.line) {
    var at = xuPointAt(m.line, along);
    o.pathDx = at.x - o.cpox;
    o.pathDy = at.y - o.cpoy;
    if (m.entries) vertex = xuVertexEffects(m.entries, at);
  }
  var seconds = elapsed / 1000;
  var passTotal = pass + within;
  o.angle = vertex.rotation + action.rotation *
    (action.timing & XU_ROTATION_PER_SECOND ? seconds : passTotal);
  var scaling = Math.max(0, 1 + action.scaling *
    (action.timing & XU_SCALING_PER_SECOND ? seconds : fraction));
  o.scaleX = scaling * vertex.scx;
  o.scaleY = scaling * vertex.scy;
  o.moved = true;
}

// How far an object is from its published place: its own path's shift plus
// the shift of the object it is attached to.
function xuShift(o, depth) {
  var leader = ob[o.attached];
  if (!leader || leader === o || depth > 20) return [o.pathDx, o.pathDy];
  var s = xuShift(leader, depth + 1);
  return [o.pathDx + s[0], o.pathDy + s[1]];
}

function xuPlaceMoved() {
  ob.forEach(function (o) {
    if (!o) return;
    var s = xuShift(o, 0);
    if (!o.moved && s[0] === o.dx && s[1] === o.dy) return;
    o.moved = false;
    o.dx = s[0];
    o.dy = s[1];
    if (o.element) xuPage.place(o);
  });
}
