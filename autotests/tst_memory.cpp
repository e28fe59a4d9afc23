#include "pictures/pictureloader.h"
#include "rules/deal.h"
#include "screens/cardview.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/residentsize.h"
#include "testsupport/scripteddraws.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <random>

namespace {

// Under Wine a turn takes many times as long; a quarter of the turns, held to limits in
// proportion, shows the same.
#ifdef Q_OS_WIN
constexpr int turns = 2500;
#else
constexpr int turns = 10000;
#endif
constexpr int warmUpTurns = 100;
// The toolkit's own caches settle within the first few thousand turns, some 200 KiB in all,
// and the allocator's slack moves the size by a page or two. A leak of 100 bytes a turn would
// add 50 bytes a turn over the second half, past its limit; one picture a turn would add
// 60 KiB a turn.
constexpr long growthLimitKiB = 1024L * turns / 10000;
constexpr long secondHalfLimitKiB = 512L * turns / 10000;

}

// Many turns in one process, each turning a card and dealing again, must not make the game
// grow: the pictures each load replaces are released.
class TestMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void staysTheSameSizeOverManyTurns();

private:
    void startTest();

    // One for the run, as the program has.
    PictureLoader m_pictures{gameExecutable()};
    std::unique_ptr<MenuScreen> m_menu;
    TestScreen *m_screen = nullptr;
};

void TestMemory::initTestCase()
{
    if (residentKiB() < 0)
        QSKIP("the system does not tell the resident size");
    Fonts::installSubstitutes();
    m_menu = std::make_unique<MenuScreen>(&m_pictures);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
}

void TestMemory::startTest()
{
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    m_screen = openTestScreen(m_menu.get());
    QVERIFY(m_screen->isActiveWindow());
    QTest::mouseClick(findControl<QPushButton>(m_screen, "Starttestbutton"), Qt::LeftButton);
}

void TestMemory::staysTheSameSizeOverManyTurns()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 2);
    long afterWarmUp = 0;
    long halfway = 0;
    for (int turn = 0; turn < turns; ++turn) {
        if (!m_screen || !m_screen->isVisible())
            startTest();
        clickCard(findControl<CardView>(m_screen, Deal::cardNames[std::size_t(pick(random))]));
        redealNow(m_screen);
        QCoreApplication::processEvents();
        if (turn + 1 == warmUpTurns)
            afterWarmUp = residentKiB();
        if (turn + 1 == turns / 2)
            halfway = residentKiB();
    }
    const long atEnd = residentKiB();
    qInfo("resident size: %ld KiB after %d turns, %ld KiB after %d, %ld KiB after %d", afterWarmUp, warmUpTurns,
          halfway, turns / 2, atEnd, turns);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back in quarantine, so the size says nothing here;
    // LeakSanitizer checks what is left when the process ends.
    return;
#endif
    QVERIFY2(atEnd - afterWarmUp < growthLimitKiB,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(atEnd - afterWarmUp)));
    QVERIFY2(atEnd - halfway < secondHalfLimitKiB,
             qPrintable(QStringLiteral("grew by %1 KiB in the second half").arg(atEnd - halfway)));
}

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
