#include "screens/card.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/residentsize.h"
#include "testsupport/scripteddraws.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <random>

namespace {

constexpr int turns = 10000;
constexpr int warmUpTurns = 100;

}

// Many turns in one process, each turning a card and dealing again, must not make the game
// grow: the pictures each load replaces are released.
class TestMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void staysTheSameSizeOverTenThousandTurns();

private:
    void startTest();

    std::unique_ptr<MenuScreen> m_menu;
    TestScreen *m_screen = nullptr;
};

void TestMemory::initTestCase()
{
    if (residentKiB() < 0)
        QSKIP("the system does not tell the resident size");
    Fonts::installSubstitutes();
    m_menu = std::make_unique<MenuScreen>();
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

void TestMemory::staysTheSameSizeOverTenThousandTurns()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 2);
    const char *cards[] = {"Queen", "Joker1", "Joker2"};
    long afterWarmUp = 0;
    long halfway = 0;
    for (int turn = 0; turn < turns; ++turn) {
        if (!m_screen || !m_screen->isVisible())
            startTest();
        clickCard(findControl<Card>(m_screen, cards[pick(random)]));
        tick(m_screen);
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
    // The toolkit's own caches settle within the first few thousand turns, some 200 KiB in all,
    // and the allocator's slack moves the size by a page or two. A leak of 100 bytes a turn
    // would add 500 KiB over the second half; one picture a turn would add 60 KiB a turn.
    QVERIFY2(atEnd - afterWarmUp < 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(atEnd - afterWarmUp)));
    QVERIFY2(atEnd - halfway < 512, qPrintable(QStringLiteral("grew by %1 KiB in the second half").arg(atEnd - halfway)));
}

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
