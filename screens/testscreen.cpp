#include "screens/testscreen.h"

#include "screens/announcement.h"
#include "screens/backdrop.h"
#include "screens/builtinpicture.h"
#include "screens/card.h"
#include "screens/cardtable.h"
#include "screens/fonts.h"
#include "screens/picturefile.h"
#include "screens/pictureloader.h"
#include "screens/pushbutton.h"
#include "screens/twips.h"
#include "rules/deal.h"
#include "rules/ratingtexts.h"
#include "rules/slotdraws.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

constexpr int redealDelayMs = 750;
constexpr qreal ocrPointSize = 14.25;
constexpr qreal winsPointSize = 12;
constexpr QColor yellow(255, 255, 0);

QFont ocrFont()
{
    return Fonts::bold(Fonts::ocrFamily, ocrPointSize);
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
    , m_slotDraws(std::make_unique<ClockSeededDraws>())
    , m_pictures(pictures)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Vlo Test"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.ico")));
    buildMenu();

    auto *area = new Backdrop(this);
    setCentralWidget(area);

    const QFont ocr = ocrFont();

    // Created bottom first: the labels lie beneath the cards, the instructions over them and
    // the buttons over everything.
    Percent = makeLabel(area, "Percent", Twips::rect(3000, 360, 6975, 495), ocr, yellow);
    // White on the window-frame colour, which is black on every standard colour scheme.
    Wins = makeLabel(area, "Wins", Twips::rect(3600, 5400, 4215, 2415),
                     Fonts::bold(Fonts::labelFamily, winsPointSize), Qt::white);

    const QPixmap faceDown =
        builtInPicture(QStringLiteral(":/pictures/cardback.jpg"), QSize(107, 146), devicePixelRatioF());
    m_table = new CardTable({"Queen", "Joker1", "Joker2"}, faceDown, area);
    // The table spans the whole area, so that a card of any size is drawn whole.
    auto *spanning = new QGridLayout(area);
    spanning->setContentsMargins(0, 0, 0, 0);
    spanning->addWidget(m_table);
    const auto cards = m_table->cards();
    Queen = cards[0];
    Joker1 = cards[1];
    Joker2 = cards[2];

    const QString instructions = buildInstructions(area);
    m_announcement = std::make_unique<Announcement>(area);

    Starttestbutton = makePushButton(area, "Starttestbutton", tr("StartTest"),
                                     Twips::rect(4920, 6600, 2055, 495));
    Starttestbutton->setFont(ocr);
    // The panel takes no focus, so a screen reader would pass it by: the button that has the
    // focus on arrival carries the instructions, and Orca reads them after its name.
    Starttestbutton->setAccessibleDescription(instructions);
    Restart = makePushButton(area, "Restart", tr("Restart"), Twips::rect(2760, 6960, 1575, 495));
    Exitprog = makePushButton(area, "Exitprog", tr("Exit"), Twips::rect(7920, 6960, 1575, 495));
    setTabOrder(Starttestbutton, Restart);
    setTabOrder(Restart, Exitprog);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(redealDelayMs);
    // Its tick deals once. Precise, as a coarse timer may tick up to 5% early or late.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->start();

    connect(Starttestbutton, &QPushButton::clicked, this, &TestScreen::startTest);
    connect(Restart, &QPushButton::clicked, this, &TestScreen::reset);
    connect(Exitprog, &QPushButton::clicked, this, &TestScreen::exitRequested);
    connect(Queen, &Card::clicked, this, &TestScreen::chooseQueen);
    connect(Joker1, &Card::clicked, this, [this] { chooseJoker(Joker1); });
    connect(Joker2, &Card::clicked, this, [this] { chooseJoker(Joker2); });
    connect(Timer1, &QTimer::timeout, this, &TestScreen::Shuffle);
    // Keys 1 to 3 choose the card in that slot, for players without a mouse.
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        auto *key = new QShortcut(QKeySequence(Qt::Key_0 + slot), this);
        connect(key, &QShortcut::activated, this, [this, slot] { chooseSlot(slot); });
    }

    resize(Twips::toPixels(11880), Twips::toPixels(8310) + menuBar()->sizeHint().height());
    move(0, 0);
}

TestScreen::~TestScreen() = default;

void TestScreen::setSlotDraws(std::unique_ptr<SlotDraws> draws)
{
    m_slotDraws = std::move(draws);
}

void TestScreen::playerVisitedMenu()
{
    m_progress.visitMenu();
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
    Frame1->setGeometry(Twips::rect(1560, 2400, 7695, 4215));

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
        QLabel *label = makeLabel(Frame1, line.name, Twips::rect(0, line.top, 7695, line.height), ocr, yellow);
        label->setText(tr(line.text));
        text << label->text();
    }
    // Its caption is never seen, so a screen reader calls it by what it holds.
    Frame1->setAccessibleName(tr("Instructions"));
    return text.join(u' ');
}

bool TestScreen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_progress.arrive())
        reset();
    return QMainWindow::event(event);
}

void TestScreen::hideEvent(QHideEvent *event)
{
    // The window system hides a window it minimizes, which leaves the test as it is; the
    // program hiding the window ends the test, and showing it again starts a new one.
    if (!event->spontaneous() && !isMinimized())
        m_progress.hidden();
    QMainWindow::hideEvent(event);
}

void TestScreen::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit handedOver();
}

void TestScreen::reset()
{
    // The instructions cover the cards, so the keyboard focus keeps off them until StartTest.
    m_table->setFocusPolicy(Qt::NoFocus);
    Exitprog->hide();
    Restart->hide();
    Wins->hide();
    Percent->hide();
    Frame1->show();
    // A card turned just before still gets its deal, behind the instructions, so that the
    // next test starts with every card face down.
    if (!m_progress.isDealDue())
        Timer1->stop();
    Starttestbutton->show();
    Starttestbutton->setFocus();
    m_progress.reset();
}

void TestScreen::startTest()
{
    Frame1->hide();
    Starttestbutton->hide();
    // The focus leaves the hidden button for the row of cards, where a choice starts.
    m_table->setFocusPolicy(Qt::TabFocus);
    m_table->setFocus();
    if (m_progress.isNeverDealt())
        placeCards();
    m_progress.start();
}

void TestScreen::chooseQueen()
{
    if (!m_progress.canChoose() || !counted(m_progress.countChoice()))
        return;
    Percent->show();
    if (!turnOver(Queen, PictureFile::find))
        return;
    if (!winnings())
        return;
    CheckProgress();
    Timer1->start();
    announceResult();
}

void TestScreen::chooseJoker(Card *joker)
{
    if (!m_progress.canChoose() || !counted(m_progress.countChoice()))
        return;
    Wins->show();
    Percent->show();
    if (!turnOver(joker, PictureFile::miss))
        return;
    Wins->setText(RatingTexts::missText(m_progress.record()));
    CheckProgress();
    Timer1->start();
    Percentage();
    announceResult();
}

void TestScreen::announceResult()
{
    // What the screen shows after the choice, the result and then the rating; nothing once the
    // screen has handed over to the menu.
    if (Wins->isVisible())
        m_announcement->announce(Wins->text() + u' ' + Percent->text());
}

bool TestScreen::winnings()
{
    if (!counted(m_progress.countFind()))
        return false;
    Wins->setText(RatingTexts::scoreText(m_progress.record()));
    Wins->show();
    Percentage();
    return true;
}

void TestScreen::Percentage()
{
    Percent->show();
    Percent->setText(RatingTexts::currentRatingText(m_progress.record(), QLocale()));
}

void TestScreen::CheckProgress()
{
    switch (m_progress.checkProgress()) {
    case TestProgress::Check::GoOn:
        break;
    case TestProgress::Check::ShowFinalRating:
        Wins->setText(RatingTexts::finalRatingText(m_progress.record(), QLocale()));
        Exitprog->show();
        Restart->show();
        break;
    case TestProgress::Check::HandOver:
        hide();
        emit handedOver();
        break;
    }
}

void TestScreen::chooseSlot(int slot)
{
    if (Card *card = m_table->cardInSlot(slot))
        card->click();
}

void TestScreen::Shuffle()
{
    // One read of the face-down file serves all three cards: what is read is the same
    // whichever card goes where.
    const std::optional<QPixmap> faceDown = loadPicture(PictureFile::faceDown);
    if (!faceDown)
        return;
    m_slotDraws->reseed();
    const Deal::Slots drawn = Deal::drawSlots(*m_slotDraws, [] { QCoreApplication::processEvents(); });
    // The cards turn face down and move in one step; until then no choice is taken, so a
    // press in the yields above can choose no card by the slot it lay in before.
    m_table->deal(*faceDown, drawn);
    m_progress.dealt();
}

void TestScreen::placeCards()
{
    // A new screen lays the cards out in one order, so its first test starts from slots drawn
    // at random like every deal, keeping the pictures the cards show.
    m_slotDraws->reseed();
    m_table->place(Deal::drawSlots(*m_slotDraws, [] {}));
    m_progress.dealt();
}

std::optional<QPixmap> TestScreen::loadPicture(QLatin1String fileName)
{
    const PictureLoader::Loaded loaded = m_pictures->load(PictureFile::inProgramFolder(fileName));
    if (!loaded.error.isEmpty()) {
        fail(loaded.error);
        return std::nullopt;
    }
    return loaded.picture;
}

bool TestScreen::turnOver(Card *card, QLatin1String fileName)
{
    const std::optional<QPixmap> picture = loadPicture(fileName);
    if (picture)
        m_table->turnOver(card, *picture);
    return picture.has_value();
}

bool TestScreen::counted(bool countedWithinRange)
{
    if (!countedWithinRange)
        fail(tr("The score of the test overflowed."));
    return countedWithinRange;
}

void TestScreen::fail(const QString &message)
{
    // Nothing of the test may go on while the failure is reported.
    Timer1->stop();
    emit failed(message);
}
