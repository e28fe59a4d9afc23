/*
 * Opens the program's two windows and drives them with simulated keys and clicks, comparing
 * layout, fonts, stacking and window behaviour with fixed expectations. A new menu screen is shown
 * and made active before each test or data row and destroyed after it, while the picture loader
 * lasts for the whole run. Tests that need the test screen go through the menu screen with
 * openTestScreen, so they meet it as it stands before a test is started. Positions are in logical
 * pixels; the few checks on pictures take the screen's pixel ratio into account.
 */
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/scripteddraws.h"

#include "pictures/pictureloader.h"
#include "rules/ratingtexts.h"
#include "rules/testrecord.h"
#include "screens/cardview.h"
#include "screens/cardtable.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnTheMenuScreenAlone();
    void laysOutTheMenuScreen_data();
    void laysOutTheMenuScreen();
    void movesFocusOnTheMenuScreenWithTab();
    void opensTheTestScreenFromTheKeyboard_data();
    void opensTheTestScreenFromTheKeyboard();
    void keepsOneTestScreenForTheRun();
    void laysOutTheTestScreenWindow();
    void laysOutTheTestScreen_data();
    void laysOutTheTestScreen();
    void keepsEveryControlInsideItsWindow();
    void laysOutTheCards();
    void keepsEveryInstructionLineOnOneLine();
    void drawsEveryTextInItsFaceAndFits();
    void stacksInstructionsOverCardsAndButtonsOverAll();
    void drawsTheBackgroundUnscaled();
    void endsThroughEitherExitOrTheMenuScreensCloseControl();
    void closingTheTestScreenGoesBackToTheMenu();

private:
    // One for the run, as the program has.
    PictureLoader m_pictures{gameExecutable()};
    // Holds a pointer to m_pictures and so is declared after it: members are destroyed in reverse
    // order, and the loader outlives the screen.
    std::unique_ptr<MenuScreen> m_menu;
};

namespace {

// Returns the text a control shows, whatever its kind. None of the three classes derives from
// another, so the order of the casts does not matter. Any other widget gives a null string, which
// compares equal to an expected empty text.
QString textOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        return frame->title();
    return {};
}

}

void TestScreens::initTestCase()
{
    // Runs once, ahead of the first init(), so the substitutes are in place before any window asks
    // for a font.
    Fonts::installSubstitutes();
}

// QTest calls this before every test function and again for each data row. The wait matters:
// focusWidget() and activeWindow() give nothing useful until the window system has activated the
// window.
void TestScreens::init()
{
    m_menu = std::make_unique<MenuScreen>(&m_pictures);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
}

void TestScreens::cleanup()
{
    // Leaves no menu screen behind, as later tests count the application's top-level windows.
    m_menu.reset();
}

void TestScreens::startsOnTheMenuScreenAlone()
{
    // The test screen is made on demand, so the pointer stays null until the training button is
    // used.
    QCOMPARE(m_menu->testScreen(), nullptr);
    const QWidgetList windows = QApplication::topLevelWidgets();
    int shown = 0;
    // topLevelWidgets() lists hidden windows too; only the visible ones count here.
    for (QWidget *window : windows)
        shown += window->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
    QCOMPARE(QApplication::activeWindow(), m_menu.get());
    QCOMPARE(m_menu->objectName(), QStringLiteral("Form3"));
    QCOMPARE(m_menu->windowTitle(), QStringLiteral("Justice Dept."));
    QCOMPARE(m_menu->size(), QSize(792, 573));
    // frameGeometry() includes the title bar and borders, so it is the outer corner that sits at
    // the screen's origin; size() above leaves the frame out.
    QCOMPARE(m_menu->frameGeometry().topLeft(), QPoint(0, 0));
    // The keyboard tests below start from this focus.
    QCOMPARE(QApplication::focusWidget(), findControl(m_menu.get(), "Command1"));
}

void TestScreens::laysOutTheMenuScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("training") << "Command1" << "VLO Training";
    QTest::newRow("exit") << "Exit" << "Exit";
}

void TestScreens::laysOutTheMenuScreen()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    auto *button = findControl<QPushButton>(m_menu.get(), qPrintable(name));
    QCOMPARE(button->text(), text);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QCOMPARE(button->font(), QApplication::font());
    // The training button above Exit, the one as wide as the other and in line with it.
    const QRect training = findControl(m_menu.get(), "Command1")->geometry();
    const QRect exit = findControl(m_menu.get(), "Exit")->geometry();
    // QRect::bottom() is top + height - 1, so a strict comparison already rules out a shared row:
    // a button in rows 0 to 99 and one starting at row 100 would pass.
    QVERIFY(training.bottom() < exit.top());
    QCOMPARE(training.left(), exit.left());
    QCOMPARE(training.size(), exit.size());
}

void TestScreens::movesFocusOnTheMenuScreenWithTab()
{
    QWidget *training = findControl(m_menu.get(), "Command1");
    QWidget *exit = findControl(m_menu.get(), "Exit");
    // With two buttons the focus goes round: Command1 to Exit, then back to Command1. The third
    // Tab below puts it on Exit again for the Return key.
    QTest::keyClick(m_menu.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), exit);
    QTest::keyClick(m_menu.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), training);

    // Enter presses the focused button; neither is the window's default.
    QSignalSpy exits(m_menu.get(), &MenuScreen::exitRequested);
    QTest::keyClick(m_menu.get(), Qt::Key_Tab);
    QTest::keyClick(exit, Qt::Key_Return);
    QCOMPARE(exits.size(), 1);
    // Still null, so Return did not reach the training button.
    QCOMPARE(m_menu->testScreen(), nullptr);
}

void TestScreens::opensTheTestScreenFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void TestScreens::opensTheTestScreenFromTheKeyboard()
{
    QFETCH(int, key);
    // The key goes to whatever has the focus, which after init() is the training button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(m_menu->testScreen());
    QVERIFY(QTest::qWaitForWindowActive(m_menu->testScreen()));
    // The menu screen stays open behind the test screen.
    QVERIFY(m_menu->isVisible());
}

void TestScreens::keepsOneTestScreenForTheRun()
{
    TestScreen *first = openTestScreen(m_menu.get());
    QVERIFY(first);
    // Brings the menu screen back in front, so the second request is made from an active window
    // like the first.
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    QCOMPARE(openTestScreen(m_menu.get()), first);
    // The test screen is not a child of the menu screen, so it can't be found through it and has
    // to be counted among the top-level windows.
    QCOMPARE(m_menu->findChildren<TestScreen *>().size(), 0);
    int testScreens = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        testScreens += qobject_cast<TestScreen *>(window) ? 1 : 0;
    QCOMPARE(testScreens, 1);
    QVERIFY(m_menu->isVisible());
}

void TestScreens::laysOutTheTestScreenWindow()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    QCOMPARE(screen->objectName(), QStringLiteral("Form1"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Vlo Test"));
    // The area below the menu bar is measured, not the whole window, since the bar's height
    // depends on the style.
    QCOMPARE(screen->centralWidget()->size(), QSize(792, 554));
    QCOMPARE(screen->frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(screen->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    // Having no parent, the test screen is a window in its own right and Qt will not delete it as
    // somebody's child.
    QVERIFY(screen->parent() == nullptr);

    auto *help = findControl<QMenu>(screen, "mnuHelp");
    QCOMPARE(help->title(), QStringLiteral("Help"));
    QCOMPARE(screen->menuBar()->actions(), QList<QAction *>{help->menuAction()});
    QCOMPARE(help->actions().size(), 1);
    QCOMPARE(help->actions().first()->objectName(), QStringLiteral("mnuAbout"));
    QCOMPARE(help->actions().first()->text(), QStringLiteral("About"));
}

void TestScreens::laysOutTheTestScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("font");

    // The last column holds the family asked for. An empty one means the control keeps the
    // application's default font; a named one is also expected to be bold.
    const QString ocr = Fonts::ocrFamily;
    const QString none;
    QTest::newRow("Percent") << "Percent" << "" << false << ocr;
    QTest::newRow("Frame1") << "Frame1" << "Frame1" << true << none;
    QTest::newRow("Wins") << "Wins" << "" << false << QString(Fonts::labelFamily);
    QTest::newRow("Starttestbutton") << "Starttestbutton" << "StartTest" << true << ocr;
    QTest::newRow("Restart") << "Restart" << "Restart" << false << none;
    QTest::newRow("Exitprog") << "Exitprog" << "Exit" << false << none;

    QTest::newRow("vlotesttext1") << "vlotesttext1" << "Jusice Department. VLO Test." << true << ocr;
    QTest::newRow("vlotesttext2") << "vlotesttext2" << "Your VLO abilities will now be tested." << true << ocr;
    QTest::newRow("vlotesttext3") << "vlotesttext3" << "Locate the Perp as many times as possible." << true << ocr;
    QTest::newRow("vlotesttext4") << "vlotesttext4" << "You have 20 chances to locate the Perp." << true << ocr;
    // Rows follow the reading order, in which 7 and 8 come before 5 and 6. The names are object
    // names and keep their exact case.
    QTest::newRow("vlotestText7") << "vlotestText7" << "The Perp might move after each attempt to" << true << ocr;
    QTest::newRow("vlotesttext8") << "vlotesttext8" << "locate him." << true << ocr;
    QTest::newRow("vlotesttext5") << "vlotesttext5" << "At the end of the test, you will be given" << true << ocr;
    QTest::newRow("vlotesttext6") << "vlotesttext6" << "your VLO rating." << true << ocr;
}

void TestScreens::laysOutTheTestScreen()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QFETCH(QString, font);

    TestScreen *screen = openTestScreen(m_menu.get());
    QWidget *control = findControl(screen, qPrintable(name));
    QCOMPARE(textOf(control), text);
    QCOMPARE(control->isVisible(), shown);
    QVERIFY(control->isEnabled());
    if (font.isEmpty()) {
        QCOMPARE(control->font(), QApplication::font());
    } else {
        // family() returns the name that was requested, even if another face is drawn;
        // drawsEveryTextInItsFaceAndFits checks the face really used.
        QCOMPARE(control->font().family(), font);
        QVERIFY(control->font().bold());
    }
}

void TestScreens::keepsEveryControlInsideItsWindow()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    // The menu screen's area, and the test screen's below its menu bar.
    for (QWidget *area : {static_cast<QWidget *>(m_menu.get()), screen->centralWidget()}) {
        for (const QWidget *control : area->findChildren<QWidget *>()) {
            // A child that is a window of its own, such as a popup menu, has no place inside the
            // area.
            if (control->isWindow())
                continue;
            // geometry() is relative to the direct parent, so a label inside Frame1 has to be
            // mapped to the area before the two can be compared.
            const QRect inArea(control->mapTo(area, QPoint(0, 0)), control->size());
            QVERIFY2(area->rect().contains(inArea), qPrintable(control->objectName()));
        }
    }
    const auto *table = findControl<CardTable>(screen, "cardTable");
    for (const CardView *card : table->cards())
        QVERIFY2(table->rect().contains(card->geometry()), card->objectName().toLatin1());
    // The instructions, one line under the other, top to bottom in their order.
    const QList<QLabel *> lines = findControl(screen, "Frame1")->findChildren<QLabel *>();
    // Depends on findChildren() returning the labels in child order, so they must be added to the
    // frame from top to bottom. With fewer than two labels nothing is compared here; the next but
    // one test fixes their number at 8.
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY2(lines[i - 1]->geometry().top() < lines[i]->geometry().top(), qPrintable(lines[i]->text()));
}

void TestScreens::laysOutTheCards()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    auto *table = findControl<CardTable>(screen, "cardTable");
    // The table spans the whole area, beneath the instructions and the buttons.
    QCOMPARE(table->geometry(), screen->centralWidget()->rect());
    // Slots count from 1 and cardNames from 0, hence the slot - 1.
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        const CardView *card = findControl<CardView>(screen, Deal::cardNames[std::size_t(slot - 1)]);
        QCOMPARE(card->parent(), table);
        // Undealt, each lies in the slot of its design position, the Queen leftmost.
        QCOMPARE(card->slot(), slot);
        QCOMPARE(table->cardInSlot(slot), card);
        QCOMPARE(card->pos(), CardTable::slotCorner(slot));
        // Drawn at the screen's own resolution, as many device pixels as the screen has.
        QCOMPARE(card->size(), QSize(107, 146));
        // At a pixel ratio of 2 the picture must hold 214 x 292 pixels to measure 107 x 146 here.
        // One of 107 x 146 pixels would be stretched and look blurred.
        QCOMPARE(card->picture().deviceIndependentSize(), QSizeF(107, 146));
        QCOMPARE(card->picture().devicePixelRatio(), table->devicePixelRatioF());
    }
    // The slots in a row, left to right, at one height and apart.
    for (int slot = 2; slot <= Deal::slotCount; ++slot) {
        const QRect left = table->cardInSlot(slot - 1)->geometry();
        const QRect right = table->cardInSlot(slot)->geometry();
        QCOMPARE(right.top(), left.top());
        // right() is the last column inside the card, so neighbours may touch but not share a
        // column.
        QVERIFY(left.right() < right.left());
    }
}

void TestScreens::keepsEveryInstructionLineOnOneLine()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    const QList<QLabel *> lines = findControl(screen, "Frame1")->findChildren<QLabel *>();
    QCOMPARE(lines.size(), 8);
    for (QLabel *line : lines) {
        // 14.25 points are 19 pixels at 96 dots per inch.
        QCOMPARE(line->font().pointSizeF(), 14.25);
        // QFontInfo reports the face the system settled on, so a missing font fails here even
        // though the label asks for the right one.
        QCOMPARE(QFontInfo(line->font()).family(), QStringLiteral("OCRACondensed"));
        // The advance is measured without wrapping; a longer text would break onto a second line.
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->width(),
                 qPrintable(line->text()));
    }
}

// Every text of both screens, the result texts at every score a test can reach: each in the face
// it was laid out for, not a stand-in, and whole within its control.
void TestScreens::drawsEveryTextInItsFaceAndFits()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    const QString ocr = QStringLiteral("OCRACondensed");
    // The face that must actually draw Wins, which asks for Fonts::labelFamily.
    const QString label = QStringLiteral("Liberation Sans");
    // The default font, as the platform gives it: a face installed here under its own name.
    const QString platform = QFontInfo(QApplication::font()).family();
    QVERIFY2(QFontDatabase::hasFamily(platform), qPrintable(platform));

    // A failed QVERIFY2 returns from the lambda alone: the failure is recorded and the method
    // carries on, so one run can report several controls.
    const auto expectFace = [](const QWidget *control, const QString &face) {
        QVERIFY2(QFontInfo(control->font()).family() == face,
                 qPrintable(control->objectName() + QStringLiteral(": ") + QFontInfo(control->font()).family()));
    };
    // Wrapped at spaces as the label wraps it, with no word cut and no line cut off.
    const auto expectFits = [](const QLabel *control, const QString &text) {
        const QRect area = control->contentsRect();
        // The text is laid out in the label's width and the space it needs is returned. A word too
        // long for a line makes that wider than the area, too many lines make it taller.
        const QRect drawn = QFontMetrics(control->font()).boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        QVERIFY2(drawn.width() <= area.width() && drawn.height() <= area.height(),
                 qPrintable(QStringLiteral("%1: %2 x %3 for %4 x %5: %6")
                                .arg(control->objectName())
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(area.width())
                                .arg(area.height())
                                .arg(text)));
    };

    for (QLabel *line : findControl(screen, "Frame1")->findChildren<QLabel *>()) {
        expectFace(line, ocr);
        expectFits(line, line->text());
    }

    auto *wins = findControl<QLabel>(screen, "Wins");
    auto *percent = findControl<QLabel>(screen, "Percent");
    expectFace(wins, label);
    expectFace(percent, ocr);
    // The default locale, so the separator is the one this machine would show.
    const QLocale locale;
    TestRecord record;
    for (int attempts = 1; attempts <= TestRecord::turnsPerTest; ++attempts) {
        // Goes through every score possible after this many attempts. At 3 attempts, 0 finds can
        // only follow a miss and 3 finds only a find, while 1 and 2 can follow either, so both
        // texts are measured.
        for (int finds = 0; finds <= attempts; ++finds) {
            record.Attempts = static_cast<std::int16_t>(attempts);
            record.Turns = record.Attempts;
            record.Finds = static_cast<std::int16_t>(finds);
            expectFits(percent, RatingTexts::currentRatingText(record, locale));
            if (finds > 0)
                expectFits(wins, RatingTexts::scoreText(record));
            if (finds < attempts)
                expectFits(wins, RatingTexts::missText(record));
            // The final rating appears in Wins after the last turn. Its unrounded digits make it
            // longer than the rating in Percent.
            if (attempts == TestRecord::turnsPerTest)
                expectFits(wins, RatingTexts::finalRatingText(record, locale));
        }
    }

    const std::pair<QWidget *, const char *> buttons[] = {
        {screen, "Starttestbutton"}, {screen, "Restart"}, {screen, "Exitprog"},
        {m_menu.get(), "Command1"}, {m_menu.get(), "Exit"}};
    for (const auto &[window, name] : buttons) {
        auto *button = findControl<QPushButton>(window, name);
        // The expected face comes from the button's own font: StartTest asks for the OCR face, the
        // other four keep the default.
        expectFace(button, button->font() == QApplication::font() ? platform : ocr);
        // sizeHint() is the room the style wants for text and margins; a smaller button could clip
        // its text.
        QVERIFY2(button->sizeHint().width() <= button->width() && button->sizeHint().height() <= button->height(),
                 qPrintable(QStringLiteral("%1: %2 x %3").arg(button->text()).arg(button->sizeHint().width())
                                .arg(button->sizeHint().height())));
    }
}

void TestScreens::stacksInstructionsOverCardsAndButtonsOverAll()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    QWidget *area = screen->centralWidget();
    QWidget *frame = findControl(screen, "Frame1");
    QWidget *table = findControl(screen, "cardTable");
    QWidget *start = findControl(screen, "Starttestbutton");
    QWidget *wins = findControl(screen, "Wins");
    QWidget *restart = findControl(screen, "Restart");
    // This point is in the table's coordinates. It serves for the area as well because the table
    // fills the area from its top left corner.
    const QPoint overQueen = findControl<CardView>(screen, "Queen")->geometry().center();
    // childAt() returns the innermost widget, which can be a label, so the test asks whether it
    // lies within the frame.
    QVERIFY(frame->isAncestorOf(area->childAt(overQueen)));
    // StartTest lies over the instructions.
    QVERIFY(frame->geometry().intersects(start->geometry()));
    QCOMPARE(area->childAt(frame->geometry().intersected(start->geometry()).center()), start);

    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!frame->isVisible());
    // The answer is the table and not a card, so a click at this point goes to the table.
    QCOMPARE(area->childAt(overQueen), table);
    // The table lies over the labels.
    wins->show();
    QCOMPARE(area->childAt(wins->geometry().topLeft() + QPoint(5, 5)), table);

    // Where Restart and Wins overlap, Restart lies on top.
    restart->show();
    QVERIFY(wins->geometry().intersects(restart->geometry()));
    QCOMPARE(area->childAt(wins->geometry().intersected(restart->geometry()).center()), restart);

    const QList<QWidget *> focusOrder{start, restart, findControl(screen, "Exitprog")};
    // Reads the focus chain itself because Tab would step over hidden buttons.
    for (qsizetype i = 0; i + 1 < focusOrder.size(); ++i)
        QCOMPARE(focusOrder[i]->nextInFocusChain(), focusOrder[i + 1]);
}

void TestScreens::drawsTheBackgroundUnscaled()
{
    const QColor black(0, 0, 0);
    const qreal ratio = m_menu->devicePixelRatioF();
    QImage picture = m_menu->grab().toImage();
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(792, 573));
    // Turns logical positions into image pixels: at a ratio of 1.5, (33, 300) becomes (49.5, 450)
    // and rounds to (50, 450). The picture is captured by reference, so calls after the second
    // grab read the new image.
    const auto at = [&](int x, int y) { return picture.pixelColor(QPointF(QPointF(x, y) * ratio).toPoint()); };
    QCOMPARE(at(200, 300), black);
    const QColor frameLine = at(33, 300);
    // A range and not an exact colour: strong red and green with little blue is yellow.
    QVERIFY2(frameLine.red() > 200 && frameLine.green() > 180 && frameLine.blue() < 80,
             qPrintable(frameLine.name()));

    QWidget *training = findControl(m_menu.get(), "Command1");
    const QRect trainingPlace = training->geometry();
    m_menu->resize(1000, 800);
    // The window system may apply the new size later, so the comparison is repeated until it holds
    // or times out.
    QTRY_COMPARE(m_menu->size(), QSize(1000, 800));
    picture = m_menu->grab().toImage();
    // Scaled to the new width, the line would have moved from x = 33 to about 42.
    QCOMPARE(at(33, 300), frameLine);
    // Beyond the original 792 x 573 the window is filled with black and the picture is not
    // repeated.
    QCOMPARE(at(900, 700), black);
    QCOMPARE(at(790, 300), black);
    QCOMPARE(training->geometry(), trainingPlace);
}

void TestScreens::endsThroughEitherExitOrTheMenuScreensCloseControl()
{
    // The spy keeps counting through the method, so the expected sizes 1, 2 and 3 are running
    // totals, one signal for each way out.
    QSignalSpy exits(m_menu.get(), &MenuScreen::exitRequested);
    QTest::mouseClick(findControl(m_menu.get(), "Exit"), Qt::LeftButton);
    QCOMPARE(exits.size(), 1);

    TestScreen *screen = openTestScreen(m_menu.get());
    m_menu->close();
    QCOMPARE(exits.size(), 2);
    // An accepted close would have hidden the window. Still being visible, the menu screen has
    // passed the close on as an exit request and stayed open.
    QVERIFY(m_menu->isVisible());

    // Exitprog is hidden until a test is under way, so click() is called on it directly; that
    // works on a hidden button as long as it is enabled. The signal still comes from the menu
    // screen.
    findControl<QPushButton>(screen, "Exitprog")->click();
    QCOMPARE(exits.size(), 3);
}

void TestScreens::closingTheTestScreenGoesBackToTheMenu()
{
    TestScreen *screen = openTestScreen(m_menu.get());
    // Unlike the menu screen, the test screen accepts the close: close() returns true and the
    // window is hidden.
    QVERIFY(screen->close());
    QVERIFY(!screen->isVisible());
    QVERIFY(m_menu->isVisible());
    // Activation has to return to the menu screen by itself, as nothing here calls
    // activateWindow().
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
}

// Creates a full QApplication, which the widgets need, before the test object and its picture
// loader are built.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
