#include "midend/testmidend.h"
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

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The accessible events sent while an assistive tool listens, the objects they name, and the
// words of each notification a screen reader speaks: one that shows itself, as Orca hears it on
// Linux, or one whose value changes to the words, which Qt raises as a UI Automation
// notification on Windows. A notification tells its words as its name too.
QStringList heardEvents;
QList<QAccessible::Id> heardObjects;
QStringList heardNotices;

void hear(QAccessibleEvent *event)
{
    heardEvents << QStringLiteral("%1 %2").arg(int(event->type())).arg(event->uniqueId());
    heardObjects << event->uniqueId();
    QAccessibleInterface *face = event->accessibleInterface();
    if (!face || face->role() != QAccessible::Notification)
        return;
#ifdef Q_OS_WIN
    QCOMPARE(event->type(), QAccessible::ValueChanged);
    const QString words = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
    QCOMPARE(words, face->text(QAccessible::Name));
#else
    QCOMPARE(event->type(), QAccessible::ObjectShow);
    const QString words = face->text(QAccessible::Name);
#endif
    heardNotices << words;
}

// As when a screen reader runs: the platform sends accessible events, and these are heard.
class Listening
{
public:
    Listening()
    {
        QAccessible::installUpdateHandler(hear);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }

    ~Listening()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        heardEvents.clear();
        heardObjects.clear();
        heardNotices.clear();
    }

    Listening(const Listening &) = delete;
    Listening &operator=(const Listening &) = delete;
};

// Everything an assistive tool can read of an object and what lies under it, one line each.
void describe(QAccessibleInterface *face, int depth, QStringList &lines)
{
    QAccessible::State state = face->state();
    quint64 stateBits = 0;
    std::memcpy(&stateBits, &state, std::min(sizeof state, sizeof stateBits));
    QStringList texts;
    for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                   QAccessible::Help, QAccessible::Accelerator})
        texts << face->text(text);
    QStringList actions;
    if (QAccessibleActionInterface *action = face->actionInterface()) {
        for (const QString &name : action->actionNames())
            actions << name + u'=' + action->keyBindingsForAction(name).join(u',');
    }
    const QRect rect = face->rect();
    lines << QStringLiteral("%1%2 role %3 [%4] state %5 at %6,%7 %8x%9 {%10} %11 children")
                 .arg(QString(depth * 2, u' '))
                 .arg(QAccessible::uniqueId(face))
                 .arg(int(face->role()))
                 .arg(texts.join(u'|'))
                 .arg(stateBits, 0, 16)
                 .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                 .arg(actions.join(u' '))
                 .arg(face->childCount());
    for (int i = 0; i < face->childCount(); ++i)
        describe(face->child(i), depth + 1, lines);
}

}

Q_DECLARE_METATYPE(Deal::Slots)

// A test of extrasensory ability must not hand out the answer: nothing a screen reader or the
// keyboard can reach may tell the Queen from the Jokers.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsTheCardsBySlotInScreenOrder_data();
    void readsTheCardsBySlotInScreenOrder();
    void choosesTheCardInASlotWithItsKey();
    void pressesOnlyAnUncoveredCardAfterItsDeal();
    void readsTheWindowsAndTheInstructions();
    void playsATestFromTheKeyboard();
    void announcesWhatEachChoiceShows();
    void nothingReadableFollowsTheQueen();

private:
    QList<QAccessibleInterface *> cardsAsRead() const;
    QWidget *control(const char *name) const { return findControl(m_screen, name); }

    // One for the run, as the program has.
    PictureLoader m_pictures{gameExecutable()};
    std::unique_ptr<MenuScreen> m_menu;
    TestScreen *m_screen = nullptr;
};

void TestAccessibility::initTestCase()
{
    Fonts::installSubstitutes();
    Accessibility::install();
}

void TestAccessibility::init()
{
    m_menu = std::make_unique<MenuScreen>(&m_pictures);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    QTest::keyClick(findControl<QPushButton>(m_menu.get(), "Command1"), Qt::Key_Space);
    m_screen = m_menu->testScreen();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
}

void TestAccessibility::cleanup()
{
    m_menu.reset();
}

QList<QAccessibleInterface *> TestAccessibility::cardsAsRead() const
{
    QList<QAccessibleInterface *> cards;
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(findControl(m_screen, "cardTable"));
    for (int i = 0; i < row->childCount(); ++i) {
        QAccessibleInterface *child = row->child(i);
        if (child->role() == QAccessible::Button && child->text(QAccessible::Name).startsWith(QLatin1String("Card ")))
            cards << child;
    }
    return cards;
}

void TestAccessibility::readsTheCardsBySlotInScreenOrder_data()
{
    QTest::addColumn<Deal::Slots>("order");
    QTest::newRow("undealt") << Deal::Slots{};
    QTest::newRow("Queen in the middle") << Deal::Slots{2, 3, 1};
    QTest::newRow("Queen on the right") << Deal::Slots{3, 1, 2};
}

void TestAccessibility::readsTheCardsBySlotInScreenOrder()
{
    QFETCH(Deal::Slots, order);
    // StartTest places the cards in the slots drawn.
    if (order[0] != 0)
        m_screen->midend()->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{order}));
    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);

    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(m_screen->centralWidget());
    for (int i = 0; i < surface->childCount(); ++i)
        QCOMPARE(surface->indexOfChild(surface->child(i)), i);
    // Top to bottom as the screen shows them, hidden or not: the rating, the instructions, the
    // row of cards, the result, then the buttons left to right.
    QStringList read;
    for (int i = 0; i < surface->childCount(); ++i)
        read << surface->child(i)->object()->objectName();
    QCOMPARE(read, QStringList({"Percent", "Frame1", "cardTable", "Wins", "Starttestbutton", "Restart", "Exitprog"}));
    const QList<QAccessibleInterface *> cards = cardsAsRead();
    QCOMPARE(cards.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *card = cards[i];
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("Card %1").arg(i + 1));
        QCOMPARE(card->rect().left(), cards[0]->rect().left() + 160 * i);
        // Everything else about the three cards is the same.
        QCOMPARE(card->role(), QAccessible::Button);
        for (QAccessible::Text text : {QAccessible::Description, QAccessible::Help, QAccessible::Value,
                                       QAccessible::Accelerator}) {
            QCOMPARE(card->text(text), cards[0]->text(text));
        }
        QCOMPARE(card->state(), cards[0]->state());
        QCOMPARE(card->actionInterface()->actionNames(), cards[0]->actionInterface()->actionNames());
        QCOMPARE(card->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 QStringList{QString::number(i + 1)});
        QCOMPARE(card->parent()->indexOfChild(card), i);
    }
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Vlo Test"));
}

void TestAccessibility::choosesTheCardInASlotWithItsKey()
{
    m_screen->midend()->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}, {2, 3, 1}}));
    QTest::keyClick(m_screen, Qt::Key_1);
    QCOMPARE(m_screen->midend()->record().Turns, 0);

    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
    QTest::keyClick(m_screen, Qt::Key_1);
    QCOMPARE(m_screen->midend()->record().Finds, 1);
    redealNow(m_screen);
    // The Queen now lies in slot 2.
    QTest::keyClick(m_screen, Qt::Key_1);
    redealNow(m_screen);
    QTest::keyClick(m_screen, Qt::Key_3);
    redealNow(m_screen);
    QCOMPARE(m_screen->midend()->record().Finds, 1);
    QTest::keyClick(m_screen, Qt::Key_2);
    QCOMPARE(m_screen->midend()->record().Finds, 2);
    QCOMPARE(m_screen->midend()->record().Turns, 4);
}

void TestAccessibility::pressesOnlyAnUncoveredCardAfterItsDeal()
{
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}});
    ScriptedDraws *scripted = draws.get();
    m_screen->midend()->setSlotDraws(std::move(draws));
    QAccessibleInterface *first = cardsAsRead().first();
    const auto press = [first] { first->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); };
    press();
    QCOMPARE(m_screen->midend()->record().Turns, 0);

    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
    press();
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QCOMPARE(m_screen->midend()->record().Finds, 1);

    // Presses flooded across the deal choose nothing: in its yields the cards still lie
    // where they were.
    scripted->onDraw = [&] { QMetaObject::invokeMethod(m_screen, press, Qt::QueuedConnection); };
    redealNow(m_screen);
    scripted->onDraw = nullptr;
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    press();
    QCOMPARE(m_screen->midend()->record().Turns, 2);
}

void TestAccessibility::readsTheWindowsAndTheInstructions()
{
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(m_menu.get());
    QCOMPARE(menu->role(), QAccessible::Window);
    QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Justice Dept."));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_screen)->role(), QAccessible::Window);

    QWidget *panel = control("Frame1");
    QCOMPARE(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), QStringLiteral("Instructions"));
    // StartTest, which has the focus on arrival, says every line of the panel, top to bottom.
    QList<QLabel *> lines = panel->findChildren<QLabel *>();
    QCOMPARE(lines.size(), 8);
    std::sort(lines.begin(), lines.end(), [](const QLabel *a, const QLabel *b) { return a->y() < b->y(); });
    const QString said = QAccessible::queryAccessibleInterface(control("Starttestbutton"))->text(QAccessible::Description);
    QVERIFY(said.startsWith(QLatin1String("Jusice Department. VLO Test. Your VLO abilities")));
    qsizetype from = 0;
    for (const QLabel *line : std::as_const(lines)) {
        const qsizetype at = said.indexOf(line->text(), from);
        QVERIFY2(at >= from, qPrintable(line->text()));
        from = at + line->text().size();
    }
    QCOMPARE(from, said.size());

    const QString row = QAccessible::queryAccessibleInterface(control("cardTable"))->text(QAccessible::Description);
    QCOMPARE(row, QStringLiteral("Keys 1, 2 and 3 choose the card in that place."));
}

void TestAccessibility::playsATestFromTheKeyboard()
{
    QWidget *start = control("Starttestbutton");
    QWidget *table = control("cardTable");
    QWidget *restart = control("Restart");
    QWidget *exit = control("Exitprog");
    const auto tabbing = [](Qt::Key key, const QList<QWidget *> &ring) {
        for (QWidget *next : ring) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    };

    // The cards lie under the instructions and take no focus: StartTest keeps it.
    QCOMPARE(QApplication::focusWidget(), start);
    tabbing(Qt::Key_Tab, {start});
    QTest::keyClick(start, Qt::Key_Space);
    QVERIFY(!start->isVisible());
    // The focus leaves the hidden button for the row of cards, and stays there.
    QCOMPARE(QApplication::focusWidget(), table);
    for (int turn = 1; turn <= 20; ++turn) {
        QTest::keyClick(m_screen, Qt::Key_2);
        redealNow(m_screen);
        QCOMPARE(QApplication::focusWidget(), table);
    }
    QVERIFY(restart->isVisible());
    tabbing(Qt::Key_Tab, {restart, exit, table});
    tabbing(Qt::Key_Backtab, {exit, restart});
    QTest::keyClick(restart, Qt::Key_Return);
    QVERIFY(control("Frame1")->isVisible());
    QCOMPARE(m_screen->midend()->record().Turns, 0);
    QCOMPARE(QApplication::focusWidget(), start);
    tabbing(Qt::Key_Tab, {start});
}

void TestAccessibility::announcesWhatEachChoiceShows()
{
    const Listening listening;
    // The Queen lies in slot 1 at every deal.
    m_screen->midend()->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>(22, Deal::Slots{1, 2, 3})));
    QTest::keyClick(m_screen, Qt::Key_1);
    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
    QCOMPARE(heardNotices, QStringList());

    const auto choose = [this](int slot) {
        QTest::keyClick(m_screen, Qt::Key_0 + slot);
        const QStringList said = heardNotices;
        redealNow(m_screen);
        // The deal says nothing.
        QCOMPARE(heardNotices, said);
    };
    choose(1);
    QCOMPARE(heardNotices, QStringList{QStringLiteral("You have found the Perp 1 times. You have made 1 attempts "
                                                      "to find the Perp. Your current vlo rating is 100%")});
    choose(3);
    QCOMPARE(heardNotices.size(), 2);
    QCOMPARE(heardNotices.last(), QStringLiteral("You failed to locate the Perp. So far you have found the Perp 1 "
                                                 "times. You have made 2 attempts to find the Perp. Your current "
                                                 "vlo rating is 50%"));
    for (int turn = 3; turn <= 19; ++turn)
        choose(turn % 2 ? 1 : 2);
    QCOMPARE(heardNotices.size(), 19);
    // Once each, what the screen shows: the result, then the rating.
    const QString wins = findControl<QLabel>(m_screen, "Wins")->text();
    const QString percent = findControl<QLabel>(m_screen, "Percent")->text();
    QCOMPARE(heardNotices.last(), (wins + u' ' + percent).simplified());
    // The twentieth shows the final rating in place of the result.
    choose(1);
    QCOMPARE(heardNotices.last(), QStringLiteral("Your final vlo rating is 55% Your current vlo rating is 55%"));
    // The 21st hands over to the menu, and there is nothing to read on a hidden screen.
    QTest::keyClick(m_screen, Qt::Key_1);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(heardNotices.size(), 20);
}

void TestAccessibility::nothingReadableFollowsTheQueen()
{
    const Listening listening;

    std::vector<Deal::Slots> orders;
    Deal::Slots order{1, 2, 3};
    do {
        orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    // Each order twice, so that the cards both stay where they lie and move to other slots.
    // StartTest places the cards first.
    std::vector<Deal::Slots> twice{{1, 2, 3}};
    for (const Deal::Slots &each : orders)
        twice.insert(twice.end(), {each, each});
    auto draws = std::make_unique<ScriptedDraws>(twice);
    ScriptedDraws *scripted = draws.get();
    m_screen->midend()->setSlotDraws(std::move(draws));

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_screen);
    QStringList first;
    for (std::size_t dealt = 1; dealt < twice.size(); ++dealt) {
        // A deal follows a choice: each time the first choice of a new test, a miss, so that
        // what it wrote is the same whichever slot the Joker lay in.
        m_screen->midend()->reset();
        QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
        QTest::keyClick(m_screen, Qt::Key(Qt::Key_0 + m_screen->midend()->slotOf(Deal::Joker1)));
        heardEvents.clear();
        heardObjects.clear();
        redealNow(m_screen);
        QCOMPARE(scripted->dealt(), dealt + 1);
        // What the events said, what the objects they named now tell, and the whole tree.
        QStringList seen = heardEvents;
        for (QAccessible::Id id : std::as_const(heardObjects))
            describe(QAccessible::accessibleInterface(id), 0, seen);
        seen << QStringLiteral("--");
        describe(window, 0, seen);
        // Where the keyboard focus is, which a screen reader reads on its own.
        QAccessibleInterface *focus = window->focusChild();
        QVERIFY(focus);
        seen << QStringLiteral("focus");
        describe(focus, 0, seen);
        if (first.isEmpty())
            first = seen;
        QCOMPARE(seen, first);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
