// Looks at the screen and acts on it as any other X client can, waiting for what it checks
// rather than for a time: it wakes on every change the X server reports through the DAMAGE
// extension, and reads the pixels then.
//
// Usage: screenprobe WINDOW STEP...
//        screenprobe classify R G B
//   The second form needs no display: it prints the class of a colour read elsewhere (a
//   compositor's screenshot), so that every script tells colours apart the same way.
//   WINDOW is the game's window: points are given in its pixels, and read from the screen as a
//   player sees them, whatever lies above the window; with SCREENPROBE_LOOK=window in the
//   environment, from the window's own pixels, as the game drew them, for a compositing window
//   manager that at times leaves a window's last picture on the screen.
// Steps, run in order; each prints one line where it reports something:
//   look POINT...              the colour class of each point now
//   await SECONDS [or-hidden] POINT=CLASSES...
//                              waits until every point shows one of its classes ("beige/blue",
//                              "!dark" for any but dark), or with or-hidden until the window is
//                              hidden; prints the classes seen ("hidden"), where it runs out too
//   click X Y                  a click of the first button, through XTEST
//   key KEYSYM                 a press and release of a key, through XTEST
//   idle                       waits until the game has handled all it was sent and painted
//                              what that asked for (see settle())
//   shot FILE                  the screen as it is, as a PPM file
//   flood click|key POINT|KEYSYM SECONDS TEXTS POINT...
//                              presses every 5 ms, from a choice whose card shows, until the
//                              texts have changed (a press was taken) and a card of the row of
//                              points shows its face; prints "before N" (presses after which
//                              the chosen card still showed) and the classes then seen
//   deal X Y FACE ROW          one turn of the damage watch: clicks X Y, waits for FACE to show
//                              a face, then prints the rectangles the deal repainted, in the
//                              order reported, and a digest of ROW's pixels after the deal;
//                              "missed" where the deal came before the choice was seen settled
// POINT is "X,Y"; ROW and TEXTS are "X,Y,WIDTH,HEIGHT". Classes: light, yellow, beige, blue, dark, other.
// Exit status 1 where a wait runs out, with what was seen on standard error.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/select.h>

namespace {

using Clock = std::chrono::steady_clock;

// A poll beside the damage, for changes the server reports in no damage (a window moved).
constexpr auto pollEvery = std::chrono::milliseconds(100);
constexpr auto pressEvery = std::chrono::milliseconds(5);
constexpr auto pressAfterDealEvery = std::chrono::milliseconds(50);
// How long a settle waits for one round trip through the game.
constexpr auto settleLimit = std::chrono::seconds(30);

struct Point
{
    int x = 0;
    int y = 0;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

[[noreturn]] void usage(const char *why, const std::string &what = {})
{
    std::fprintf(stderr, "screenprobe: %s%s\n", why, what.c_str());
    std::exit(2);
}

std::vector<int> numbers(const std::string &text, std::size_t count)
{
    std::vector<int> values;
    std::size_t at = 0;
    while (at <= text.size() && values.size() < count) {
        const std::size_t comma = text.find(',', at);
        const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char *end = nullptr;
        const long value = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0')
            usage("not a number list: ", text);
        values.push_back(static_cast<int>(value));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    if (values.size() != count)
        usage(count == 1 ? "expected a number: " : count == 2 ? "expected two numbers: " : "expected four numbers: ", text);
    return values;
}

Point point(const std::string &text)
{
    const auto values = numbers(text, 2);
    return {values[0], values[1]};
}

// The classes by which the scripts name what a player sees.
std::string classify(unsigned r, unsigned g, unsigned b)
{
    if (r > 200 && g > 200 && b > 200)
        return "light";
    if (r > 200 && g > 200 && b < 100)
        return "yellow";
    if (r > 180 && g > 170 && b > 150)
        return "beige";
    if (b > 70 && r < 70)
        return "blue";
    if (r < 40 && g < 40 && b < 40)
        return "dark";
    std::ostringstream other;
    other << "other(" << r << ',' << g << ',' << b << ')';
    return other.str();
}

std::string classify(unsigned long pixel)
{
    return classify((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

unsigned channel(const char *text)
{
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value > 255)
        usage("not a colour channel from 0 to 255: ", text);
    return static_cast<unsigned>(value);
}

// A window that is gone or off the screen makes a request fail; the probe reads on, and says
// what it could not see.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

class Probe
{
public:
    explicit Probe(Window window)
        : m_display(XOpenDisplay(nullptr))
        , m_window(window)
        , m_looksAtWindow(std::getenv("SCREENPROBE_LOOK") && std::string(std::getenv("SCREENPROBE_LOOK")) == "window")
    {
        if (!m_display) {
            std::fprintf(stderr, "screenprobe: cannot open the display\n");
            std::exit(1);
        }
        m_root = DefaultRootWindow(m_display);
        XSetErrorHandler(ignoreErrors);
        int errors = 0, major = 0, minor = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvents, &errors)
            || !XTestQueryExtension(m_display, &errors, &errors, &major, &minor)) {
            std::fprintf(stderr, "screenprobe: the X server has no DAMAGE or XTEST extension\n");
            std::exit(1);
        }
        m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        // The screen's damage wakes every wait; the window's own is what a deal is told by.
        XDamageCreate(m_display, m_root, XDamageReportNonEmpty);
        XDamageCreate(m_display, m_window, XDamageReportRawRectangles);
        // A ping's answer is sent to the root, by Qt for the clients that watch its structure
        // and by Wine for those that watch its children's.
        XSelectInput(m_display, m_root, StructureNotifyMask | SubstructureNotifyMask);
        XSync(m_display, False);
    }

    ~Probe() { XCloseDisplay(m_display); }

    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    bool viewable()
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable;
    }

    std::string look(Point at)
    {
        int x = 0, y = 0;
        Window child;
        XImage *image = nullptr;
        if (m_looksAtWindow) {
            image = XGetImage(m_display, m_window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        } else {
            XTranslateCoordinates(m_display, m_window, m_root, at.x, at.y, &x, &y, &child);
            image = XGetImage(m_display, m_root, x, y, 1, 1, AllPlanes, ZPixmap);
        }
        if (!image)
            return "outside";
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return classify(pixel);
    }

    std::string lookAll(const std::vector<Point> &points)
    {
        std::string seen;
        for (const Point &at : points) {
            if (!seen.empty())
                seen += ' ';
            seen += look(at);
        }
        return seen;
    }

    // Handles what has come in; where nothing has, waits for something until the deadline
    // first. What came in already may be what the caller waits for, as a game that answers
    // before the probe asks the server again does, so it is never waited past.
    void pump(Clock::time_point until)
    {
        const auto left = until - Clock::now();
        if (!XPending(m_display) && left > Clock::duration::zero()) {
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            timeval timeout{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(m_display), &readable);
            select(ConnectionNumber(m_display) + 1, &readable, nullptr, nullptr, &timeout);
        }
        handlePending();
    }

    void click(Point at)
    {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_display, m_window, m_root, at.x, at.y, &x, &y, &child);
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }

    void key(KeyCode code)
    {
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

    KeyCode keycode(const std::string &name)
    {
        const KeySym symbol = XStringToKeysym(name.c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
        if (code == 0)
            usage("no key ", name);
        return code;
    }

    // Until each round trip through the game's event handling has come back, as a window
    // manager's ping does: what the game was sent before has been handled then. A repaint
    // that the handling asked for runs in a later turn of its event loop than the handling,
    // and a turn may handle the pings before it, so a few round trips in a row let every
    // repaint asked for reach the server before the last answer.
    bool settle()
    {
        for (int round = 0; round < 5; ++round) {
            const long stamp = ++m_pingsSent;
            XEvent ping{};
            ping.xclient.type = ClientMessage;
            ping.xclient.window = m_window;
            ping.xclient.message_type = m_protocols;
            ping.xclient.format = 32;
            ping.xclient.data.l[0] = static_cast<long>(m_ping);
            ping.xclient.data.l[1] = stamp;
            ping.xclient.data.l[2] = static_cast<long>(m_window);
            XSendEvent(m_display, m_window, False, NoEventMask, &ping);
            XFlush(m_display);
            const auto until = Clock::now() + settleLimit;
            while (m_pingsAnswered < stamp && Clock::now() < until)
                pump(until);
            if (m_pingsAnswered < stamp)
                return false;
        }
        return true;
    }

    void record(bool on)
    {
        handlePending();
        m_recording = on;
        if (on)
            m_recorded.clear();
    }

    const std::vector<Rect> &recorded() const { return m_recorded; }

    // FNV-1a over the pixels of a rectangle of the window, as 24-bit colours.
    std::uint64_t digest(const Rect &rect)
    {
        XImage *image = XGetImage(m_display, m_window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        std::uint64_t hash = 1469598103934665603ull;
        for (int row = 0; row < rect.height; ++row) {
            for (int column = 0; column < rect.width; ++column) {
                hash ^= XGetPixel(image, column, row) & 0xffffff;
                hash *= 1099511628211ull;
            }
        }
        XDestroyImage(image);
        return hash;
    }

    bool shot(const std::string &file)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, m_root, &attributes);
        XImage *image = XGetImage(m_display, m_root, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        std::FILE *out = std::fopen(file.c_str(), "wb");
        bool written = out != nullptr;
        if (out) {
            std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
            for (int row = 0; row < attributes.height; ++row) {
                for (int column = 0; column < attributes.width; ++column) {
                    const unsigned long pixel = XGetPixel(image, column, row);
                    const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                                  static_cast<unsigned char>(pixel >> 8),
                                                  static_cast<unsigned char>(pixel)};
                    written = std::fwrite(rgb, 1, 3, out) == 3 && written;
                }
            }
            written = std::fclose(out) == 0 && written;
        }
        XDestroyImage(image);
        return written;
    }

private:
    void handlePending()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == m_damageEvents + XDamageNotify) {
                const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
                if (damage.drawable == m_window && m_recording)
                    m_recorded.push_back({damage.area.x, damage.area.y, damage.area.width, damage.area.height});
                else if (damage.drawable == m_root)
                    XDamageSubtract(m_display, damage.damage, None, None);
            } else if (event.type == ClientMessage && event.xclient.window == m_root
                       && static_cast<Atom>(event.xclient.data.l[0]) == m_ping
                       && static_cast<Window>(event.xclient.data.l[2]) == m_window) {
                m_pingsAnswered = std::max(m_pingsAnswered, event.xclient.data.l[1]);
            }
        }
    }

    Display *m_display;
    Window m_window;
    Window m_root = 0;
    bool m_looksAtWindow = false;
    int m_damageEvents = 0;
    Atom m_ping = 0;
    Atom m_protocols = 0;
    long m_pingsSent = 0;
    long m_pingsAnswered = 0;
    bool m_recording = false;
    std::vector<Rect> m_recorded;
};

struct Expectation
{
    Point at;
    std::vector<std::string> classes;
};

Expectation expectation(const std::string &text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        usage("expected POINT=CLASSES: ", text);
    Expectation expected{point(text.substr(0, equals)), {}};
    std::size_t at = equals + 1;
    while (at <= text.size()) {
        const std::size_t slash = text.find('/', at);
        expected.classes.push_back(text.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    return expected;
}

// A class "!NAME" is any class but that one.
bool shows(const std::string &seen, const std::vector<std::string> &classes)
{
    for (const std::string &wanted : classes) {
        if (wanted.size() > 1 && wanted[0] == '!' ? seen != wanted.substr(1) : seen == wanted)
            return true;
    }
    return false;
}

// Waits until every point shows one of its classes, or where told so until the window is
// hidden; what each showed last, or "hidden".
bool await(Probe &probe, const std::vector<Expectation> &expected, Clock::duration limit, std::string &seen,
           bool orHidden = false)
{
    const auto until = Clock::now() + limit;
    for (;;) {
        if (orHidden && !probe.viewable()) {
            seen = "hidden";
            return true;
        }
        seen.clear();
        bool all = true;
        for (const Expectation &each : expected) {
            const std::string looks = probe.look(each.at);
            all = all && shows(looks, each.classes);
            if (!seen.empty())
                seen += ' ';
            seen += looks;
        }
        if (all)
            return true;
        if (Clock::now() >= until)
            return false;
        probe.pump(std::min(until, Clock::now() + pollEvery));
    }
}

Clock::duration seconds(const std::string &text)
{
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || value <= 0)
        usage("not a number of seconds: ", text);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

const std::vector<std::string> faces{"beige", "blue"};

std::string describe(const std::vector<Rect> &rects)
{
    std::ostringstream text;
    for (const Rect &rect : rects)
        text << ' ' << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height;
    return text.str();
}

}

int main(int argc, char *argv[])
{
    if (argc == 5 && std::string(argv[1]) == "classify") {
        std::printf("%s\n", classify(channel(argv[2]), channel(argv[3]), channel(argv[4])).c_str());
        return 0;
    }
    if (argc < 3)
        usage("usage: screenprobe WINDOW STEP... | screenprobe classify R G B");
    Probe probe(static_cast<Window>(std::strtoul(argv[1], nullptr, 0)));
    std::vector<std::string> args(argv + 2, argv + argc);
    std::size_t next = 0;
    auto take = [&]() -> const std::string & {
        if (next >= args.size())
            usage("a step lacks its arguments");
        return args[next++];
    };
    auto more = [&] { return next < args.size() && args[next].find(',') != std::string::npos; };

    while (next < args.size()) {
        const std::string step = take();
        if (step == "look") {
            std::vector<Point> points;
            while (more())
                points.push_back(point(take()));
            std::printf("%s\n", probe.lookAll(points).c_str());
        } else if (step == "await") {
            const auto limit = seconds(take());
            const bool orHidden = next < args.size() && args[next] == "or-hidden";
            if (orHidden)
                ++next;
            std::vector<Expectation> expected;
            while (more())
                expected.push_back(expectation(take()));
            std::string seen;
            const bool met = await(probe, expected, limit, seen, orHidden);
            std::printf("%s\n", seen.c_str());
            if (!met)
                return 1;
        } else if (step == "click") {
            const int x = numbers(take(), 1)[0];
            probe.click({x, numbers(take(), 1)[0]});
        } else if (step == "key") {
            probe.key(probe.keycode(take()));
        } else if (step == "idle") {
            if (!probe.settle()) {
                std::fprintf(stderr, "screenprobe: the game did not answer\n");
                return 1;
            }
        } else if (step == "shot") {
            const std::string file = take();
            if (!probe.shot(file)) {
                std::fprintf(stderr, "screenprobe: cannot write %s\n", file.c_str());
                return 1;
            }
        } else if (step == "flood") {
            const std::string how = take();
            if (how != "click" && how != "key")
                usage("flood click or key, not ", how);
            const std::string target = take();
            const Point clickAt = how == "click" ? point(target) : Point{};
            const KeyCode code = how == "key" ? probe.keycode(target) : 0;
            const auto until = Clock::now() + seconds(take());
            const auto textValues = numbers(take(), 4);
            const Rect texts{textValues[0], textValues[1], textValues[2], textValues[3]};
            std::vector<Point> row;
            while (more())
                row.push_back(point(take()));
            // The texts change with every choice taken and with nothing else: until they do,
            // a press that still finds a card showing its face came before the deal was over.
            if (!probe.settle()) {
                std::fprintf(stderr, "screenprobe: the game did not answer\n");
                return 1;
            }
            const std::uint64_t chosen = probe.digest(texts);
            int before = 0;
            bool dealt = false;
            std::string seen;
            for (;;) {
                // Once the deal is seen over, presses come more slowly: a game that handles
                // them more slowly than they come would otherwise fall ever further behind.
                const auto pace = dealt ? pressAfterDealEvery : pressEvery;
                if (how == "click")
                    probe.click(clickAt);
                else
                    probe.key(code);
                const auto pressed = Clock::now();
                do {
                    seen = probe.lookAll(row);
                    const bool showsFace = seen.find("beige") != std::string::npos || seen.find("blue") != std::string::npos;
                    const bool taken = probe.digest(texts) != chosen;
                    if (taken && showsFace) {
                        std::printf("before %d %s\n", before, seen.c_str());
                        std::fflush(stdout);
                        return 0;
                    }
                    if (taken || !showsFace)
                        dealt = true;
                    if (Clock::now() >= until) {
                        std::fprintf(stderr, "screenprobe: after %d presses before the deal, still %s\n", before,
                                     seen.c_str());
                        return 1;
                    }
                    probe.pump(std::min(pressed + pace, until));
                } while (Clock::now() < pressed + pace);
                if (!dealt)
                    ++before;
            }
        } else if (step == "deal") {
            const int x = numbers(take(), 1)[0];
            const Point clickAt{x, numbers(take(), 1)[0]};
            const Point face = point(take());
            const auto rect = numbers(take(), 4);
            const Rect row{rect[0], rect[1], rect[2], rect[3]};
            // Each slot's probe lies where the face point lies in its own slot.
            const int slotWidth = 160;
            const int slot = (face.x - row.x) / slotWidth;
            std::vector<Expectation> faceDown;
            for (int each = 0; each < 3; ++each)
                faceDown.push_back({{face.x + (each - slot) * slotWidth, face.y}, {"dark"}});
            const auto limit = std::chrono::seconds(60);
            std::string seen;
            probe.click(clickAt);
            if (!await(probe, {{face, faces}}, limit, seen)) {
                std::fprintf(stderr, "screenprobe: the chosen card shows %s\n", seen.c_str());
                return 1;
            }
            // All the choice asked for is painted before the watch begins; a deal that came
            // meanwhile cannot be told from it, so the turn is missed.
            const bool settled = probe.settle();
            probe.record(true);
            const bool stillShown = settled && shows(probe.look(face), faces);
            if (!await(probe, faceDown, limit, seen)) {
                std::fprintf(stderr, "screenprobe: after the deal the row shows %s\n", seen.c_str());
                return 1;
            }
            if (!probe.settle()) {
                std::fprintf(stderr, "screenprobe: the game did not answer\n");
                return 1;
            }
            probe.record(false);
            if (!stillShown)
                std::printf("missed\n");
            else
                std::printf("deal%s pixels %016llx\n", describe(probe.recorded()).c_str(),
                            static_cast<unsigned long long>(probe.digest(row)));
        } else {
            usage("no step ", step);
        }
        std::fflush(stdout);
    }
    return 0;
}
