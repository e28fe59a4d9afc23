#include "screens/accessibility.h"
#include "screens/card.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/scripteddraws.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The accessible events sent while an assistive tool listens, and the objects they name.
QStringList heardEvents;
QList<QAccessible::Id> heardObjects;

void hear(QAccessibleEvent *event)
{
    heardEvents << QStringLiteral("%1 %2").arg(int(event->type())).arg(event->uniqueId());
    heardObjects << event->uniqueId();
}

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
    void playsATestFromTheKeyboard();
    void nothingReadableFollowsTheQueen();

private:
    QList<QAccessibleInterface *> cardsAsRead() const;
    QWidget *control(const char *name) const { return findControl(m_screen, name); }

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
    m_menu = std::make_unique<MenuScreen>();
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
    if (order[0] != 0) {
        m_screen->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{order}));
        tick(m_screen);
    }
    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);

    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(m_screen->centralWidget());
    for (int i = 0; i < surface->childCount(); ++i)
        QCOMPARE(surface->indexOfChild(surface->child(i)), i);
    // The row of cards is read after the rating above it and before the result below it.
    QStringList read;
    for (int i = 0; i < surface->childCount(); ++i)
        read << surface->child(i)->text(QAccessible::Name);
    QVERIFY2(read.indexOf(QStringLiteral("Cards")) > 0, qPrintable(read.join(u'|')));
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
    m_screen->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}, {2, 3, 1}}));
    QTest::keyClick(m_screen, Qt::Key_1);
    QCOMPARE(m_screen->record().Turns, 0);

    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
    QTest::keyClick(m_screen, Qt::Key_1);
    QCOMPARE(m_screen->record().Finds, 1);
    tick(m_screen);
    // The Queen now lies in slot 2.
    QTest::keyClick(m_screen, Qt::Key_1);
    tick(m_screen);
    QTest::keyClick(m_screen, Qt::Key_3);
    tick(m_screen);
    QCOMPARE(m_screen->record().Finds, 1);
    QTest::keyClick(m_screen, Qt::Key_2);
    QCOMPARE(m_screen->record().Finds, 2);
    QCOMPARE(m_screen->record().Turns, 4);
}

void TestAccessibility::pressesOnlyAnUncoveredCardAfterItsDeal()
{
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}});
    ScriptedDraws *scripted = draws.get();
    m_screen->setSlotDraws(std::move(draws));
    QAccessibleInterface *first = cardsAsRead().first();
    const auto press = [first] { first->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); };
    press();
    QCOMPARE(m_screen->record().Turns, 0);

    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
    press();
    QCOMPARE(m_screen->record().Turns, 1);
    QCOMPARE(m_screen->record().Finds, 1);

    // Presses flooded across the deal choose nothing: in its yields the cards still lie
    // where they were.
    scripted->onDraw = [&] { QMetaObject::invokeMethod(m_screen, press, Qt::QueuedConnection); };
    tick(m_screen);
    scripted->onDraw = nullptr;
    QCOMPARE(m_screen->record().Turns, 1);
    press();
    QCOMPARE(m_screen->record().Turns, 2);
}

void TestAccessibility::playsATestFromTheKeyboard()
{
    QWidget *start = control("Starttestbutton");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Space);
    QVERIFY(!start->isVisible());
    for (int turn = 1; turn <= 20; ++turn) {
        QTest::keyClick(m_screen, Qt::Key_2);
        tick(m_screen);
    }
    QWidget *restart = control("Restart");
    QVERIFY(restart->isVisible());
    restart->setFocus();
    QTest::keyClick(restart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control("Exitprog"));
    QTest::keyClick(control("Exitprog"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), restart);
    QTest::keyClick(restart, Qt::Key_Return);
    QVERIFY(control("Frame1")->isVisible());
    QCOMPARE(m_screen->record().Turns, 0);
}

void TestAccessibility::nothingReadableFollowsTheQueen()
{
    // As when a screen reader runs: the platform sends accessible events, and these are heard.
    QAccessible::installUpdateHandler(hear);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    const auto quiet = qScopeGuard([] {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        heardEvents.clear();
        heardObjects.clear();
    });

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
    m_screen->setSlotDraws(std::move(draws));
    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_screen);
    QStringList first;
    for (std::size_t dealt = 1; dealt < twice.size(); ++dealt) {
        heardEvents.clear();
        heardObjects.clear();
        tick(m_screen);
        QCOMPARE(scripted->dealt(), dealt + 1);
        // What the events said, what the objects they named now tell, and the whole tree.
        QStringList seen = heardEvents;
        for (QAccessible::Id id : std::as_const(heardObjects))
            describe(QAccessible::accessibleInterface(id), 0, seen);
        seen << QStringLiteral("--");
        describe(window, 0, seen);
        if (first.isEmpty())
            first = seen;
        QCOMPARE(seen, first);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
