#include "screens/testscreen.h"

#include "midend/testmidend.h"
#include "screens/announcement.h"
#include "screens/backdrop.h"
#include "screens/builtinpicture.h"
#include "screens/cardview.h"
#include "screens/cardtable.h"
#include "screens/fonts.h"
#include "screens/layout.h"
#include "screens/pushbutton.h"
#include "screens/titles.h"
#include "screens/twips.h"
#include "rules/deal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

namespace {

constexpr qreal ocrPointSize = 14.25;
constexpr qreal winsPointSize = 12;
constexpr QColor yellow(255, 255, 0);

QFont ocrFont()
{
    return Fonts::bold(Fonts::ocrFamily, ocrPointSize);
}

QFont winsFont()
{
    return Fonts::bold(Fonts::labelFamily, winsPointSize);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QFont &font,
                  const QColor &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    return label;
}

}

TestScreen::TestScreen(PictureLoader *pictures, QWidget *parent)
    : QMainWindow(parent)
    , m_midend(new TestMidend(pictures, this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr(Titles::test));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.ico")));
    buildMenu();

    auto *area = new Backdrop(this);
    setCentralWidget(area);

    const QFont ocr = ocrFont();

    // Created bottom first: the labels lie beneath the cards, the instructions over them and
    // the buttons over everything.
    Percent = makeLabel(area, "Percent", Twips::rect(Layout::Test::Percent), ocr, yellow);
    // White on the window-frame colour, which is black on every standard colour scheme.
    Wins = makeLabel(area, "Wins", Twips::rect(Layout::Test::Wins), winsFont(), Qt::white);

    const QPixmap faceDown =
        builtInPicture(QStringLiteral(":/pictures/cardback.jpg"), Twips::size(Layout::Test::card), devicePixelRatioF());
    m_table = new CardTable(faceDown, m_midend, area);
    // The table spans the whole area, so that a card of any size is drawn whole.
    auto *spanning = new QGridLayout(area);
    spanning->setContentsMargins(0, 0, 0, 0);
    spanning->addWidget(m_table);

    const QString instructions = buildInstructions(area);
    m_announcement = std::make_unique<Announcement>(area);

    Starttestbutton = makePushButton(area, "Starttestbutton", tr("StartTest"),
                                     Twips::rect(Layout::Test::Starttestbutton));
    Starttestbutton->setFont(ocr);
    // The panel takes no focus, so a screen reader would pass it by: the button that has the
    // focus on arrival carries the instructions, and Orca reads them after its name.
    Starttestbutton->setAccessibleDescription(instructions);
    Restart = makePushButton(area, "Restart", tr("Restart"), Twips::rect(Layout::Test::Restart));
    Exitprog = makePushButton(area, "Exitprog", tr("Exit"), Twips::rect(Layout::Test::Exitprog));
    setTabOrder(Starttestbutton, Restart);
    setTabOrder(Restart, Exitprog);

    connect(Starttestbutton, &QPushButton::clicked, m_midend, &TestMidend::startTest);
    connect(Restart, &QPushButton::clicked, m_midend, &TestMidend::reset);
    connect(Exitprog, &QPushButton::clicked, m_midend, &TestMidend::exitProgram);
    for (CardView *view : m_table->cards())
        connect(view, &CardView::clicked, m_midend, [this, view] { m_midend->choose(view->card()); });
    // Keys 1 to 3 choose the card in that slot, for players without a mouse.
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        auto *key = new QShortcut(QKeySequence(Qt::Key_0 + slot), this);
        connect(key, &QShortcut::activated, m_midend, [this, slot] { m_midend->chooseSlot(slot); });
    }
    connectMidend();

    resize(Layout::toPixels(Layout::windowWidth), Layout::toPixels(Layout::Test::height) + menuBar()->sizeHint().height());
    move(0, 0);
}

void TestScreen::prepareFonts()
{
    // A face met for the first time is looked up with its fallbacks through the font
    // configuration, and each letter is rendered the first time it is drawn, which takes
    // milliseconds; done ahead, on a picture of no window, the first open and the first result
    // draw at once. The texts are plain ASCII.
    QString letters;
    for (char16_t letter = u' '; letter <= u'~'; ++letter)
        letters += QChar(letter);
    QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const QFont &font : {ocrFont(), winsFont()}) {
        painter.setFont(font);
        painter.drawText(0, 0, letters);
    }
}

TestScreen::~TestScreen()
{
    // The midend, a child made before it, would otherwise go first.
    delete m_table;
}

void TestScreen::connectMidend()
{
    connect(m_midend, &TestMidend::testReset, this, &TestScreen::showInstructions);
    connect(m_midend, &TestMidend::cardsUncovered, this, &TestScreen::hideInstructions);
    connect(m_midend, &TestMidend::winsChanged, this, [this](const QString &text) {
        Wins->setText(text);
        Wins->show();
    });
    connect(m_midend, &TestMidend::percentChanged, this, [this](const QString &text) {
        Percent->setText(text);
        Percent->show();
    });
    connect(m_midend, &TestMidend::testOver, this, &TestScreen::showFinalButtons);
    connect(m_midend, &TestMidend::cardTurned, m_table, &CardTable::turnOver);
    connect(m_midend, &TestMidend::cardsPlaced, m_table, &CardTable::place);
    connect(m_midend, &TestMidend::cardsDealt, m_table, &CardTable::deal);
    connect(m_midend, &TestMidend::choiceRated, this, [this](const QString &words) { m_announcement->announce(words); });
    connect(m_midend, &TestMidend::handedOver, this, &TestScreen::handOver);
    connect(m_midend, &TestMidend::exitRequested, this, &TestScreen::exitRequested);
    connect(m_midend, &TestMidend::failed, this, &TestScreen::failed);
}

void TestScreen::playerVisitedMenu()
{
    m_midend->playerVisitedMenu();
}

void TestScreen::buildMenu()
{
    QMenu *mnuHelp = menuBar()->addMenu(tr("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction *mnuAbout = mnuHelp->addAction(tr("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

QString TestScreen::buildInstructions(QWidget *area)
{
    Frame1 = new QGroupBox(tr("Frame1"), area);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::rect(Layout::Test::Frame1));

    struct Line
    {
        int top;
        int height;
        const char *name;
        const char *text;
    };
    static constexpr Line lines[] = {
        {0, 735, "vlotesttext1", QT_TR_NOOP("Jusice Department. VLO Test.")},
        {720, 495, "vlotesttext2", QT_TR_NOOP("Your VLO abilities will now be tested.")},
        {1200, 495, "vlotesttext3", QT_TR_NOOP("Locate the Perp as many times as possible.")},
        {1680, 495, "vlotesttext4", QT_TR_NOOP("You have 20 chances to locate the Perp.")},
        {2160, 495, "vlotestText7", QT_TR_NOOP("The Perp might move after each attempt to")},
        {2640, 495, "vlotesttext8", QT_TR_NOOP("locate him.")},
        {3120, 495, "vlotesttext5", QT_TR_NOOP("At the end of the test, you will be given")},
        {3600, 1095, "vlotesttext6", QT_TR_NOOP("your VLO rating.")},
    };
    const QFont ocr = ocrFont();
    // Each line lies over the one above by a pixel; created top first, each covers that overlap.
    QStringList text;
    for (const Line &line : lines) {
        const QRect geometry = Twips::rect(0, line.top, Layout::Test::Frame1.width, line.height);
        QLabel *label = makeLabel(Frame1, line.name, geometry, ocr, yellow);
        label->setText(tr(line.text));
        text << label->text();
    }
    // Its caption is never seen, so a screen reader calls it by what it holds.
    Frame1->setAccessibleName(tr("Instructions"));
    return text.join(u' ');
}

bool TestScreen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_midend->screenActivated();
    return QMainWindow::event(event);
}

void TestScreen::hideEvent(QHideEvent *event)
{
    // The window system hides a window it minimizes, which leaves the test as it is; the
    // program hiding the window ends the test, and showing it again starts a new one.
    if (!event->spontaneous() && !isMinimized())
        m_midend->screenHidden();
    QMainWindow::hideEvent(event);
}

void TestScreen::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit handedOver();
}

void TestScreen::showInstructions()
{
    // The instructions cover the cards, so the keyboard focus keeps off them until StartTest.
    m_table->setFocusPolicy(Qt::NoFocus);
    Exitprog->hide();
    Restart->hide();
    Wins->hide();
    Percent->hide();
    Frame1->show();
    Starttestbutton->show();
    Starttestbutton->setFocus();
}

void TestScreen::hideInstructions()
{
    Frame1->hide();
    Starttestbutton->hide();
    // The focus leaves the hidden button for the row of cards, where a choice starts.
    m_table->setFocusPolicy(Qt::TabFocus);
    m_table->setFocus();
}

void TestScreen::showFinalButtons()
{
    Exitprog->show();
    Restart->show();
}

void TestScreen::handOver()
{
    hide();
    emit handedOver();
}
