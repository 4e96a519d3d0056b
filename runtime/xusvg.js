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
    o.element.setAttribute("transform", moved + " " + o.baseTransform);
  },
  show: function (o, visible) {
    o.element.setAttribute("visibility", visible ? "visible" : "hidden");
  },
  rect: function (o) {
    return o.element.getBoundingClientRect();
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
