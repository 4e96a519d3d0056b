// The script part at the end of an HTML page body: for static pages only
// the image pop-up function, when an object opens one; the script library,
// the page's script file and the start-up function for dynamic pages (whose
// library has the pop-up function); the mouse-effect functions and the
// pop-up function for effects pages.
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"

#include <cstdio>

namespace {

constexpr const char* kDefaultScriptLibrary = "xuhtm25.js";

// The variables and the browser and mouse set-up of the effect functions.
constexpr const char* kEffectGlobals =
    "var isNav4 = false, isIE4 = false, isIE7 = false, isNC6 = false;\n"
    "var cmx = 0, cmy = 0;\n"
    "var compatMode = (document.compatMode=='CSS1Compat');\n"
    "var docMode = document.documentMode;\n"
    "var bUseZoom = (!docMode && !compatMode);\n"
    "var nZoom = 1.0;\n"
    "if (document.all) {\n"
    "  isIE4 = true;\n"
    "  if (window.XMLHttpRequest && !window.opera) isIE7 = true;\n"
    "  document.onmousedown = IEmouseDown;\n"
    "  document.onmouseup = IEmouseUp;\n"
    "  document.onmousemove = IEmouseMove;\n"
    "} else if (document.getElementById) {\n"
    "  isNC6 = true;\n"
    "  document.onmousedown = NNmouseDown;\n"
    "  document.onmouseup = NNmouseUp;\n"
    "  document.onmousemove = NNmouseMove;\n"
    "}\n"
    "window.onload = ReloadPage;\n"
    "window.onresize = ReloadPage;\n";

// The effect functions: object registration, rectangles, mouse handlers and
// the visibility effects that the object flags select. An object listed by
// initOb carries its own effect: bit 0x40 hides it while the mouse is over
// it, bit 0x80 while the mouse is away. A trigger object's referenced object
// (trg) is its display object: 0x200 shows it and 0x400 hides it while the
// mouse is over the trigger, 0x2000 shows it and 0x4000 hides it while a
// button is held on the trigger; 0x8000 turns the trigger the other way at
// the same time, 0x10000 acts once and never takes the action back, 0x20000
// acts only while the trigger is visible. Display objects of a show effect
// start hidden, the trigger of a "show it, and hide" effect too.
constexpr const char* kEffectFunctions =
    "function initOb(ncount, nref, ntrg, nflg, nl, nr, szidname) {\n"
    "  var el = document.getElementById(szidname);\n"
    "  pObjLst[ncount] = nref;\n"
    "  ob[nref] = {el: el, st: el ? el.style : null, trg: ntrg, flg: nflg, bl: nl, br: nr,\n"
    "    l: 0, t: 0, r: 0, b: 0, over: false, acting: false, pressed: false, done: false};\n"
    "  Molst[ncount] = nref;\n"
    "}\n"
    "function getCurrentRect(o) {\n"
    "  var x = 0, y = 0, e = o.el;\n"
    "  if (!e) return;\n"
    "  var w = e.offsetWidth, h = e.offsetHeight;\n"
    "  while (e) { x += e.offsetLeft; y += e.offsetTop; e = e.offsetParent; }\n"
    "  o.l = x + o.bl; o.t = y + o.bl; o.r = x + w - o.br; o.b = y + h - o.br;\n"
    "}\n"
    "function setCurrentRects() {\n"
    "  for (var i = 0; i < MoLNo; i++) getCurrentRect(ob[Molst[i]]);\n"
    "}\n"
    "function ReloadPage() {\n"
    "  SetDimensions();\n"
    "}\n"
    "function NNmouseMove(e) {\n"
    "  cmx = e.pageX; cmy = e.pageY;\n"
    "  if (MoLNo > 0) MoOvrTst();\n"
    "}\n"
    "function NNmouseDown(e) {\n"
    "  cmx = e.pageX; cmy = e.pageY;\n"
    "  if (MoLNo > 0) MouseDown();\n"
    "}\n"
    "function NNmouseUp(e) {\n"
    "  cmx = e.pageX; cmy = e.pageY;\n"
    "  if (MoLNo > 0) MouseUp();\n"
    "}\n"
    "function IEmouseMove() {\n"
    "  eventMousePos();\n"
    "  if (MoLNo > 0) MoOvrTst();\n"
    "}\n"
    "function IEmouseDown() {\n"
    "  eventMousePos();\n"
    "  if (MoLNo > 0) MouseDown();\n"
    "}\n"
    "function IEmouseUp() {\n"
    "  eventMousePos();\n"
    "  if (MoLNo > 0) MouseUp();\n"
    "}\n"
    "function eventMousePos() {\n"
    "  var d = document.documentElement, b = document.body;\n"
    "  var sx = (d && d.scrollLeft) ? d.scrollLeft : b.scrollLeft;\n"
    "  var sy = (d && d.scrollTop) ? d.scrollTop : b.scrollTop;\n"
    "  cmx = window.event.clientX + sx; cmy = window.event.clientY + sy;\n"
    "  if (bUseZoom && nZoom != 1.0) { cmx = cmx / nZoom; cmy = cmy / nZoom; }\n"
    "}\n"
    "function triggerEffect(o, showBit, hideBit, acting) {\n"
    "  if (!(o.flg & (showBit | hideBit))) return;\n"
    "  var show = (o.flg & showBit) != 0;\n"
    "  if (o.trg != null && ob[o.trg]) setVisibility(ob[o.trg], acting == show ? 1 : 0);\n"
    "  if (o.flg & 0x8000) setVisibility(o, acting == show ? 0 : 1);\n"
    "}\n"
    "function MoOvrTst() {\n"
    "  setCurrentRects();\n"
    "  for (var i = 0; i < MoLNo; i++) {\n"
    "    var o = ob[Molst[i]];\n"
    "    var over = MouseOver(o);\n"
    "    if (over == o.over) continue;\n"
    "    o.over = over;\n"
    "    if (o.flg & 0x40) setVisibility(o, over ? 0 : 1);\n"
    "    if (o.flg & 0x80) setVisibility(o, over ? 1 : 0);\n"
    "    if (!(o.flg & 0x600) || o.done) continue;\n"
    "    if (over && isActive(o)) {\n"
    "      triggerEffect(o, 0x200, 0x400, true);\n"
    "      o.acting = true;\n"
    "      if (o.flg & 0x10000) o.done = true;\n"
    "    } else if (!over && o.acting) {\n"
    "      o.acting = false;\n"
    "      triggerEffect(o, 0x200, 0x400, false);\n"
    "    }\n"
    "  }\n"
    "}\n"
    "function MouseOver(o) {\n"
    "  return cmx >= o.l && cmx < o.r && cmy >= o.t && cmy < o.b;\n"
    "}\n"
    "function setVisibility(o, code) {\n"
    "  if (!o || !o.st) return;\n"
    "  o.st.visibility = code ? 'visible' : 'hidden';\n"
    "  if ((o.flg & 0x1000000) && (o.flg & 0xFFFFFF) && o.gsz)\n"
    "    for (var g = 0; g < o.gsz; g++) setVisibility(ob[o.grp[g]], code);\n"
    "}\n"
    "InitVisibility();\n"
    "function InitVisibility() {\n"
    "  for (var i = 0; i < MoLNo; i++) {\n"
    "    var o = ob[Molst[i]];\n"
    "    if (o.flg & 0x90) setVisibility(o, 0);\n"
    "    if ((o.flg & 0x2200) && o.trg != null && ob[o.trg]) setVisibility(ob[o.trg], 0);\n"
    "    if ((o.flg & 0x4400) && (o.flg & 0x8000)) setVisibility(o, 0);\n"
    "  }\n"
    "}\n"
    "function isActive(o) {\n"
    "  if (!(o.flg & 0x20000) || !o.el) return true;\n"
    "  return getComputedStyle(o.el).visibility != 'hidden';\n"
    "}\n"
    "function MouseUp() {\n"
    "  for (var i = 0; i < MoLNo; i++) {\n"
    "    var o = ob[Molst[i]];\n"
    "    if (!o.pressed) continue;\n"
    "    o.pressed = false;\n"
    "    if (!o.done) triggerEffect(o, 0x2000, 0x4000, false);\n"
    "  }\n"
    "}\n"
    "function MouseDown() {\n"
    "  setCurrentRects();\n"
    "  for (var i = 0; i < MoLNo; i++) {\n"
    "    var o = ob[Molst[i]];\n"
    "    if (!(o.flg & 0x6000) || o.done || !MouseOver(o) || !isActive(o)) continue;\n"
    "    triggerEffect(o, 0x2000, 0x4000, true);\n"
    "    o.pressed = true;\n"
    "    if (o.flg & 0x10000) o.done = true;\n"
    "  }\n"
    "}\n";

// The pop-up function's text before and after the imagetoolbar meta element
// (present when the page asks for no image toolbar). The links pass the
// picture's size and margin as quoted texts: they are made numbers first,
// or "+" would join them as texts. The least window is the window's own
// size, its frame around the picture included; Chrome and the browsers
// built on it name Safari in their user agent too, and are not Safari.
constexpr const char* kPopupStart =
    "function xupopup(image, nWidth, nHeight, sTilte, nColor, nMargin) {\n"
    "  nWidth = parseInt(nWidth, 10) || 0;\n"
    "  nHeight = parseInt(nHeight, 10) || 0;\n"
    "  nMargin = parseInt(nMargin, 10) || 0;\n"
    "  var adj = 10, sw = screen.width, sh = screen.height;\n"
    "  var lift = sw < 740 ? 0.90 : (sw < 835 ? 0.91 : 0.93);\n"
    "  var w = nWidth + 2 * nMargin, h = nHeight + 2 * nMargin, scaled = false;\n"
    "  if (w > sw * lift) { h = h * (sw * lift) / w; w = sw * lift; scaled = true; }\n"
    "  if (h > sh * lift) { w = w * (sh * lift) / h; h = sh * lift; scaled = true; }\n"
    "  var ua = navigator.userAgent;\n"
    "  var minW = /Safari/.test(ua) && !/Chrome|Chromium|CriOS|Android/.test(ua) ? 340 : 270;\n"
    "  w = Math.round(w + adj); h = Math.round(h + adj);\n"
    "  if (w < minW) w = minW;\n"
    "  if (h < 130) h = 130;\n"
    "  var x = Math.round((sw - w) / 2), y = Math.round((sh - h) / 2);\n"
    "  var features = 'resizable,location=0,' + (scaled ? 'scrollbars,' : '') +\n"
    "    'width=' + w + ',height=' + h + ',left=' + x + ',top=' + y;\n"
    "  var win = window.open('about:blank', '', features);\n"
    "  if (!win) return false;\n"
    "  if (!nColor) nColor = '#FFFFFF';\n"
    "  var d = win.document;\n"
    "  d.open();\n"
    "  d.write('<html><head><title>' + sTilte + '</title>');\n";

constexpr const char* kPopupEnd =
    "  d.write('<style type=\"text/css\">body {padding:0px; border:0px; margin:0px;}</style>');\n"
    "  d.write('</head><body bgcolor=\"' + nColor + '\" onclick=\"self.close();\" '\n"
    "    + 'onload=\"window.loadTime=new Date().getTime();\" '\n"
    "    + 'onblur=\"if(new Date().getTime()-window.loadTime>200)self.close();\">');\n"
    "  d.write('<table width=\"100%\" height=\"100%\" cellspacing=\"0\" cellpadding=\"0\">'\n"
    "    + '<tr><td align=\"center\" valign=\"middle\"><img src=\"' + image + '\" title=\"'\n"
    "    + sTilte + '\" alt=\"' + sTilte + '\"' + '%s' + '</td></tr></table>');\n"
    "  d.write('</body></html>');\n"
    "  d.close();\n"
    "  if (navigator.userAgent.indexOf('Chrome') < 0) win.focus();\n"
    "  return false;\n"
    "}\n";

// The page-relative address of the script library placed in the output
// folder.
CString LibraryAddress(CPublishContext* context, const char* fileName) {
    const CQELGeometry* base = CQELGeometry::GetAt(0);
    if (!base)
        return fileName;
    CPublishPath record(nullptr, kOutputKindMedia, 0, context->GetOutputFolder(), context, nullptr);
    std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", fileName);
    base->MakeImagePaths(record);
    return record.m_relativeAddress[0] ? CString(record.m_relativeAddress) : CString(fileName);
}

} // namespace

int CQELScene::WriteScripts(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    // The page's own kind (the run may leave it to each page's scripts); the
    // script data writer reads it from the output flags.
    const DWORD kinds = context->GetOptionWord() & kPageKindMask;
    const DWORD outputFlags = context->GetPageOutputFlags();
    if (kinds & kPageKindHtmlStatic) {
        // A static page has no script library, but its picture links still
        // open their pop-up window through the page's own function.
        if (m_writeState & kWritePopupScript) {
            WriteOutput(file,
                        "<script language=\"JavaScript\" type=\"text/javascript\"> \n<!--  \n");
            WritePopupScript(context);
            WriteOutput(file, "//-->  \n</script> \n");
        }
        return 1;
    }
    if (kinds & kPageKindHtmlScripted) {
        if (!(outputFlags & (kOutputRelativeAddresses | kOutputGatherFiles))) {
            const char* library = GetHTMLScriptLibraryPath();
            WriteOutputFormat(file,
                              "<script language=\"JavaScript\" src=\"file://%s\" "
                              "type=\"text/javascript\"> \n",
                              BackslashesToSlashes(library ? library : ""));
        } else {
            const CString name = GetProfileString("Directories", "SCRFILE", kDefaultScriptLibrary);
            if (!name.IsEmpty())
                WriteOutputFormat(
                    file, "<script language=\"JavaScript\" src=\"%s\" type=\"text/javascript\"> \n",
                    LibraryAddress(context, name).GetString());
        }
        WriteOutput(file, "</script> \n\n");
        if (!(outputFlags & kOutputNoScriptDataFile)) {
            const char* stem = context->GetScriptFileStem();
            WriteOutputFormat(
                file, "<script language=\"JavaScript\" src=\"%s.js\" type=\"text/javascript\"> \n",
                stem ? stem : "");
            WriteOutput(file, "</script> \n\n");
        }
        WriteOutput(file, "<script language=\"JavaScript\" type=\"text/javascript\"> \n\n");
        if (GetProfileInt("Code", "UseOnLoad", 1) != 0)
            WriteOutput(file, "\nxuAddLoadEvent(startXu);\n");
        WriteOutput(file, "function initAll(){\n\n");
        WriteOutput(file, "pageTime = -1;\n");
        WriteOutput(file, "pgLink = \" \";\n");
        WriteOutputFormat(file, "fps = %d;\n\n", m_framesPerSecond);
        if (m_scrollObject)
            WriteOutputFormat(file, "pgScObj = %d;\n", m_scrollObject->GetRegistryIndex());
        if (!WriteJSDataIfNeeded(file, context->GetOutputFolder(), context->GetOptionWord(),
                                 outputFlags, this))
            return 0;
        WriteOutput(file, "}\n");
        WriteOutput(file, "tmID =-1;\n");
        WriteOutput(file, "function frameloop() {\n");
        WriteOutput(file, "  doObjectList();\n");
        WriteOutput(file, "  tmID = window.setTimeout(frameloop, waitTime);\n");
        WriteOutput(file, "}\n\n");
        WriteOutput(file, "function startXu() {\n");
        WriteOutput(file, "  if(tmID !=-1){ window.clearTimeout(tmID); tmID=-1;}\n");
        WriteOutput(file, "  Setup();\n");
        if (GetProfileInt("Code", "UseOnResize", 0) != 0)
            WriteOutput(file, "  bReloadResize=true;\n");
        WriteOutput(file, "  frameloop();\n");
        WriteOutput(file, "}\n\n");
        WriteOutput(file, "</script> \n");
        return 1;
    }
    if (kinds & kPageKindHtmlPlain) {
        const bool effects = (m_writeState & kWriteMouseEffects) != 0;
        WriteOutput(file, "<script language=\"JavaScript\" type=\"text/javascript\" "
                          "for=\"window\"> \n<!--  \n");
        if (effects)
            WriteOutput(file, kEffectGlobals);
        if (!WriteJSDataIfNeeded(file, context->GetOutputFolder(), context->GetOptionWord(),
                                 outputFlags, this))
            return 0;
        if (effects)
            WriteOutput(file, kEffectFunctions);
        WritePopupScript(context);
        WriteOutput(file, "//-->  \n</script> \n");
    }
    return 1;
}

void CQELScene::WritePopupScript(CPublishContext* context) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file || !(m_writeState & kWritePopupScript))
        return;
    WriteOutput(file, kPopupStart);
    if (m_pageFlags & kPageNoImageToolbar)
        WriteOutput(file, "  d.write('<meta http-equiv=\"imagetoolbar\" content=\"false\">');\n");
    WriteOutputFormat(file, kPopupEnd, GetTagEnd());
}
