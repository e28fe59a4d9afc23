/*
 * Plays the player for tests: clicks go as mouse events to the widget that holds the target, while
 * a due deal is asked of the midend directly.
 */
#include "testsupport/drivers.h"

#include "midend/testmidend.h"
#include "screens/cardview.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/findcontrol.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

QWidget *tableOf(const CardView *card)
{
    return qobject_cast<QWidget *>(card->parent());
}

}

void redealNow(TestScreen *screen)
{
    // The condition itself makes the deal; false means none was due, and qFatal ends the run.
    if (!screen->midend()->dealNow())
        qFatal("no deal is due");
}

TestScreen *openTestScreen(MenuScreen *menu)
{
    QTest::mouseClick(findControl<QPushButton>(menu, "Command1"), Qt::LeftButton);
    // A null screen skips the wait and is returned as it is; a window that stays inactive only
    // warns.
    TestScreen *screen = menu->testScreen();
    if (screen && !QTest::qWaitForWindowActive(screen))
        qWarning("the test screen did not become active");
    return screen;
}

void clickCard(const CardView *card)
{
    QTest::mouseClick(tableOf(card), Qt::LeftButton, {}, card->geometry().center());
}

void postClickOnCard(const CardView *card)
{
    QWidget *table = tableOf(card);
    const QPointF centre = QRectF(card->geometry()).center();
    const QPointF global = table->mapToGlobal(centre);
    // The event queue owns and deletes posted events, so they must come from new. Press goes
    // before release, which reports no button still held.
    QCoreApplication::postEvent(table, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(table, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
}
