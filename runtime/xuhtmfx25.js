// The effect functions of HTML pages with effects: objects that show or hide
// when the mouse is over them or over their trigger object, or when their
// trigger object is clicked. The page's data block lists the objects with
// initOb and their dimensions in obDim; SetDimensions (written by the page)
// hands obDim to setCurrentRects. A page may carry these functions itself;
// its own definitions then take the place of these.

/* eslint-disable no-unused-vars, no-var */
var ob = ob || [];
var pObjLst = pObjLst || [];
var Molst = Molst || [];
var MoLNo = MoLNo || 0;
var pageObj = pageObj || 0;
var nZoom = nZoom || 1.0;
var bUseZoom = bUseZoom || false;
var cmx = cmx || 0;
var cmy = cmy || 0;

// Bits of an initOb flags word.
var FX_HIDDEN_AFTER_LOADING = 0x10;
var FX_HIDDEN_ON_OVER = 0x40;
var FX_HIDDEN_ON_LEAVE = 0x80;
var FX_TRIGGER_ON_PAGE = 0x100;
var FX_SHOW_WHILE_OVER = 0x200;
var FX_HIDE_WHILE_OVER = 0x400;
var FX_SHOW_ON_CLICK = 0x2000;
var FX_HIDE_ON_CLICK = 0x4000;
var FX_ONCE = 0x10000;
var FX_ONLY_WHEN_VISIBLE = 0x20000;
var FX_GROUP = 0x1000000;

function initOb(ncount, nref, ntrg, nflg, nl, nr, szidname) {
  var element = document.getElementById(szidname);
  pObjLst[ncount] = nref;
  Molst[ncount] = nref;
  ob[nref] = { el: element, st: element ? element.style : null, trg: ntrg, flg: nflg >>> 0,
    nl: nl, nr: nr, over: false, done: false, rect: null, gsz: 0, grp: null };
}

// The absolute rectangle of an element through its offset parents, inside
// its border.
function getCurrentRect(element, nl, nr) {
  var left = 0, top = 0;
  for (var e = element; e; e = e.offsetParent) {
    left += e.offsetLeft;
    top += e.offsetTop;
  }
  return { left: left + nl, top: top + nl, right: left + element.offsetWidth - nr,
    bottom: top + element.offsetHeight - nr };
}

function setCurrentRects(list) {
  (list || []).forEach(function (index) {
    var o = ob[index];
    if (o && o.el) o.rect = getCurrentRect(o.el, o.nl || 0, o.nr || 0);
  });
  for (var i = 0; i < MoLNo; ++i) {
    var o = ob[Molst[i]];
    if (o && o.el && !o.rect) o.rect = getCurrentRect(o.el, o.nl || 0, o.nr || 0);
  }
}

function ReloadPage() {
  if (typeof SetDimensions === "function") SetDimensions();
  else setCurrentRects(obDim);
}

function eventMousePos(e) {
  var doc = document.documentElement;
  var x = e.clientX + (window.pageXOffset || doc.scrollLeft || document.body.scrollLeft || 0);
  var y = e.clientY + (window.pageYOffset || doc.scrollTop || document.body.scrollTop || 0);
  if (bUseZoom && nZoom) {
    x /= nZoom;
    y /= nZoom;
  }
  cmx = x;
  cmy = y;
}

function NNmouseMove(e) { eventMousePos(e); if (MoLNo > 0) MoOvrTst(); }
function NNmouseDown(e) { eventMousePos(e); if (MoLNo > 0) MouseDown(); }
function NNmouseUp(e) { eventMousePos(e); if (MoLNo > 0) MouseUp(); }
function IEmouseMove(e) { NNmouseMove(e || window.event); }
function IEmouseDown(e) { NNmouseDown(e || window.event); }
function IEmouseUp(e) { NNmouseUp(e || window.event); }

function MouseOver(o) {
  var r = o && o.rect;
  return !!r && cmx >= r.left && cmx <= r.right && cmy >= r.top && cmy <= r.bottom;
}

// The object whose area the mouse tests for this one: its trigger object
// when it has one on the page, else itself.
function fxMouseObject(o) {
  return (o.flg & FX_TRIGGER_ON_PAGE) && ob[o.trg] ? ob[o.trg] : o;
}

function setVisibility(o, visible) {
  if (!o || !o.st) return;
  o.st.visibility = visible ? "visible" : "hidden";
  if (o.gsz && o.grp && (o.flg & FX_GROUP)) {
    o.grp.forEach(function (index) {
      var member = ob[index];
      if (member && member.st) member.st.visibility = visible ? "visible" : "hidden";
    });
  }
}

function isActive(o) {
  if (!(o.flg & FX_ONLY_WHEN_VISIBLE)) return true;
  var trigger = fxMouseObject(o);
  return !trigger.st || trigger.st.visibility !== "hidden";
}

function MoOvrTst() {
  for (var i = 0; i < MoLNo; ++i) {
    var o = ob[Molst[i]];
    if (!o || !o.st) continue;
    var over = MouseOver(fxMouseObject(o));
    if (over === o.over) continue;
    o.over = over;
    if (!isActive(o)) continue;
    if (o.flg & FX_SHOW_WHILE_OVER) setVisibility(o, over);
    else if (o.flg & FX_HIDE_WHILE_OVER) setVisibility(o, !over);
    else if (over && (o.flg & (FX_HIDDEN_ON_OVER | FX_HIDDEN_ON_LEAVE)))
      setVisibility(o, !(o.flg & FX_HIDDEN_ON_OVER));
    else if (!over && (o.flg & (FX_HIDDEN_ON_OVER | FX_HIDDEN_ON_LEAVE)))
      setVisibility(o, !(o.flg & FX_HIDDEN_ON_LEAVE));
  }
}

function MouseDown() {
  for (var i = 0; i < MoLNo; ++i) {
    var o = ob[Molst[i]];
    if (!o || !o.st || o.done || !(o.flg & (FX_SHOW_ON_CLICK | FX_HIDE_ON_CLICK))) continue;
    if (!MouseOver(fxMouseObject(o)) || !isActive(o)) continue;
    var hidden = o.st.visibility === "hidden";
    if (o.flg & FX_SHOW_ON_CLICK && o.flg & FX_HIDE_ON_CLICK) setVisibility(o, hidden);
    else setVisibility(o, (o.flg & FX_SHOW_ON_CLICK) !== 0);
    if (o.flg & FX_ONCE) o.done = true;
  }
}

function MouseUp() {}

function InitVisibility() {
  for (var i = 0; i < MoLNo; ++i) {
    var o = ob[Molst[i]];
    if (!o || !o.st) continue;
    var triggered = (o.flg & FX_TRIGGER_ON_PAGE) && (o.flg & (FX_SHOW_WHILE_OVER | FX_SHOW_ON_CLICK));
    var hidden = (o.flg & (FX_HIDDEN_AFTER_LOADING | FX_HIDDEN_ON_LEAVE)) || triggered;
    setVisibility(o, !hidden);
  }
}
