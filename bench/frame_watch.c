/* Watches an X screen while a picture-loop program runs and reports which of the loop's
 * pictures is on the screen, when.
 *
 *   frame_watch [--seconds S] [--log FILE] PICTURE1.jpg ... PICTUREn.jpg -- COMMAND [ARG...]
 *
 * It starts COMMAND itself, so that its times count from the moment the command is started, and
 * prints, one line each:
 *   pid PID               the command's process, at once
 *   first MS LO_MS        PICTURE1 reached the screen MS after the start; LO_MS is the last look
 *                         before that which did not see it (the picture arrived in between)
 *   frame MS INDEX        from then on for S seconds: the shown picture changed to INDEX (0-based)
 *   end MS LOOKS UNKNOWN  looks at the screen taken, and how many matched no picture
 * then ends the command (SIGTERM, SIGKILL after a second). Without --seconds it stops at "first".
 *
 * The picture is looked for at the top-left of each viewable top-level window at least as large
 * as the picture (no window manager: nothing frames the windows). It looks on every X DAMAGE
 * report, and every 5 ms until the first picture is found. A look matches the picture it is nearest to, when that is
 * much nearer than the next nearest: neighbouring pictures of a loop can be nearly alike, and other decoders of the
 * same JPEG differ from this one by a little. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <errno.h>
#include <fcntl.h>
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

#include <jpeglib.h> /* after stdio.h, which it needs */

enum { MaxPictures = 64, SampleStep = 4, FirstLookIntervalMs = 5, LookIntervalMs = 100 };

/* A match must be this close on average per colour channel (neighbouring frames of the engine
 * differ by about 9) ... */
static const double MatchLimit = 5.0;
/* ... and the next nearest picture this many times further away. */
static const double MatchMargin = 2.0;

typedef struct
{
    int width, height;
    unsigned char *rgb; /* samples on a SampleStep grid, 3 bytes each */
} Picture;

static Picture pictures[MaxPictures];
static int pictureCount;
static int sampleColumns, sampleRows;

static void fail(const char *what)
{
    fprintf(stderr, "frame_watch: %s\n", what);
    exit(2);
}

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void loadPicture(const char *path, Picture *picture)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        fail(path);
    struct jpeg_decompress_struct info;
    struct jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture->width = (int)info.output_width;
    picture->height = (int)info.output_height;
    unsigned char *row = malloc(3 * info.output_width);
    picture->rgb = malloc(3 * (size_t)(picture->width / SampleStep + 1) * (picture->height / SampleStep + 1));
    unsigned char *sample = picture->rgb;
    while (info.output_scanline < info.output_height) {
        const int y = (int)info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
        if (y % SampleStep)
            continue;
        for (int x = 0; x + SampleStep <= picture->width; x += SampleStep, sample += 3)
            memcpy(sample, row + 3 * x, 3);
    }
    free(row);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(file);
}

static Display *display;
static XImage *grab;
static XShmSegmentInfo grabSegment;

static void createGrab(int width, int height)
{
    Screen *screen = DefaultScreenOfDisplay(display);
    grab = XShmCreateImage(display, DefaultVisualOfScreen(screen), (unsigned)DefaultDepthOfScreen(screen), ZPixmap,
                           NULL, &grabSegment, (unsigned)width, (unsigned)height);
    if (!grab || grab->bits_per_pixel != 32)
        fail("needs a 24-bit true-colour screen with MIT-SHM");
    grabSegment.shmid = shmget(IPC_PRIVATE, (size_t)grab->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
    grabSegment.shmaddr = grab->data = shmat(grabSegment.shmid, NULL, 0);
    grabSegment.readOnly = False;
    XShmAttach(display, &grabSegment);
    XSync(display, False);
    shmctl(grabSegment.shmid, IPC_RMID, NULL); /* gone with the last detach, even on a crash */
}

/* Mean absolute difference per channel between the grab and a picture, over the sample grid. */
static double distance(const Picture *picture)
{
    uint64_t sum = 0;
    const unsigned char *sample = picture->rgb;
    for (int row = 0; row < sampleRows; ++row) {
        const unsigned char *pixel = (const unsigned char *)grab->data
            + (size_t)row * SampleStep * grab->bytes_per_line;
        for (int column = 0; column < sampleColumns; ++column, sample += 3, pixel += 4 * SampleStep) {
            /* The grab is B, G, R, X in memory. */
            sum += (uint64_t)abs(pixel[2] - sample[0]) + (uint64_t)abs(pixel[1] - sample[1])
                + (uint64_t)abs(pixel[0] - sample[2]);
        }
    }
    return (double)sum / (3.0 * sampleRows * sampleColumns);
}

/* The picture the grab shows, or -1 when it is none of them clearly. */
static int identify(void)
{
    int best = -1;
    double bestDistance = 1e9, secondDistance = 1e9;
    for (int index = 0; index < pictureCount; ++index) {
        const double d = distance(&pictures[index]);
        if (d < bestDistance) {
            secondDistance = bestDistance;
            bestDistance = d;
            best = index;
        } else if (d < secondDistance) {
            secondDistance = d;
        }
    }
    if (bestDistance > MatchLimit || (pictureCount > 1 && secondDistance < MatchMargin * bestDistance))
        return -1;
    return best;
}

static int grabAt(int x, int y)
{
    const Screen *screen = DefaultScreenOfDisplay(display);
    if (x < 0 || y < 0 || x + grab->width > screen->width || y + grab->height > screen->height)
        return 0;
    return XShmGetImage(display, DefaultRootWindow(display), grab, x, y, AllPlanes);
}

/* Looks at every top-level window large enough to hold the picture; returns the one showing
 * PICTURE1 at its top-left and its position, or 0. */
static Window findFirstPicture(int *pictureX, int *pictureY)
{
    Window root, parent, *children = NULL, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.width < grab->width || attributes.height < grab->height)
            continue;
        const int x = attributes.x + attributes.border_width, y = attributes.y + attributes.border_width;
        if (grabAt(x, y) && identify() == 0) {
            found = children[i];
            *pictureX = x;
            *pictureY = y;
        }
    }
    if (children)
        XFree(children);
    return found;
}

static int ignoreXErrors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e; /* a window that went away between listing and looking */
    return 0;
}

static pid_t startCommand(char **command, const char *logPath)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        setpgid(0, 0);
        execvp(command[0], command);
        fprintf(stderr, "frame_watch: cannot start %s: %s\n", command[0], strerror(errno));
        _exit(127);
    }
    return pid;
}

static void endCommand(pid_t pid)
{
    kill(-pid, SIGTERM);
    for (int waited = 0; waited < 100; ++waited) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

/* Waits for a DAMAGE report or the interval, whichever comes first, and clears the damage so
 * that a change after this point raises a new report. */
static void waitForChange(Damage damage, int intervalMs)
{
    if (!XPending(display)) {
        struct pollfd connection = {.fd = ConnectionNumber(display), .events = POLLIN};
        poll(&connection, 1, intervalMs);
    }
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
    XDamageSubtract(display, damage, None, None);
}

int main(int argc, char **argv)
{
    double seconds = 0;
    const char *logPath = "/dev/null";
    int arg = 1;
    for (; arg < argc && strncmp(argv[arg], "--", 2) == 0 && argv[arg][2]; ++arg) {
        if (strcmp(argv[arg], "--seconds") == 0 && arg + 1 < argc)
            seconds = atof(argv[++arg]);
        else if (strcmp(argv[arg], "--log") == 0 && arg + 1 < argc)
            logPath = argv[++arg];
        else
            fail("usage: frame_watch [--seconds S] [--log FILE] PICTURE.jpg... -- COMMAND [ARG...]");
    }
    for (; arg < argc && strcmp(argv[arg], "--") != 0; ++arg) {
        if (pictureCount == MaxPictures)
            fail("too many pictures");
        loadPicture(argv[arg], &pictures[pictureCount++]);
    }
    if (pictureCount == 0 || arg + 1 >= argc)
        fail("usage: frame_watch [--seconds S] [--log FILE] PICTURE.jpg... -- COMMAND [ARG...]");
    for (int index = 1; index < pictureCount; ++index) {
        if (pictures[index].width != pictures[0].width || pictures[index].height != pictures[0].height)
            fail("the pictures differ in size");
    }
    sampleColumns = pictures[0].width / SampleStep;
    sampleRows = pictures[0].height / SampleStep;

    display = XOpenDisplay(NULL);
    if (!display)
        fail("cannot open the display");
    int damageEvent, damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) || !XShmQueryExtension(display))
        fail("the display lacks DAMAGE or MIT-SHM");
    XSetErrorHandler(ignoreXErrors);
    createGrab(pictures[0].width, pictures[0].height);
    const Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    XSync(display, False);

    const double start = nowMs();
    const pid_t pid = startCommand(argv + arg + 1, logPath);
    printf("pid %d\n", pid);
    fflush(stdout);

    int pictureX = 0, pictureY = 0, looks = 1, unknown = 0;
    double lastMiss = 0, look = nowMs() - start;
    while (!findFirstPicture(&pictureX, &pictureY)) {
        lastMiss = look;
        if (waitpid(pid, NULL, WNOHANG) == pid)
            fail("the command ended before its first picture was shown");
        waitForChange(damage, FirstLookIntervalMs);
        ++looks;
        look = nowMs() - start;
    }
    const double first = look;
    printf("first %.2f %.2f\n", first, lastMiss);
    fflush(stdout);

    int shown = 0;
    const double end = first + seconds * 1e3;
    while (nowMs() - start < end) {
        /* Once the picture is found, a look follows each report at once: its time is the time the
         * change reached the screen. */
        waitForChange(damage, LookIntervalMs);
        ++looks;
        look = nowMs() - start;
        const int index = grabAt(pictureX, pictureY) ? identify() : -1;
        if (index < 0)
            ++unknown;
        else if (index != shown) {
            shown = index;
            printf("frame %.2f %d\n", look, index);
        }
    }
    printf("end %.2f %d %d\n", nowMs() - start, looks, unknown);
    fflush(stdout);
    endCommand(pid);
    XDamageDestroy(display, damage);
    XShmDetach(display, &grabSegment);
    XDestroyImage(grab);
    shmdt(grabSegment.shmaddr);
    XCloseDisplay(display);
    return 0;
}
