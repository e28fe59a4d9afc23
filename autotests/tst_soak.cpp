#include "midend/testmidend.h"
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "rules/deal.h"
#include "rules/ratingtexts.h"
#include "rules/slotdraws.h"
#include "screens/cardview.h"
#include "screens/cardtable.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/gameexecutable.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <random>

namespace {

constexpr int steps = 20000;

// Real random deals; at some draws it also queues a click, which the deal's yield then handles.
class YieldingDraws final : public SlotDraws
{
public:
    void reseed() override
    {
        ++dealt;
        dealing = true;
        m_draws.reseed();
    }

    float next() override
    {
        if (onDraw)
            onDraw();
        return m_draws.next();
    }

    int dealt = 0;
    // From the first draw of a deal until its cards are dealt or placed.
    bool dealing = false;
    std::function<void()> onDraw;

private:
    ClockSeededDraws m_draws;
};

}

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsItsStateWholeUnderRandomEvents();

private:
    void clickAt(const QPoint &point);
    void activate(QWidget *window);
    // Returns whether the event was a click outside a deal.
    bool randomEvent();
    void checkState(int step);
    int faceUpCards() const;

    std::mt19937 m_random;
    // One for the run, as the program has.
    PictureLoader m_pictures{gameExecutable()};
    std::unique_ptr<MenuScreen> m_menu;
    TestScreen *m_screen = nullptr;
    YieldingDraws *m_draws = nullptr;
    std::vector<QPoint> m_targets;
    QList<QImage> m_faces;
    int m_clicksDuringDeals = 0;
    int m_choicesDuringDeals = 0;
    int m_finals = 0;
    int m_handOvers = 0;
};

void TestSoak::initTestCase()
{
    Fonts::installSubstitutes();
    // SOAK_SEED=n replays the run that printed that seed.
    bool given = false;
    const unsigned seed = qEnvironmentVariable("SOAK_SEED").toUInt(&given);
    const unsigned used = given ? seed : std::random_device{}();
    qInfo("seed %u (replay with SOAK_SEED=%u)", used, used);
    m_random.seed(used);

    m_menu = std::make_unique<MenuScreen>(&m_pictures);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    m_screen = openTestScreen(m_menu.get());
    QVERIFY(m_screen->isActiveWindow());
    auto draws = std::make_unique<YieldingDraws>();
    m_draws = draws.get();
    m_screen->midend()->setSlotDraws(std::move(draws));

    for (int slot = 1; slot <= Deal::slotCount; ++slot)
        m_targets.push_back(CardTable::slotCorner(slot) + QPoint(53, 73));
    for (QLatin1String face : {PictureFile::find, PictureFile::miss})
        m_faces << QImage(PictureFile::inProgramFolder(face));
    for (const char *button : {"Starttestbutton", "Restart", "Exitprog"})
        m_targets.push_back(findControl<QWidget>(m_screen, button)->geometry().center());
}

void TestSoak::activate(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window did not become active");
}

// A click on whatever lies at that point of the test screen, as the window system would
// deliver it: nothing while the window is hidden, and the window activated first.
void TestSoak::clickAt(const QPoint &point)
{
    if (!m_screen->isVisible())
        return;
    if (QApplication::activeWindow() != m_screen)
        activate(m_screen);
    QWidget *area = m_screen->centralWidget();
    if (QWidget *target = area->childAt(point))
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(area, point));
}

bool TestSoak::randomEvent()
{
    // Switching windows starts the test again, so it is rare enough for tests to reach their
    // end; a choice waits for its deal, so ticks are frequent.
    std::discrete_distribution<int> kind({1, 1, 100, 298});
    std::uniform_int_distribution<std::size_t> target(0, m_targets.size() - 1);
    switch (kind(m_random)) {
    case 0:
        activate(m_menu.get());
        return false;
    case 1:
        // A player reaches the menu's button only through the menu screen, which activates it.
        activate(m_menu.get());
        openTestScreen(m_menu.get());
        return false;
    case 2:
        if (findControl<QTimer>(m_screen, "Timer1")->isActive())
            redealNow(m_screen);
        return false;
    default:
        clickAt(m_targets[target(m_random)]);
        return true;
    }
}

int TestSoak::faceUpCards() const
{
    int faceUp = 0;
    for (const char *name : Deal::cardNames)
        faceUp += m_faces.contains(findControl<CardView>(m_screen, name)->picture().toImage()) ? 1 : 0;
    return faceUp;
}

void TestSoak::checkState(int step)
{
    const QString where = QStringLiteral("step %1: ").arg(step);
    const TestRecord &record = m_screen->midend()->record();
    QVERIFY2(record.Attempts == record.Turns, qPrintable(where + "Attempts and Turns differ"));
    QVERIFY2(record.Finds >= 0 && record.Finds <= record.Attempts, qPrintable(where + "Finds out of range"));
    QVERIFY2(faceUpCards() <= 1, qPrintable(where + "more than one card shows its face"));

    if (m_draws->dealt > 0) {
        QList<int> taken;
        for (const char *name : Deal::cardNames) {
            auto *card = findControl<CardView>(m_screen, name);
            const int slot = card->slot();
            taken << slot;
            QVERIFY2(slot >= 1 && slot <= 3, qPrintable(where + name + " in slot " + QString::number(slot)));
            QVERIFY2(card->pos() == CardTable::slotCorner(slot),
                     qPrintable(where + name + " is not on its slot"));
            QVERIFY2(findControl<CardTable>(m_screen, "cardTable")->cardInSlot(slot) == card,
                     qPrintable(where + name + " is not the card of its slot"));
        }
        std::sort(taken.begin(), taken.end());
        QVERIFY2(taken == QList<int>({1, 2, 3}), qPrintable(where + "two cards in one slot"));
    }

    auto shown = [this](const char *name) { return findControl<QWidget>(m_screen, name)->isVisible(); };
    if (!m_screen->isVisible()) {
        QVERIFY2(record.Turns == TestRecord::turnsPerTest + 1, qPrintable(where + "hidden before the 21st choice"));
        QVERIFY2(m_menu->isVisible(), qPrintable(where + "no window shown"));
        return;
    }
    const bool instructions = shown("Frame1");
    QVERIFY2(instructions == shown("Starttestbutton"), qPrintable(where + "Frame1 and StartTest disagree"));
    if (instructions) {
        QVERIFY2(record.Turns == 0, qPrintable(where + "turns counted under the instructions"));
        for (const char *name : {"Wins", "Percent", "Restart", "Exitprog"})
            QVERIFY2(!shown(name), qPrintable(where + name + " shown with the instructions"));
        return;
    }
    QVERIFY2(record.Turns <= TestRecord::turnsPerTest, qPrintable(where + "shown after the 21st choice"));
    const bool final = record.Turns == TestRecord::turnsPerTest;
    QVERIFY2(shown("Restart") == final && shown("Exitprog") == final, qPrintable(where + "Restart or Exit wrong"));
    QVERIFY2(shown("Wins") == (record.Turns > 0) && shown("Percent") == (record.Turns > 0),
             qPrintable(where + "Wins or Percent wrong"));
    if (final) {
        const QString finalText = RatingTexts::finalRatingText(record, QLocale());
        QVERIFY2(findControl<QLabel>(m_screen, "Wins")->text() == finalText,
                 qPrintable(where + "no final rating"));
    }
}

void TestSoak::keepsItsStateWholeUnderRandomEvents()
{
    std::bernoulli_distribution clickDuringDeal(0.3);
    std::uniform_int_distribution<std::size_t> target(0, m_targets.size() - 1);
    m_draws->onDraw = [&] {
        if (clickDuringDeal(m_random)) {
            const QPoint point = m_targets[target(m_random)];
            QMetaObject::invokeMethod(this, [this, point] {
                // The first placing of the cards draws without yielding, so its click comes
                // after it, when any event loop runs next: an ordinary click then.
                if (!m_draws->dealing) {
                    clickAt(point);
                    return;
                }
                ++m_clicksDuringDeals;
                const int turnsBefore = m_screen->midend()->record().Turns;
                clickAt(point);
                m_choicesDuringDeals += m_screen->midend()->record().Turns > turnsBefore;
            }, Qt::QueuedConnection);
        }
    };

    const auto dealOver = [this] { m_draws->dealing = false; };
    connect(m_screen->midend(), &TestMidend::cardsPlaced, this, dealOver);
    connect(m_screen->midend(), &TestMidend::cardsDealt, this, dealOver);

    for (int step = 0; step < steps; ++step) {
        const bool wasShown = m_screen->isVisible();
        const int turnsBefore = m_screen->midend()->record().Turns;
        const bool cardFaceUp = faceUpCards() > 0;
        const bool clicked = randomEvent();
        checkState(step);
        // Outside a deal's yields, nothing is chosen while a card shows its face.
        QVERIFY2(!(clicked && cardFaceUp) || m_screen->midend()->record().Turns <= turnsBefore,
                 qPrintable(QStringLiteral("step %1: a choice counted while a card showed its face").arg(step)));
        if (QTest::currentTestFailed())
            return;
        m_finals += turnsBefore != TestRecord::turnsPerTest && m_screen->midend()->record().Turns == TestRecord::turnsPerTest;
        m_handOvers += wasShown && !m_screen->isVisible();
    }
    qInfo("%d deals, %d clicks during their yields, %d final ratings, %d hand-overs", m_draws->dealt,
          m_clicksDuringDeals, m_finals, m_handOvers);
    QCOMPARE(m_choicesDuringDeals, 0);
    // The soak only proves something if it went through every state many times.
    QVERIFY(m_draws->dealt > 300);
    QVERIFY(m_clicksDuringDeals > 100);
    QVERIFY(m_finals > 10);
    QVERIFY(m_handOvers > 5);
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
