// In-process figures, under Qt's offscreen platform: each a median over many rounds, and each
// comparison measured side by side, round after round, in the same run.

#include "barewindow.h"

#include "decoder/picturebytes.h"
#include "midend/testmidend.h"
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "screens/accessibility.h"
#include "screens/cardview.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/scripteddraws.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Odd, so that the median is a real sample: index 100 of 201, with 100 on either side.
constexpr int rounds = 201;

// Only the work passed in is timed, so callers do their preparations outside it. The steady clock
// is not moved by changes to the system time.
double millisecondsFor(const std::function<void()> &work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Takes a copy because nth_element reorders it. There must be at least one sample.
double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Runs the two side by side, alternating which goes first, and prints both medians and the
// median of the per-round ratios.
void compare(const char *what, const std::function<double()> &game, const std::function<double()> &bare)
{
    std::vector<double> gameTimes, bareTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        double g, b;
        if (round % 2) {
            g = game();
            b = bare();
        } else {
            b = bare();
            g = game();
        }
        gameTimes.push_back(g);
        bareTimes.push_back(b);
        // Both times come from the same round, so a slowdown that hits both cancels out: 6 ms
        // against 3 gives 2, and so does 12 against 6. The printed ratio may therefore differ from
        // that of the two medians.
        ratios.push_back(g / b);
    }
    std::printf("%-34s %9.3f ms   bare %9.3f ms   ratio %.2f\n", what, median(gameTimes), median(bareTimes),
                median(ratios));
}

void single(const char *what, const std::function<double()> &work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
        times.push_back(work());
    std::printf("%-34s %9.3f ms\n", what, median(times));
}

// Builds a window, shows it and waits until it has painted for the first time; what the window
// starts as it is built counts, its end does not.
template <typename Window, typename... Arguments>
double buildUntilPainted(const Arguments &...arguments)
{
    // Declared before the window, so it outlives it. It returns false to let every event go on to
    // the window, and once set, painted stays set.
    struct PaintWatch : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } watch;
    // Kept outside the timed lambda, so the window is destroyed only after the time has been
    // taken.
    std::optional<Window> window;
    return millisecondsFor([&] {
        window.emplace(arguments...);
        window->installEventFilter(&watch);
        window->show();
        // The filter sees the paint event before the window does, but processEvents returns only
        // after the window has handled it, so the painting itself is in the figure.
        while (!watch.painted)
            QCoreApplication::processEvents();
    });
}

}

int main(int argc, char *argv[])
{
    // The platform is chosen as the QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::installSubstitutes();
    Accessibility::install();

    compare(
        "menu built until its first paint", [] {
            // Each round gets a new loader. It is built before the clock starts, so its
            // construction is not in the figure, and it outlives the window that uses it.
            PictureLoader pictures(gameExecutable());
            return buildUntilPainted<MenuScreen>(&pictures);
        },
        buildUntilPainted<BareWindow>);

    // Declared before the menu that is given its address, so that it is destroyed after it.
    PictureLoader pictures(gameExecutable());
    MenuScreen menu(&pictures);
    menu.show();
    QTest::mouseClick(findControl<QPushButton>(&menu, "Command1"), Qt::LeftButton);
    TestScreen *screen = menu.testScreen();
    if (!QTest::qWaitForWindowExposed(screen))
        return 1;
    // A failure the screen reports ends the run with status 1, so no figures are printed after it.
    QObject::connect(screen, &TestScreen::failed, [](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::exit(1);
    });
    auto *start = findControl<QPushButton>(screen, "Starttestbutton");
    auto *restart = findControl<QPushButton>(screen, "Restart");
    const auto *joker = findControl<CardView>(screen, "Joker1");
    QTest::mouseClick(start, Qt::LeftButton);

    // The bare side of the next comparison: two labels, with sizes like those in the bare game, in
    // a window that owns them.
    QWidget bareArea;
    bareArea.resize(400, 300);
    auto *bareText = new QLabel(&bareArea);
    bareText->setGeometry(0, 0, 281, 161);
    auto *barePicture = new QLabel(&bareArea);
    barePicture->setGeometry(300, 0, 107, 146);
    bareArea.show();
    if (!QTest::qWaitForWindowExposed(&bareArea))
        return 1;
    const QString missPath = PictureFile::inProgramFolder(PictureFile::miss);
    int count = 0;

    compare(
        "card choice until repainted",
        [&] {
            // Each round uses up one turn, so a finished test is replaced by a new one here,
            // outside the timing.
            if (screen->midend()->record().Turns == TestRecord::turnsPerTest) {
                QTest::mouseClick(restart, Qt::LeftButton);
                QTest::mouseClick(start, Qt::LeftButton);
            }
            // A choice waits for the deal after the one before.
            redealNow(screen);
            // Handles what the deal has left in the queue, so that its repainting is not counted
            // as part of the choice.
            QCoreApplication::processEvents();
            return millisecondsFor([&] {
                clickCard(joker);
                QCoreApplication::processEvents();
            });
        },
        [&] {
            return millisecondsFor([&] {
                // The number makes the text differ in every round; a QLabel given the text it
                // already has does nothing.
                bareText->setText(QStringLiteral("You have made %1 attempts").arg(++count));
                barePicture->setPixmap(QPixmap::fromImage(QImage(missPath)));
                QCoreApplication::processEvents();
            });
        });

    single("one deal", [&] { return millisecondsFor([&] { redealNow(screen); }); });
    const QString faceDownPath = PictureFile::inProgramFolder(PictureFile::faceDown);
    PictureLoader loader(gameExecutable());
    // The first load is made untimed, so that whatever starting up it involves stays out of the
    // figures below.
    if (!loader.load(faceDownPath).error.isEmpty())
        return 1;
    QFile faceDownFile(faceDownPath);
    if (!faceDownFile.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray faceDownBytes = faceDownFile.readAll();
    // The picture as a file whose bytes change at every load, by a comment after its start, so
    // that every load of it is decoded.
    const QTemporaryDir changingFolder;
    const QString changingPath = changingFolder.filePath(QStringLiteral("card.jpg"));
    // The comment goes in behind the two bytes of the start marker. Its length field says 3, two
    // for the field itself and one for the x. The size 5 is given because the zero byte would
    // otherwise end the string.
    const std::array<QByteArray, 2> versions{faceDownBytes,
                                             QByteArray(faceDownBytes).insert(2, QByteArray("\xff\xfe\x00\x03x", 5))};
    int version = 0;
    const auto change = [&] {
        QFile file(changingPath);
        // The first call writes the version with the comment, the next the one without, and so on
        // in turn, so two calls in a row never leave the same bytes. The file is closed, and so
        // fully written, as the lambda ends.
        if (!file.open(QIODevice::WriteOnly) || file.write(versions[std::size_t(++version % 2)]) < 0)
            std::abort();
    };
    compare(
        "one picture load, new bytes",
        [&] {
            // Rewriting the file is left out of the timing; only the load counts.
            change();
            return millisecondsFor([&] { loader.load(changingPath); });
        },
        [&] { return millisecondsFor([&] { QPixmap::fromImage(QImage(changingPath)); }); });
    // Here the file stays as it is and this loader has already loaded it once, so the game's side
    // shows what a repeated load costs, while the bare side reads and decodes it every time.
    compare(
        "one picture load, same bytes",
        [&] { return millisecondsFor([&] { loader.load(faceDownPath); }); },
        [&] { return millisecondsFor([&] { QPixmap::fromImage(QImage(faceDownPath)); }); });
    // Works on bytes already in memory, so no file reading is included. A refusal would stop the
    // run, as the figure is meant for a picture that passes.
    single("its checks before decoding", [&] {
        return millisecondsFor([&] {
            const PictureBytes::Kind kind = PictureBytes::identify(faceDownBytes);
            if (PictureBytes::checkStructure(kind.format, faceDownBytes).refuses())
                std::abort();
        });
    });
    return 0;
}
