// The first open of the test window and a card click as a player meets them, measured from
// outside through the X server: it starts the program afresh, clicks the training button with
// the XTEST extension and reads back through the DAMAGE extension every rectangle drawn on the
// screen, until the screen has settled; then StartTest, and one click on the card in slot 1,
// until the choice has settled, before its deal. It works the same on the game and on a bare
// program of the same layout.
// Usage: xsettle PROGRAM [ARGUMENTS...]
// Prints "open MS" and "click MS": from the click to the last rectangle drawn for it.

#include "namedwindow.h"
#include "rules/deal.h"
#include "screens/titles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Nothing drawn for this long: the screen has settled, before the choice's deal comes.
constexpr auto settled = std::chrono::milliseconds(500);
static_assert(settled < Deal::redealDelay);
constexpr auto beforeTheDeal = std::chrono::milliseconds(700);

Display *display = nullptr;
int damageEvents = 0;

bool isYellow(unsigned long pixel)
{
    return ((pixel >> 16) & 0xff) > 200 && ((pixel >> 8) & 0xff) > 150 && (pixel & 0xff) < 80;
}

unsigned long pixelAt(int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

bool poll(const std::function<bool()> &condition)
{
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The window's top-left corner on the screen and its height.
void placeOf(Window window, int &left, int &top, int &height)
{
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    height = attributes.height;
}

void click(int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// Clicks, then reads what is drawn until nothing has been for a while, or until the limit;
// returns the time from the click to the last rectangle drawn, or a negative time if nothing
// was.
double clickUntilSettled(int x, int y, Clock::duration limit)
{
    XSync(display, False);
    XEvent event;
    while (XPending(display))
        XNextEvent(display, &event);
    const auto clicked = Clock::now();
    click(x, y);
    auto last = clicked;
    bool drawn = false;
    for (;;) {
        const auto now = Clock::now();
        const auto deadline = std::min(clicked + limit, (drawn ? last : clicked) + settled);
        if (now >= deadline && (drawn || now >= clicked + limit))
            break;
        if (!XPending(display)) {
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
            timeval timeout{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display), &readable);
            select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &timeout);
            continue;
        }
        XNextEvent(display, &event);
        if (event.type == damageEvents + XDamageNotify) {
            last = Clock::now();
            drawn = true;
        }
    }
    return drawn ? Milliseconds(last - clicked).count() : -1;
}

int fail(pid_t child, const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 1;
}

}

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int errors = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(display, &damageEvents, &errors) || !XTestQueryExtension(display, &errors, &errors, &major, &minor)) {
        std::fprintf(stderr, "the X server has no DAMAGE or XTEST extension\n");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    Window menu = 0;
    if (!poll([&] { return (menu = findNamedWindow(display, DefaultRootWindow(display), Titles::game)) != 0; }))
        return fail(child, "no menu window");
    int left = 0, top = 0, height = 0;
    // The yellow frame of the background picture, once the menu is painted.
    if (!poll([&] {
            placeOf(menu, left, top, height);
            return isYellow(pixelAt(left + 33, top + 300));
        }))
        return fail(child, "the menu was never painted");
    // Everything the start drew has settled, and the decoder has started, as a player who
    // reads the menu before pressing its button finds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    // Every rectangle drawn anywhere on the screen, the window manager's frames too.
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    const double open = clickUntilSettled(left + 400, top + 288, std::chrono::seconds(5));
    if (open < 0)
        return fail(child, "nothing was drawn for the training button");
    std::printf("open %.2f\n", open);

    const Window test = findNamedWindow(display, DefaultRootWindow(display), Titles::test);
    if (!test)
        return fail(child, "no test window");
    placeOf(test, left, top, height);
    const int areaTop = top + height - 554;
    if (clickUntilSettled(left + 396, areaTop + 456, std::chrono::seconds(5)) < 0)
        return fail(child, "nothing was drawn for StartTest");
    const double choice = clickUntilSettled(left + 229, areaTop + 249, beforeTheDeal);
    if (choice < 0)
        return fail(child, "nothing was drawn for the card");
    std::printf("click %.2f\n", choice);
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
