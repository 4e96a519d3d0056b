/* Times a windowed program from its exec to the first moment the screen
 * shows the picture it settles on: the program is started, the whole screen
 * is read back after each change the X server reports (the Damage
 * extension on the root window), and once nothing has changed for a while
 * the last picture is the settled one; the figure is the time of the first
 * read-back equal to it. A picture put up in parts (a frame first, its view
 * or its tool bars later) counts only when the last part is there.
 *
 *   first_paint_bench [--rounds N] [--settle MS] [--pictures FOLDER] PROGRAM [ARGUMENTS...]
 *
 * Under a display of its own with nothing else on it
 * (tests/gui/run-gui.sh build/bench/first_paint_bench ...). A first round,
 * not counted, warms the caches and makes the program's per-user files.
 * Prints each round and then the median and range in seconds, as
 *   first_paint_s=M min_s=A max_s=B first_change_s=C cpu_s=D
 * (first_change_s: the median time to the first change on the screen;
 * cpu_s: the median processor time the program's main thread had used when
 * the settled picture was read, which a loaded machine changes less).
 * --pictures writes each picture of the last round there as a PPM file
 * named by its time in milliseconds, to see what arrives late. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRounds = 100, kMaxPictures = 4096 };

static double Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void Pause(long milliseconds) {
    const struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
    nanosleep(&pause, NULL);
}

typedef struct {
    Display* display;
    Window root;
    int damageEvent;
    XImage* image;
    XShmSegmentInfo segment;
} Screen_;

static int OpenScreen(Screen_* screen) {
    screen->display = XOpenDisplay(NULL);
    if (!screen->display) {
        fprintf(stderr, "first_paint_bench: no display\n");
        return 0;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(screen->display, &screen->damageEvent, &damageError) ||
        !XShmQueryExtension(screen->display)) {
        fprintf(stderr, "first_paint_bench: the display lacks Damage or MIT-SHM\n");
        return 0;
    }
    Display* d = screen->display;
    const int number = DefaultScreen(d);
    screen->root = RootWindow(d, number);
    screen->image = XShmCreateImage(
        d, DefaultVisual(d, number), (unsigned)DefaultDepth(d, number), ZPixmap, NULL,
        &screen->segment, (unsigned)DisplayWidth(d, number), (unsigned)DisplayHeight(d, number));
    const size_t bytes = (size_t)screen->image->bytes_per_line * (size_t)screen->image->height;
    screen->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    screen->segment.shmaddr = screen->image->data = shmat(screen->segment.shmid, NULL, 0);
    screen->segment.readOnly = False;
    XShmAttach(d, &screen->segment);
    XSync(d, False);
    // Gone with the last detach, also when this program is killed.
    shmctl(screen->segment.shmid, IPC_RMID, NULL);
    return 1;
}

static const char* g_pictures = NULL;

static void SavePicture(const XImage* image, double seconds) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%07.1f.ppm", g_pictures, seconds * 1000);
    FILE* file = fopen(path, "wb");
    if (!file)
        return;
    fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel((XImage*)image, x, y);
            const unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8),
                                          (unsigned char)pixel};
            fwrite(rgb, 1, 3, file);
        }
    fclose(file);
}

// A digest of the whole screen, enough to tell two pictures apart.
static uint64_t ReadScreen(Screen_* screen) {
    XShmGetImage(screen->display, screen->root, screen->image, 0, 0, AllPlanes);
    const uint64_t* word = (const uint64_t*)screen->image->data;
    const size_t count =
        (size_t)screen->image->bytes_per_line * (size_t)screen->image->height / sizeof *word;
    uint64_t a = 0x9e3779b97f4a7c15u, b = 0;
    for (size_t k = 0; k < count; ++k) {
        a = (a ^ word[k]) * 0x100000001b3u;
        b += a >> 29;
    }
    return a ^ (b << 1);
}

typedef struct {
    double firstPaint;
    double firstChange;
    double cpu;
} Round;

// The processor time the process's main thread has used, in seconds.
static double MainThreadTime(pid_t process) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/schedstat", (int)process);
    FILE* file = fopen(path, "r");
    unsigned long long nanoseconds = 0;
    if (file) {
        if (fscanf(file, "%llu", &nanoseconds) != 1)
            nanoseconds = 0;
        fclose(file);
    }
    return (double)nanoseconds / 1e9;
}

// One start of the program; returns 0 when it could not be timed.
static int RunOnce(Screen_* screen, char** command, double settleSeconds, int save, Round* round) {
    Display* d = screen->display;
    const uint64_t empty = ReadScreen(screen);
    Damage damage = XDamageCreate(d, screen->root, XDamageReportNonEmpty);
    XSync(d, False);
    static uint64_t digests[kMaxPictures];
    static double times[kMaxPictures];
    static double cpus[kMaxPictures];
    int pictures = 0;

    const double started = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        perror(command[0]);
        _exit(127);
    }
    double lastChange = started;
    int exited = 0;
    while (Now() - lastChange < settleSeconds && !exited) {
        struct pollfd wait = {ConnectionNumber(d), POLLIN, 0};
        if (!XPending(d))
            poll(&wait, 1, 20);
        int changed = 0;
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == screen->damageEvent + XDamageNotify)
                changed = 1;
        }
        if (changed) {
            XDamageSubtract(d, damage, None, None);
            const uint64_t digest = ReadScreen(screen);
            const double at = Now();
            if (digest != empty && pictures < kMaxPictures) {
                cpus[pictures] = MainThreadTime(child);
                digests[pictures] = digest;
                times[pictures++] = at - started;
                if (save)
                    SavePicture(screen->image, at - started);
            }
            lastChange = at;
        }
        exited = waitpid(child, NULL, WNOHANG) == child;
    }
    XDamageDestroy(d, damage);
    if (!exited) {
        kill(child, SIGTERM);
        for (int k = 0; k < 200 && waitpid(child, NULL, WNOHANG) != child; ++k)
            Pause(10);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    if (exited || pictures == 0) {
        fprintf(stderr, "first_paint_bench: %s %s\n", command[0],
                exited ? "ended before it settled" : "showed nothing");
        return 0;
    }
    int first = pictures - 1;
    while (first > 0 && digests[first - 1] == digests[pictures - 1])
        --first;
    round->firstPaint = times[first];
    round->firstChange = times[0];
    round->cpu = cpus[first];
    // The screen goes back to what it showed before the next round starts.
    const double end = Now() + 2;
    while (ReadScreen(screen) != empty && Now() < end)
        Pause(20);
    return 1;
}

static int Compare(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double Median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, Compare);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    int rounds = 5;
    double settleSeconds = 1.0;
    int at = 1;
    for (; at + 1 < argc && strncmp(argv[at], "--", 2) == 0; at += 2) {
        if (strcmp(argv[at], "--rounds") == 0)
            rounds = atoi(argv[at + 1]);
        else if (strcmp(argv[at], "--pictures") == 0)
            g_pictures = argv[at + 1];
        else if (strcmp(argv[at], "--settle") == 0)
            settleSeconds = atof(argv[at + 1]) / 1000.0;
        else
            break;
    }
    if (at >= argc || rounds < 1 || rounds > kMaxRounds || settleSeconds <= 0) {
        fprintf(stderr, "usage: first_paint_bench [--rounds N] [--settle MS] [--pictures FOLDER] "
                        "PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Screen_ screen;
    if (!OpenScreen(&screen))
        return 1;
    Round warm;
    if (!RunOnce(&screen, argv + at, settleSeconds, 0, &warm))
        return 1;
    double paints[kMaxRounds], changes[kMaxRounds], cpus[kMaxRounds];
    for (int r = 0; r < rounds; ++r) {
        Round round;
        if (!RunOnce(&screen, argv + at, settleSeconds, g_pictures && r == rounds - 1, &round))
            return 1;
        paints[r] = round.firstPaint;
        changes[r] = round.firstChange;
        cpus[r] = round.cpu;
        printf("round %d: first paint %.4f s, first change %.4f s, main thread %.4f s\n", r + 1,
               round.firstPaint, round.firstChange, round.cpu);
    }
    const double change = Median(changes, rounds);
    const double cpu = Median(cpus, rounds);
    const double paint = Median(paints, rounds);
    printf("first_paint_s=%.4f min_s=%.4f max_s=%.4f first_change_s=%.4f cpu_s=%.4f\n", paint,
           paints[0], paints[rounds - 1], change, cpu);
    return 0;
}
