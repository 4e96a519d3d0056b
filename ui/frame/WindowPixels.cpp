#include "ui/frame/WindowPixels.h"

#include <vector>

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

namespace {

// The native window a drawing area draws into (GTK's child windows are
// drawn into their top window), and where the area lies in it.
GdkWindow* NativeWindow(GdkWindow* window, int& originX, int& originY) {
    originX = 0;
    originY = 0;
    while (window && !gdk_window_has_native(window)) {
        int x = 0;
        int y = 0;
        gdk_window_get_position(window, &x, &y);
        originX += x;
        originY += y;
        window = gdk_window_get_parent(window);
    }
    return window;
}

// An overlay scroll bar faded out to nothing, with no repaint waiting in
// the window it draws into (as when it has just faded and its old picture
// is still to be wiped), shows none of its picture: the pixels there are
// the area's.
bool IsHiddenAndDrawn(GtkWidget* bar) {
    if (gtk_widget_get_opacity(bar) > 0)
        return false;
    GdkWindow* own = gtk_widget_get_window(bar);
    if (!own)
        return true;
    // The toolkit hands its waiting region over when asked: it is put back.
    cairo_region_t* waiting = gdk_window_get_update_area(own);
    if (!waiting)
        return true;
    const bool none = cairo_region_is_empty(waiting);
    gdk_window_invalidate_region(own, waiting, FALSE);
    cairo_region_destroy(waiting);
    return none;
}

// Takes out of `region` (the drawing area's pixels) the scroll bars that
// lie over the area: GTK's overlay scroll bars are drawn into the same
// pixels, and a copy would carry their picture along.
void RemoveOverlaidBars(GdkWindow* drawing, cairo_region_t* region) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(drawing, &owner);
    if (!owner || !GTK_IS_WIDGET(owner))
        return;
    GtkWidget* area = GTK_WIDGET(owner);
    GtkWidget* scrolled = area;
    while (scrolled && !GTK_IS_SCROLLED_WINDOW(scrolled))
        scrolled = gtk_widget_get_parent(scrolled);
    if (!scrolled)
        return;
    GtkWidget* bars[] = {gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(scrolled)),
                         gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled))};
    for (GtkWidget* bar : bars) {
        if (!bar || !gtk_widget_get_mapped(bar) || IsHiddenAndDrawn(bar))
            continue;
        int x = 0;
        int y = 0;
        if (!gtk_widget_translate_coordinates(bar, area, 0, 0, &x, &y))
            continue;
        const cairo_rectangle_int_t rect = {x, y, gtk_widget_get_allocated_width(bar),
                                            gtk_widget_get_allocated_height(bar)};
        cairo_region_subtract_rectangle(region, &rect);
    }
}

struct ExposeSearch {
    Window window;
    cairo_region_t* found;
    int originX;
    int originY;
};

// Notes each exposure of the window still waiting in the queue and takes
// none of them: the toolkit serves them where they were.
Bool NoteExposure(Display*, XEvent* event, XPointer argument) {
    auto* search = reinterpret_cast<ExposeSearch*>(argument);
    if (event->type == Expose && event->xexpose.window == search->window) {
        const cairo_rectangle_int_t rect = {event->xexpose.x - search->originX,
                                            event->xexpose.y - search->originY,
                                            event->xexpose.width, event->xexpose.height};
        cairo_region_union_rectangle(search->found, &rect);
    }
    return False;
}

// The server's answer to a copy within `drawable`.
Bool IsCopyAnswer(Display*, XEvent* event, XPointer argument) {
    const Drawable drawable = *reinterpret_cast<Drawable*>(argument);
    if (event->type == GraphicsExpose)
        return event->xgraphicsexpose.drawable == drawable;
    if (event->type == NoExpose)
        return event->xnoexpose.drawable == drawable;
    return False;
}

// Exposures of the window waiting in the queue, client pixels. Those the
// server sent before it answered a copy are all there once the answer is.
cairo_region_t* WaitingExposures(Display* display, Window native, int originX, int originY) {
    cairo_region_t* waiting = cairo_region_create();
    ExposeSearch search = {native, waiting, originX, originY};
    XEvent event;
    XCheckIfEvent(display, &event, NoteExposure, XPointer(&search));
    return waiting;
}

// Copies the window's pixels into `target` (client pixels) from `shift`
// away and returns the parts of it the server could not fill.
cairo_region_t* CopyWithin(Display* display, Window native, int originX, int originY,
                           const cairo_region_t* target, int shiftX, int shiftY) {
    std::vector<XRectangle> clip;
    for (int k = 0; k < cairo_region_num_rectangles(target); ++k) {
        cairo_rectangle_int_t rect;
        cairo_region_get_rectangle(target, k, &rect);
        clip.push_back(XRectangle{short(rect.x + originX), short(rect.y + originY),
                                  static_cast<unsigned short>(rect.width),
                                  static_cast<unsigned short>(rect.height)});
    }
    cairo_rectangle_int_t bounds;
    cairo_region_get_extents(target, &bounds);
    XGCValues values = {};
    values.graphics_exposures = True;
    values.subwindow_mode = ClipByChildren;
    GC gc = XCreateGC(display, native, GCGraphicsExposures | GCSubwindowMode, &values);
    XSetClipRectangles(display, gc, 0, 0, clip.data(), int(clip.size()), YXBanded);
    XCopyArea(display, native, native, gc, bounds.x - shiftX + originX, bounds.y - shiftY + originY,
              unsigned(bounds.width), unsigned(bounds.height), bounds.x + originX,
              bounds.y + originY);
    XFreeGC(display, gc);
    // The server answers every copy: the parts it could not fill (their
    // source covered or off the screen), or that there were none.
    cairo_region_t* missed = cairo_region_create();
    Drawable drawable = native;
    for (;;) {
        XEvent event;
        XIfEvent(display, &event, IsCopyAnswer, XPointer(&drawable));
        if (event.type == NoExpose)
            break;
        const XGraphicsExposeEvent& exposure = event.xgraphicsexpose;
        const cairo_rectangle_int_t rect = {exposure.x - originX, exposure.y - originY,
                                            exposure.width, exposure.height};
        cairo_region_union_rectangle(missed, &rect);
        if (exposure.count == 0)
            break;
    }
    return missed;
}

// The visible region of the drawing area less the scroll bars laid over
// it, client pixels.
cairo_region_t* ShownRegion(GdkWindow* drawing) {
    cairo_region_t* visible = gdk_window_get_visible_region(drawing);
    RemoveOverlaidBars(drawing, visible);
    return visible;
}

} // namespace

wxRegion DrawWindowPixels(wxWindow& window, const wxRect& area, const unsigned char* rows,
                          int stride) {
    wxRegion undrawn(area);
    GdkWindow* drawing = window.GTKGetDrawingWindow();
    if (!drawing || !GDK_IS_X11_WINDOW(drawing) || !gdk_window_is_viewable(drawing) ||
        window.GetLayoutDirection() == wxLayout_RightToLeft || area.IsEmpty())
        return undrawn;
    int originX = 0;
    int originY = 0;
    GdkWindow* native = NativeWindow(drawing, originX, originY);
    if (!native || gdk_window_get_scale_factor(native) != 1)
        return undrawn;
    // The rows are blue, green, red and a spare byte, in the memory's order:
    // only a true-colour window of 24 bits with the usual masks takes them
    // as they are.
    GdkVisual* visual = gdk_window_get_visual(native);
    guint32 red = 0;
    guint32 green = 0;
    guint32 blue = 0;
    if (visual) {
        gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
        gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
        gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    }
    if (!visual || gdk_visual_get_depth(visual) != 24 || red != 0xFF0000 || green != 0xFF00 ||
        blue != 0xFF)
        return undrawn;
    XImage image = {};
    image.width = area.width;
    image.height = area.height;
    image.format = ZPixmap;
    image.data = const_cast<char*>(reinterpret_cast<const char*>(rows));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = red;
    image.green_mask = green;
    image.blue_mask = blue;
    if (!XInitImage(&image))
        return undrawn;

    // Only where the area shows: the server itself leaves out what other
    // windows cover (and asks for it when they go).
    cairo_region_t* shown = ShownRegion(drawing);
    const cairo_rectangle_int_t areaRect = {area.x, area.y, area.width, area.height};
    cairo_region_intersect_rectangle(shown, &areaRect);
    std::vector<XRectangle> clip;
    for (int k = 0; k < cairo_region_num_rectangles(shown); ++k) {
        cairo_rectangle_int_t rect;
        cairo_region_get_rectangle(shown, k, &rect);
        clip.push_back(XRectangle{short(rect.x + originX), short(rect.y + originY),
                                  static_cast<unsigned short>(rect.width),
                                  static_cast<unsigned short>(rect.height)});
        undrawn.Subtract(wxRect(rect.x, rect.y, rect.width, rect.height));
    }
    cairo_region_destroy(shown);
    if (clip.empty())
        return undrawn;
    Display* display = GDK_WINDOW_XDISPLAY(native);
    const Window nativeId = GDK_WINDOW_XID(native);
    XGCValues values = {};
    values.graphics_exposures = False;
    values.subwindow_mode = ClipByChildren;
    GC gc = XCreateGC(display, nativeId, GCGraphicsExposures | GCSubwindowMode, &values);
    XSetClipRectangles(display, gc, 0, 0, clip.data(), int(clip.size()), YXBanded);
    XPutImage(display, nativeId, gc, &image, 0, 0, area.x + originX, area.y + originY,
              unsigned(area.width), unsigned(area.height));
    XFreeGC(display, gc);
    XFlush(display);
    return undrawn;
}

bool MoveWindowPixels(wxWindow& window, int shiftX, int shiftY, const wxRect& kept) {
    GdkWindow* drawing = window.GTKGetDrawingWindow();
    if (!drawing || !GDK_IS_X11_WINDOW(drawing) || !gdk_window_is_viewable(drawing) ||
        window.GetLayoutDirection() == wxLayout_RightToLeft || kept.IsEmpty())
        return false;
    int originX = 0;
    int originY = 0;
    GdkWindow* native = NativeWindow(drawing, originX, originY);
    if (!native || gdk_window_get_scale_factor(native) != 1)
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(native);
    const Window nativeId = GDK_WINDOW_XID(native);

    // Only pixels whose source and target both show in the drawing area
    // (no other part of this window lies over them, not even a scroll bar)
    // are copied.
    const cairo_rectangle_int_t keptRect = {kept.x, kept.y, kept.width, kept.height};
    cairo_region_t* visible = ShownRegion(drawing);
    cairo_region_t* target = cairo_region_copy(visible);
    cairo_region_translate(target, shiftX, shiftY);
    cairo_region_intersect(target, visible);
    cairo_region_intersect_rectangle(target, &keptRect);
    cairo_region_destroy(visible);
    if (cairo_region_is_empty(target)) {
        cairo_region_destroy(target);
        return false;
    }

    // Repaints still waiting in the source are repaints of where it moves
    // to: the toolkit's (taken out here, to be asked for again where they
    // were as well) and the exposures not yet read.
    cairo_region_t* toolkitWaiting = gdk_window_get_update_area(drawing);
    cairo_region_t* again = CopyWithin(display, nativeId, originX, originY, target, shiftX, shiftY);
    cairo_region_t* waiting = WaitingExposures(display, nativeId, originX, originY);
    if (toolkitWaiting)
        cairo_region_union(waiting, toolkitWaiting);
    cairo_region_translate(waiting, shiftX, shiftY);
    cairo_region_intersect(waiting, target);
    cairo_region_union(again, waiting);
    cairo_region_destroy(waiting);
    // What of `kept` was not copied is drawn.
    cairo_region_t* uncopied = cairo_region_create_rectangle(&keptRect);
    cairo_region_subtract(uncopied, target);
    cairo_region_union(again, uncopied);
    cairo_region_destroy(uncopied);
    cairo_region_destroy(target);
    if (toolkitWaiting) {
        gdk_window_invalidate_region(drawing, toolkitWaiting, FALSE);
        cairo_region_destroy(toolkitWaiting);
    }
    if (!cairo_region_is_empty(again))
        gdk_window_invalidate_region(drawing, again, FALSE);
    cairo_region_destroy(again);
    return true;
}

namespace {

struct FrameCall {
    void (*action)(void*);
    void* data;
};

gboolean RunFrameCall(GtkWidget*, GdkFrameClock*, gpointer argument) {
    const FrameCall* call = static_cast<const FrameCall*>(argument);
    call->action(call->data);
    return G_SOURCE_REMOVE;
}

void DeleteFrameCall(gpointer argument) {
    delete static_cast<FrameCall*>(argument);
}

GtkWidget* DrawingWidget(wxWindow& window) {
    GdkWindow* drawing = window.GTKGetDrawingWindow();
    gpointer owner = nullptr;
    if (drawing)
        gdk_window_get_user_data(drawing, &owner);
    return owner && GTK_IS_WIDGET(owner) ? GTK_WIDGET(owner) : nullptr;
}

} // namespace

unsigned CallAtNextFrame(wxWindow& window, void (*action)(void*), void* data) {
    GtkWidget* widget = DrawingWidget(window);
    if (!widget || !gtk_widget_get_realized(widget))
        return 0;
    return gtk_widget_add_tick_callback(widget, RunFrameCall, new FrameCall{action, data},
                                        DeleteFrameCall);
}

void CancelAtNextFrame(wxWindow& window, unsigned id) {
    if (GtkWidget* widget = DrawingWidget(window))
        gtk_widget_remove_tick_callback(widget, id);
}
