/* The reference for the editing view's figures (view_bench): a plain GTK 3
 * window of 1280 x 1024 whose draw handler paints, with Cairo and without
 * antialiasing, the 1 000 boxes of bench/view/BenchPage.h (60 x 50 boxes in
 * rows of 40, each filled and outlined by a 1-pixel black line) on white.
 * Under the same display as view_bench (tests/gui/run-gui.sh
 * build/bench/plain_window_bench):
 *   full repaint        the whole window queued and drawn
 *   scroll by one line  the page moved by 8 pixels and the whole window
 *                       drawn again, as a window that keeps no pixels does
 * Prints p50 and p95 of each in milliseconds, in view_bench's counters'
 * form (p50_ms, p95_ms), timed from the request to the draw handler's end,
 * each request after a pause longer than a frame as view_bench makes. */
#include <gtk/gtk.h>

#include <stdio.h>
#include <stdlib.h>

enum { kWidth = 1280, kHeight = 1024, kBoxes = 1000, kRounds = 40, kLine = 8 };

static int g_draws = 0;
static int g_scrollY = 0;

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    (void)widget;
    (void)data;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, 0, -g_scrollY);
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < kBoxes; ++k) {
        const int x = 10 + (k % 40) * 31;
        const int y = 10 + (k / 40) * 39;
        cairo_rectangle(cr, x, y, 60, 50);
        cairo_set_source_rgb(cr, (40 + k % 200) / 255.0, (200 - k % 150) / 255.0,
                             (90 + k % 100) / 255.0);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 0.5, y + 0.5, 59, 49);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
    }
    ++g_draws;
    return TRUE;
}

static double Now(void) {
    return g_get_monotonic_time() / 1000.0;
}

// Longer than a frame of the toolkit's frame clock.
static void Settle(void) {
    const double end = Now() + 25;
    while (Now() < end)
        g_main_context_iteration(NULL, FALSE);
}

static void WaitForDraw(int before) {
    const double end = Now() + 2000;
    while (g_draws == before && Now() < end)
        g_main_context_iteration(NULL, TRUE);
}

static int Compare(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static void Report(const char* name, double* times, int count) {
    qsort(times, (size_t)count, sizeof *times, Compare);
    int p95 = count * 95 / 100;
    if (p95 >= count)
        p95 = count - 1;
    printf("%-24s p50_ms=%.3f p95_ms=%.3f\n", name, times[count / 2], times[p95]);
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, kWidth, kHeight);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    gtk_widget_show_all(window);
    const double settle = Now() + 500;
    while (Now() < settle)
        g_main_context_iteration(NULL, FALSE);

    double times[kRounds];
    for (int round = 0; round < kRounds; ++round) {
        Settle();
        const int before = g_draws;
        const double start = Now();
        gtk_widget_queue_draw(area);
        WaitForDraw(before);
        times[round] = Now() - start;
    }
    Report("PlainFullRepaint", times, kRounds);
    for (int round = 0; round < kRounds; ++round) {
        Settle();
        const int before = g_draws;
        const double start = Now();
        g_scrollY = ((round + 1) % 40) * kLine;
        gtk_widget_queue_draw(area);
        WaitForDraw(before);
        times[round] = Now() - start;
    }
    Report("PlainScrollByLine", times, kRounds);
    gtk_widget_destroy(window);
    return 0;
}
