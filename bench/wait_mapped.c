/* wait_mapped: starts a command and prints the milliseconds from the launch
 * until a top-level window with a given title, created after the launch, is
 * viewable on the X server. Then, after a pause that lets the program settle,
 * it ends the program owning that window with SIGTERM and waits for the
 * command, so that a wrapping /usr/bin/time can report the peak memory.
 *
 *   wait_mapped -n TITLE [-s SETTLE_MS] [-t TIMEOUT_MS] -- COMMAND [ARGS...]
 *
 * Works with and without a reparenting window manager: every window created
 * at the root is watched for its own MapNotify, and after each event the
 * tree (root children and their children) is searched for the window.
 * Exit status: 0 when the window came up, 2 on a timeout, 1 on other errors.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_CREATED 4096

static Window created[MAX_CREATED];
static int created_count;
static Atom net_wm_name, net_wm_pid, utf8_string;

static int ignore_errors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;  /* windows vanish between an event and our look at them */
    return 0;
}

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int was_created(Window w) {
    for (int i = 0; i < created_count; i++)
        if (created[i] == w) return 1;
    return 0;
}

static int title_matches(Display *d, Window w, const char *title) {
    int found = 0;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8_string, &type, &format, &n,
                           &after, &data) == Success && data) {
        found = strstr((char *)data, title) != NULL;
        XFree(data);
        if (found) return 1;
    }
    char *name = NULL;
    if (XFetchName(d, w, &name) && name) {
        found = strstr(name, title) != NULL;
        XFree(name);
    }
    return found;
}

static int viewable(Display *d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

static long window_pid(Display *d, Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success && data) {
        if (n == 1) pid = (long)*(unsigned long *)data;
        XFree(data);
    }
    return pid;
}

/* The first viewable window created since the launch that bears the title,
 * at the root or one level below it (inside a window manager's frame). */
static Window find_window(Display *d, Window root, const char *title) {
    Window r, p, *kids = NULL, found = None;
    unsigned int nk;
    if (!XQueryTree(d, root, &r, &p, &kids, &nk)) return None;
    for (unsigned int i = 0; i < nk && !found; i++) {
        if (!viewable(d, kids[i])) continue;
        if (was_created(kids[i]) && title_matches(d, kids[i], title)) {
            found = kids[i];
            break;
        }
        Window *inner = NULL;
        unsigned int ni;
        if (XQueryTree(d, kids[i], &r, &p, &inner, &ni)) {
            for (unsigned int j = 0; j < ni; j++)
                if (was_created(inner[j]) && viewable(d, inner[j]) &&
                    title_matches(d, inner[j], title)) {
                    found = inner[j];
                    break;
                }
            if (inner) XFree(inner);
        }
    }
    if (kids) XFree(kids);
    return found;
}

/* The command's own child, when the command is a wrapper such as time. */
static pid_t first_child_of(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task/%d/children", (int)pid, (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    int child = -1;
    if (fscanf(f, "%d", &child) != 1) child = -1;
    fclose(f);
    return child;
}

static int wait_child(pid_t child, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        int status;
        pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child || (r < 0 && errno == ECHILD)) return 1;
        struct timespec ts = {0, 10 * 1000 * 1000};
        nanosleep(&ts, NULL);
    }
    return 0;
}

int main(int argc, char **argv) {
    const char *title = NULL;
    int settle_ms = 500, timeout_ms = 20000, opt;
    while ((opt = getopt(argc, argv, "n:s:t:")) != -1) {
        switch (opt) {
        case 'n': title = optarg; break;
        case 's': settle_ms = atoi(optarg); break;
        case 't': timeout_ms = atoi(optarg); break;
        default: title = NULL; optind = argc; break;
        }
    }
    if (!title || optind >= argc) {
        fprintf(stderr, "usage: wait_mapped -n TITLE [-s SETTLE_MS] [-t TIMEOUT_MS] -- COMMAND...\n");
        return 1;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "wait_mapped: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
    utf8_string = XInternAtom(d, "UTF8_STRING", False);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    double start = now_ms();
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        close(ConnectionNumber(d));
        dup2(2, 1);  /* our standard output carries the figure alone */
        execvp(argv[optind], argv + optind);
        _exit(127);
    }

    Window found = None;
    struct pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    while (found == None) {
        double left = start + timeout_ms - now_ms();
        if (left <= 0) break;
        if (!XPending(d)) {
            if (poll(&pfd, 1, left > 50 ? 50 : (int)left + 1) == 0) {
                int status;
                if (waitpid(child, &status, WNOHANG) == child) {
                    fprintf(stderr, "wait_mapped: the command ended before its window showed\n");
                    return 1;
                }
                continue;
            }
        }
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == CreateNotify && created_count < MAX_CREATED) {
                created[created_count++] = ev.xcreatewindow.window;
                XSelectInput(d, ev.xcreatewindow.window, StructureNotifyMask);
            }
        }
        found = find_window(d, root, title);
    }
    if (found == None) {
        fprintf(stderr, "wait_mapped: no window \"%s\" within %d ms\n", title, timeout_ms);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        return 2;
    }
    printf("%.1f\n", now_ms() - start);
    fflush(stdout);

    struct timespec ts = {settle_ms / 1000, (settle_ms % 1000) * 1000L * 1000L};
    nanosleep(&ts, NULL);
    long owner = window_pid(d, found);
    pid_t target = owner > 0 ? (pid_t)owner : first_child_of(child);
    if (target <= 0) target = child;
    kill(target, SIGTERM);
    if (!wait_child(child, 5000)) {
        kill(target, SIGKILL);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    XCloseDisplay(d);
    return 0;
}
