// The dynamic HTML page kind: each object is the absolutely placed div
// "O<name>"; moving it shifts its left and top from where the style sheet put
// it, turning and scaling go through a CSS transform.

var xuPage = {
  find: function (o) {
    return document.getElementById(o.id);
  },
  bind: function (o) {
    // A page that starts again measures each object where its style sheet
    // puts it, not where the last run moved it, and in its own colours.
    var e = o.element;
    e.style.left = "";
    e.style.top = "";
    e.style.transform = "";
    if (e.xuOwnColour === undefined) e.xuOwnColour = { background: e.style.backgroundColor, filter: e.style.filter };
    e.style.backgroundColor = e.xuOwnColour.background;
    e.style.filter = e.xuOwnColour.filter;
    o.shownPlace = null;
    o.shownColour = undefined;
    o.shownFilter = undefined;
    var style = window.getComputedStyle(e);
    o.baseLeft = parseFloat(style.left) || 0;
    o.baseTop = parseFloat(style.top) || 0;
    o.visible = style.visibility !== "hidden";
    o.plainColour = xuPlainColour(e, style);
    // Kept: each frame writes to it for every object.
    o.style = e.style;
  },
  place: function (o) {
    var s = o.style;
    // The page's scroll object keeps its place in the window.
    var scrolled = o.index === pgScObj;
    var x = o.baseLeft + o.dx + (scrolled ? window.scrollX : 0);
    var y = o.baseTop + o.dy + (scrolled ? window.scrollY : 0);
    // Only values that changed reach the element: each write costs the
    // browser a parse and a style check, every frame, for every object. A
    // value whose number stayed the same is not even written out again.
    var shown = o.shownPlace || (o.shownPlace = {});
    if (shown.x !== x) {
      shown.x = x;
      var left = x.toFixed(2) + "px";
      if (shown.left !== left) s.left = shown.left = left;
    }
    if (shown.y !== y) {
      shown.y = y;
      var top = y.toFixed(2) + "px";
      if (shown.top !== top) s.top = shown.top = top;
    }
    if (shown.angle !== o.angle || shown.scaleX !== o.scaleX || shown.scaleY !== o.scaleY) {
      shown.angle = o.angle;
      shown.scaleX = o.scaleX;
      shown.scaleY = o.scaleY;
      // A turn or a scale left out is the same transform, and a shorter
      // one costs the browser less to take in.
      var turn = o.angle ? "rotate(" + o.angle.toFixed(2) + "deg)" : "";
      var scale = o.scaleX !== 1 || o.scaleY !== 1 ?
        "scale(" + o.scaleX.toFixed(4) + "," + o.scaleY.toFixed(4) + ")" : "";
      var transform = turn && scale ? turn + " " + scale : turn || scale;
      if (shown.transform !== transform) s.transform = shown.transform = transform;
    }
  },
  show: function (o, visible) {
    o.element.style.visibility = visible ? "visible" : "hidden";
  },
  rect: function (o) {
    return o.element.getBoundingClientRect();
  },
  holds: function (group, member) {
    return group.element.contains(member.element);
  },
  // The picture of the object's image shows another file, or its own again.
  picture: function (o, source) {
    var image = o.element.querySelector("img");
    if (!image) return;
    if (o.ownPicture === undefined) o.ownPicture = image.getAttribute("src");
    image.setAttribute("src", source || o.ownPicture);
  },
  // The object's drawing becomes a copy of another object's, or a picture.
  look: function (o, model, source) {
    var e = o.element;
    // The new drawing is shaded by the filter from now on.
    if (o.plainColour && ((model && model.element !== e) || source)) {
      o.plainColour = null;
      if (o.shownColour !== undefined) e.style.backgroundColor = e.xuOwnColour.background;
      o.shownColour = undefined;
      var shade = o.shade;
      o.shade = null;
      if (shade) xuShade(o, shade);
    }
    if (model && model.element !== e) {
      while (e.firstChild) e.removeChild(e.firstChild);
      Array.prototype.forEach.call(model.element.childNodes, function (child) {
        e.appendChild(xuCopyLook(child));
      });
    } else if (source) {
      while (e.firstChild) e.removeChild(e.firstChild);
      var image = document.createElement("img");
      image.src = source;
      image.alt = "";
      image.style.width = "100%";
      image.style.height = "100%";
      e.appendChild(image);
    }
  },
  shade: function (o, rgb, share) {
    // An element that draws nothing but its background takes the shaded
    // colour itself: a filter per object, its matrix rewritten each frame,
    // costs the browser far more for the same pixels.
    if (o.plainColour) {
      var colour = rgb ? xuShadedColour(o.plainColour, rgb, share) : o.element.xuOwnColour.background;
      if (o.shownColour !== colour) o.style.backgroundColor = o.shownColour = colour;
      return;
    }
    if (!rgb) {
      if (o.shownFilter !== "") o.element.style.filter = o.shownFilter = "";
      return;
    }
    if (!xuPage.filters) {
      xuPage.filters = document.createElementNS(SVG_NS, "svg");
      xuPage.filters.setAttribute("width", "0");
      xuPage.filters.setAttribute("height", "0");
      xuPage.filters.style.position = "absolute";
      document.body.appendChild(xuPage.filters);
    }
    var filter = "url(#" + xuShadeFilter(xuPage.filters, o, rgb, share) + ")";
    if (o.shownFilter !== filter) o.element.style.filter = o.shownFilter = filter;
  },
  listen: function () {
    document.addEventListener("mousemove", function (e) { xuPointer(e.clientX, e.clientY); });
    document.addEventListener("mousedown", function (e) { xuButton(true, e.clientX, e.clientY); });
    document.addEventListener("mouseup", function (e) { xuButton(false, e.clientX, e.clientY); });
    document.addEventListener("keydown", function (e) { xuKeyPressed(e.key, xuKeyCode(e)); });
    window.addEventListener("scroll", function () {
      if (pgScObj && ob[pgScObj] && ob[pgScObj].element) xuPage.place(ob[pgScObj]);
    });
    // A page that asks for it starts again when the window changes size, so
    // that objects placed in percent are measured anew.
    window.addEventListener("resize", function () {
      if (bReloadResize) Setup();
    });
  }
};

// The background colour of an element that draws nothing else, as channels
// from 0 to 255 and an alpha; null where a colour filter over the element
// would draw other pixels than that colour shaded: a see-through colour
// (the filter works on it premultiplied, to other levels), content
// (children, text, generated
// content, a list marker, scroll bars, a resize handle, a focus ring),
// borders, outlines, shadows, pictures and filters of its own. A
// background colour that changes by transition or animation, or the
// painting order of an element that is not positioned (a filter puts it
// among the positioned ones), would not be the same either.
function xuPlainColour(e, style) {
  if (e.tagName !== "DIV" || e.firstElementChild || /\S/.test(e.textContent)) return null;
  if (e.tabIndex >= 0 || e.isContentEditable) return null;
  if (style.position === "static" || style.display === "list-item") return null;
  if (style.backgroundImage !== "none" || style.boxShadow !== "none" || style.filter !== "none") return null;
  if (style.backdropFilter && style.backdropFilter !== "none") return null;
  if (style.overflowX === "scroll" || style.overflowY === "scroll" || style.resize !== "none") return null;
  if (style.animationName !== "none") return null;
  if (style.transitionDuration.split(",").some(function (d) { return parseFloat(d) > 0; }) &&
    style.transitionProperty !== "none") return null;
  var lined = ["Top", "Right", "Bottom", "Left"].some(function (side) {
    return style["border" + side + "Style"] !== "none" && style["border" + side + "Style"] !== "hidden" &&
      parseFloat(style["border" + side + "Width"]) > 0;
  });
  if (lined || (style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0)) return null;
  var generated = ["::before", "::after"].some(function (which) {
    var content = window.getComputedStyle(e, which).content;
    return content && content !== "none" && content !== "normal";
  });
  if (generated) return null;
  var m = /^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/.exec(style.backgroundColor);
  var alpha = m ? (m[4] === undefined ? 1 : +m[4]) : -1;
  if (alpha !== 0 && alpha !== 1) return null;
  return { rgb: [+m[1], +m[2], +m[3]], alpha: alpha };
}

// The character code the data block gives for control keys.
function xuKeyCode(e) {
  var named = { Enter: 13, Tab: 9, Escape: 27, Backspace: 8, " ": 32 };
  if (named[e.key] !== undefined) return named[e.key];
  return e.key && e.key.length === 1 ? e.key.charCodeAt(0) : e.keyCode || 0;
}

// Opens a picture in a window of its own, fitted to the screen, and closes
// that window on a click or when it loses the focus.
function xupopup(image, nWidth, nHeight, sTilte, nColor, nMargin) {
  var width = parseInt(nWidth, 10) || 0;
  var height = parseInt(nHeight, 10) || 0;
  var margin = parseInt(nMargin, 10) || 0;
  var availableWidth = (screen.availWidth || 800) * 0.9;
  var availableHeight = (screen.availHeight || 600) * 0.9;
  var scale = Math.min(1, availableWidth / (width + 2 * margin + 10),
    availableHeight / (height + 2 * margin + 10));
  var scrolled = scale < 1;
  // The least window, as the pages' own pop-up function has it: wider in
  // Safari (which Chrome and the browsers built on it also name).
  var agent = navigator.userAgent || "";
  var leastWidth = /Safari/.test(agent) && !/Chrome|Chromium|CriOS|Android/.test(agent) ? 340 : 270;
  var windowWidth = Math.max(leastWidth, Math.round(width * scale) + 2 * margin + 10);
  var windowHeight = Math.max(130, Math.round(height * scale) + 2 * margin + 10);
  var left = Math.max(0, Math.round(((screen.availWidth || windowWidth) - windowWidth) / 2));
  var top = Math.max(0, Math.round(((screen.availHeight || windowHeight) - windowHeight) / 2));
  var features = "resizable,location=0," + (scrolled ? "scrollbars," : "") + "width=" +
    windowWidth + ",height=" + windowHeight + ",left=" + left + ",top=" + top;
  var popup = window.open("about:blank", "_blank", features);
  if (!popup) return true; // blocked: let the link open the picture instead
  var doc = popup.document;
  doc.title = sTilte || "";
  var body = doc.body || doc.documentElement.appendChild(doc.createElement("body"));
  body.style.margin = "0";
  body.style.padding = "0";
  body.style.border = "0";
  body.style.background = nColor || "#FFFFFF";
  var picture = doc.createElement("img");
  picture.src = new URL(image, window.location.href).href;
  picture.alt = sTilte || "";
  picture.title = sTilte || "";
  picture.style.display = "block";
  picture.style.margin = "auto";
  body.appendChild(picture);
  var opened = Date.now();
  body.addEventListener("click", function () { popup.close(); });
  popup.addEventListener("blur", function () {
    if (Date.now() - opened > 200) popup.close();
  });
  popup.focus();
  return false;
}
