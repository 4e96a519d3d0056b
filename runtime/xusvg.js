// The animated SVG page kind: each object is the group "O<name>"; moving,
// turning and scaling go in front of the group's own transform. The svg root
// calls mouseDown, mouseUp, mouseMove and keyPress; the page's own script
// calls Setup and doObjectList from StartAnimation and frameloop.

var xuPage = {
  find: function (o) {
    return document.getElementById(o.id);
  },
  bind: function (o) {
    o.baseTransform = o.element.getAttribute("transform") || "";
    o.shownPlace = null;
    o.shownFilter = undefined;
    o.visible = o.element.getAttribute("visibility") !== "hidden";
  },
  place: function (o) {
    var c = o.cpox.toFixed(2) + "," + o.cpoy.toFixed(2);
    var moved = "translate(" + o.dx.toFixed(2) + "," + o.dy.toFixed(2) + ")";
    if (o.angle) moved += " rotate(" + o.angle.toFixed(2) + "," + c + ")";
    if (o.scaleX !== 1 || o.scaleY !== 1)
      moved += " translate(" + c + ") scale(" + o.scaleX.toFixed(4) + "," + o.scaleY.toFixed(4) +
        ") translate(" +
        (-o.cpox).toFixed(2) + "," + (-o.cpoy).toFixed(2) + ")";
    // An unchanged transform is not written again: each write costs the
    // browser a parse and a new drawing of the group.
    var transform = moved + " " + o.baseTransform;
    if (o.shownPlace !== transform) o.element.setAttribute("transform", o.shownPlace = transform);
  },
  show: function (o, visible) {
    o.element.setAttribute("visibility", visible ? "visible" : "hidden");
  },
  rect: function (o) {
    return o.element.getBoundingClientRect();
  },
  holds: function (group, member) {
    return group.element.contains(member.element);
  },
  picture: function (o, source) {
    var image = o.element.querySelector("image");
    if (!image) return;
    if (o.ownPicture === undefined)
      o.ownPicture = image.getAttributeNS(XLINK_NS, "href") || image.getAttribute("href");
    image.setAttributeNS(XLINK_NS, "xlink:href", source || o.ownPicture);
  },
  // The group's drawing becomes a copy of another object's, or a picture
  // filling the geometry's box.
  look: function (o, model, source, box) {
    var e = o.element;
    if (model && model.element !== e) {
      while (e.firstChild) e.removeChild(e.firstChild);
      Array.prototype.forEach.call(model.element.childNodes, function (child) {
        e.appendChild(xuCopyLook(child));
      });
    } else if (source && box) {
      while (e.firstChild) e.removeChild(e.firstChild);
      var image = document.createElementNS(SVG_NS, "image");
      image.setAttributeNS(XLINK_NS, "xlink:href", source);
      image.setAttribute("x", box[0]);
      image.setAttribute("y", box[1]);
      image.setAttribute("width", box[2] - box[0]);
      image.setAttribute("height", box[3] - box[1]);
      e.appendChild(image);
    }
  },
  shade: function (o, rgb, share) {
    if (!rgb) {
      o.element.removeAttribute("filter");
      o.shownFilter = undefined;
      return;
    }
    // The page's defs, looked for once: a shading asks for them every frame.
    var root = document.documentElement;
    var defs = xuPage.defs || (xuPage.defs = root.querySelector("defs") ||
      root.insertBefore(document.createElementNS(SVG_NS, "defs"), root.firstChild));
    var filter = "url(#" + xuShadeFilter(defs, o, rgb, share) + ")";
    if (o.shownFilter !== filter) o.element.setAttribute("filter", o.shownFilter = filter);
  },
  listen: function () {}
};

function mouseDown(evt) {
  xuButton(true, evt.clientX, evt.clientY);
}

function mouseUp(evt) {
  xuButton(false, evt.clientX, evt.clientY);
}

function mouseMove(evt) {
  xuPointer(evt.clientX, evt.clientY);
}

function keyPress(evt) {
  var key = evt.key || String.fromCharCode(evt.charCode || evt.keyCode || 0);
  var code = key.length === 1 ? key.charCodeAt(0) : { Enter: 13 }[key] || evt.keyCode || 0;
  xuKeyPressed(key, code);
}
