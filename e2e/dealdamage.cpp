// Watches a window as any other X client can: it clicks one point of the window again and
// again, waiting for each deal, and prints for every turn the rectangles the X server reported
// damaged by the deal (through the DAMAGE extension), in the order reported, and a digest of
// the pixels of a rectangle of the window once the deal is over.
// Usage: dealdamage WINDOW TURNS X Y ROW_X ROW_Y ROW_WIDTH ROW_HEIGHT
//   X Y: the point clicked, ROW_*: the rectangle digested, all in pixels of the window.
// Each turn prints: "deal <x,y wxh> <x,y wxh> ... pixels <digest>".

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/select.h>

namespace {

using Clock = std::chrono::steady_clock;

// A choice repaints at once; its deal follows 750 ms later.
constexpr auto dealAfter = std::chrono::milliseconds(500);
constexpr auto turnLasts = std::chrono::milliseconds(1400);

struct Session
{
    Display *display;
    Window window;
    int damageEvents;
};

// Waits for the next event until the deadline; false once it has passed.
bool nextEvent(Display *display, XEvent &event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval timeout{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &timeout);
    }
    XNextEvent(display, &event);
    return true;
}

void click(const Session &session, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(session.display, session.window, DefaultRootWindow(session.display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(session.display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(session.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(session.display, 1, False, CurrentTime);
    XFlush(session.display);
}

// FNV-1a over the pixels, as 24-bit colours.
std::uint64_t digest(const Session &session, int x, int y, int width, int height)
{
    XImage *image = XGetImage(session.display, session.window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::uint64_t hash = 1469598103934665603ull;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            hash ^= XGetPixel(image, column, row) & 0xffffff;
            hash *= 1099511628211ull;
        }
    }
    XDestroyImage(image);
    return hash;
}

}

int main(int argc, char *argv[])
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s WINDOW TURNS X Y ROW_X ROW_Y ROW_WIDTH ROW_HEIGHT\n", argv[0]);
        return 2;
    }
    Session session{XOpenDisplay(nullptr), static_cast<Window>(std::strtoul(argv[1], nullptr, 0)), 0};
    if (!session.display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const int turns = std::atoi(argv[2]);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const int rowX = std::atoi(argv[5]), rowY = std::atoi(argv[6]);
    const int rowWidth = std::atoi(argv[7]), rowHeight = std::atoi(argv[8]);

    int errors = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(session.display, &session.damageEvents, &errors) ||
        !XTestQueryExtension(session.display, &errors, &errors, &major, &minor)) {
        std::fprintf(stderr, "the X server has no DAMAGE or XTEST extension\n");
        return 1;
    }
    XDamageCreate(session.display, session.window, XDamageReportRawRectangles);
    XSync(session.display, False);
    // Whatever was drawn before the first turn is not the first deal's.
    XEvent event;
    while (nextEvent(session.display, event, Clock::now() + std::chrono::milliseconds(300))) {
    }

    for (int turn = 0; turn < turns; ++turn) {
        const auto clicked = Clock::now();
        click(session, x, y);
        std::string deal;
        while (nextEvent(session.display, event, clicked + turnLasts)) {
            if (event.type != session.damageEvents + XDamageNotify || Clock::now() - clicked < dealAfter)
                continue;
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            deal += " " + std::to_string(damage.area.x) + "," + std::to_string(damage.area.y) + " " +
                    std::to_string(damage.area.width) + "x" + std::to_string(damage.area.height);
        }
        std::printf("deal%s pixels %016llx\n", deal.c_str(),
                    static_cast<unsigned long long>(digest(session, rowX, rowY, rowWidth, rowHeight)));
        std::fflush(stdout);
    }
    XCloseDisplay(session.display);
    return 0;
}
