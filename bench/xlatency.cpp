// Plays the opening of a test on a program, as a player does, through the X server, and reports
// how long each step takes to reach the screen: from the press of the training button until the
// test window is fully painted, then for each click on the card in slot 1 until the turned card
// is on screen and until the dealt row is. It clicks with the XTEST extension and reads the
// screen's pixels; it works the same on the game and on a bare program of the same layout.
// Usage: xlatency CLICKS PROGRAM [ARGUMENTS...]
// Prints "open MS", then a line "turn MS_TO_TURNED MS_TO_DEALT" for each click.

#include "namedwindow.h"
#include "screens/titles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Rgb
{
    unsigned red, green, blue;
};

Display *display = nullptr;

Rgb colourAt(int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {0, 0, 0};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {static_cast<unsigned>((pixel >> 16) & 0xff), static_cast<unsigned>((pixel >> 8) & 0xff),
            static_cast<unsigned>(pixel & 0xff)};
}

bool isYellow(Rgb c) { return c.red > 200 && c.green > 150 && c.blue < 80; }
bool isLight(Rgb c) { return c.red > 190 && c.green > 190 && c.blue > 190; }
bool isDark(Rgb c) { return c.red < 40 && c.green < 40 && c.blue < 40; }

// Whether any pixel of the rectangle passes the test, in one request.
bool anyIn(int x, int y, int width, int height, bool (*test)(Rgb))
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool found = false;
    for (int row = 0; row < height && !found; ++row) {
        for (int column = 0; column < width && !found; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            found = test({static_cast<unsigned>((pixel >> 16) & 0xff), static_cast<unsigned>((pixel >> 8) & 0xff),
                          static_cast<unsigned>(pixel & 0xff)});
        }
    }
    XDestroyImage(image);
    return found;
}

// Milliseconds from the start until the condition holds, polling as fast as the server answers;
// negative if it never does within ten seconds.
double waitFor(Clock::time_point start, const std::function<bool()> &condition)
{
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (condition())
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    return -1;
}

struct Inner
{
    int left = 0, top = 0, height = 0;
};

Inner innerOf(Window window)
{
    Inner inner;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &inner.left, &inner.top, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    inner.height = attributes.height;
    return inner;
}

void click(int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLICKS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int clicks = std::atoi(argv[1]);
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    Window menu = 0;
    if (waitFor(Clock::now(), [&] { return (menu = findNamedWindow(display, DefaultRootWindow(display), Titles::game)) != 0; }) < 0)
        return fail(child, "no menu window");
    // The yellow frame of the background picture, wherever the window manager puts the window.
    if (waitFor(Clock::now(), [&] { return isYellow(colourAt(innerOf(menu).left + 33, innerOf(menu).top + 300)); }) < 0)
        return fail(child, "the menu was never painted");
    pause(400);
    const Inner menuArea = innerOf(menu);

    // The test window covers the menu exactly; it is painted once its menu bar, the last line of
    // its instructions and its button are.
    const int left = menuArea.left, top = menuArea.top;
    const auto opened = Clock::now();
    click(left + 400, top + 288);
    const double open = waitFor(opened, [&] {
        return anyIn(left, top, 200, 15, isLight) && anyIn(left + 104, top + 415, 200, 55, isYellow) &&
               anyIn(left + 335, top + 462, 120, 22, isLight);
    });
    if (open < 0) {
        const Window seen = findNamedWindow(display, DefaultRootWindow(display), Titles::test);
        const Inner at = seen ? innerOf(seen) : Inner{};
        std::fprintf(stderr, "expected at %d,%d; the test window is at %d,%d\n", left, top, at.left, at.top);
        std::fprintf(stderr, "menu bar %d, instructions %d, button %d, test window %lx\n",
                     anyIn(left, top, 200, 15, isLight), anyIn(left + 104, top + 415, 200, 55, isYellow),
                     anyIn(left + 335, top + 462, 120, 22, isLight), findNamedWindow(display, DefaultRootWindow(display), Titles::test));
        return fail(child, "the test window was never painted");
    }
    std::printf("open %.2f\n", open);
    pause(300);

    const Window test = findNamedWindow(display, DefaultRootWindow(display), Titles::test);
    if (!test)
        return fail(child, "no test window");
    const Inner testArea = innerOf(test);
    const int menubar = testArea.height - 554;
    const int areaLeft = testArea.left, areaTop = testArea.top + menubar;
    click(areaLeft + 396, areaTop + 456);
    if (waitFor(Clock::now(), [&] { return isLight(colourAt(areaLeft + 177, areaTop + 250)); }) < 0)
        return fail(child, "StartTest did not uncover the cards");
    pause(300);

    // A pixel of slot 1 that is dark on the card's back and light or coloured on either face.
    const int probeX = areaLeft + 176 + 12, probeY = areaTop + 190;
    for (int turn = 0; turn < clicks; ++turn) {
        const auto clicked = Clock::now();
        click(areaLeft + 229, areaTop + 249);
        const double turned = waitFor(clicked, [&] { return !isDark(colourAt(probeX, probeY)); });
        const double dealt = waitFor(clicked, [&] { return isDark(colourAt(probeX, probeY)); });
        if (turned < 0 || dealt < 0)
            return fail(child, "a choice or its deal never reached the screen");
        std::printf("turn %.2f %.2f\n", turned, dealt);
        pause(150);
    }
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
