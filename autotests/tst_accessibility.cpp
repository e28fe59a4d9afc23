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
#include <QTest>

#include <memory>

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
    void pressesOnlyAnUncoveredCard();
    void playsATestFromTheKeyboard();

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
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(m_screen->centralWidget());
    for (int i = 0; i < surface->childCount(); ++i) {
        QAccessibleInterface *child = surface->child(i);
        if (qobject_cast<Card *>(child->object()))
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
        QCOMPARE(static_cast<QWidget *>(card->object())->toolTip(), QString());
        QCOMPARE(static_cast<QWidget *>(card->object())->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Vlo Test"));
}

void TestAccessibility::choosesTheCardInASlotWithItsKey()
{
    m_screen->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{2, 3, 1}}));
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

void TestAccessibility::pressesOnlyAnUncoveredCard()
{
    QAccessibleInterface *first = cardsAsRead().first();
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_screen->record().Turns, 0);

    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
    cardsAsRead().first()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_screen->record().Turns, 1);
    QCOMPARE(m_screen->record().Finds, 1);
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

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
