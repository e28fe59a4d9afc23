#include "midend/testmidend.h"

#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "rules/ratingtexts.h"
#include "rules/slotdraws.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

TestMidend::TestMidend(PictureLoader *pictures, QObject *parent)
    : QObject(parent)
    , m_slotDraws(std::make_unique<ClockSeededDraws>())
    , m_pictures(pictures)
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("testMidend"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(Deal::redealDelay);
    // Its tick deals once. Precise, as a coarse timer may tick up to 5% early or late.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TestMidend::Shuffle);
    // Created armed; the arrival that follows the first showing disarms it.
    Timer1->start();
}

TestMidend::~TestMidend() = default;

Deal::Card TestMidend::cardInSlot(int slot) const
{
    for (std::size_t card = 0; card < m_slots.size(); ++card) {
        if (m_slots[card] == slot)
            return Deal::Card(card);
    }
    // The slots of a deal are always the three slots in some order.
    Q_UNREACHABLE();
    return Deal::Queen;
}

void TestMidend::setSlotDraws(std::unique_ptr<SlotDraws> draws)
{
    m_slotDraws = std::move(draws);
}

void TestMidend::screenActivated()
{
    if (m_progress.screenActivated())
        reset();
}

void TestMidend::playerVisitedMenu()
{
    m_progress.visitMenu();
}

void TestMidend::screenHidden()
{
    m_progress.screenHidden();
}

void TestMidend::reset()
{
    emit testReset();
    // A card turned just before still gets its deal, behind the instructions, so that the
    // next test starts with every card face down.
    if (!m_progress.isDealDue())
        Timer1->stop();
    m_progress.reset();
}

void TestMidend::startTest()
{
    emit cardsUncovered();
    if (m_progress.isNeverDealt())
        placeCards();
    m_progress.start();
}

void TestMidend::choose(Deal::Card card)
{
    // Which card was chosen decides everything, not the slot it lies in. A find is scored and
    // rated at once; a miss is worded at once and rated after the end-of-test check.
    const bool find = card == Deal::Queen;
    if (!m_progress.canChoose() || !countChoice())
        return;
    if (!turnOver(card, find ? PictureFile::find : PictureFile::miss))
        return;
    if (find) {
        if (!winnings())
            return;
    } else {
        writeWins(RatingTexts::missText(m_progress.record()));
    }
    CheckProgress();
    Timer1->start();
    if (!find)
        Percentage();
    if (m_progress.stage() != TestProgress::Stage::HandedOver)
        emit choiceRated(m_wins + u' ' + m_percent);
}

void TestMidend::chooseSlot(int slot)
{
    if (slot >= 1 && slot <= Deal::slotCount)
        choose(cardInSlot(slot));
}

void TestMidend::exitProgram()
{
    emit exitRequested();
}

bool TestMidend::dealNow()
{
    if (!Timer1->isActive())
        return false;
    // As the tick of a single-shot timer: disarmed first, then the deal.
    Timer1->stop();
    Shuffle();
    return true;
}

bool TestMidend::winnings()
{
    if (!countFind())
        return false;
    writeWins(RatingTexts::scoreText(m_progress.record()));
    Percentage();
    return true;
}

void TestMidend::Percentage()
{
    m_percent = RatingTexts::currentRatingText(m_progress.record(), QLocale());
    emit percentChanged(m_percent);
}

void TestMidend::CheckProgress()
{
    switch (m_progress.checkProgress()) {
    case TestProgress::Check::GoOn:
        break;
    case TestProgress::Check::ShowFinalRating:
        writeWins(RatingTexts::finalRatingText(m_progress.record(), QLocale()));
        emit testOver();
        break;
    case TestProgress::Check::HandOver:
        emit handedOver();
        break;
    }
}

void TestMidend::writeWins(const QString &text)
{
    m_wins = text;
    emit winsChanged(m_wins);
}

void TestMidend::Shuffle()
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
    m_slots = drawn;
    emit cardsDealt(*faceDown);
    m_progress.dealt();
}

void TestMidend::placeCards()
{
    // A new screen lays the cards out in one order, so its first test starts from slots drawn
    // at random like every deal, keeping the pictures the cards show.
    m_slotDraws->reseed();
    m_slots = Deal::drawSlots(*m_slotDraws, [] {});
    emit cardsPlaced();
    m_progress.dealt();
}

std::optional<QPixmap> TestMidend::loadPicture(QLatin1String fileName)
{
    const PictureLoader::Loaded loaded = m_pictures->load(PictureFile::inProgramFolder(fileName));
    if (!loaded.error.isEmpty()) {
        fail(loaded.error);
        return std::nullopt;
    }
    return loaded.picture;
}

bool TestMidend::turnOver(Deal::Card card, QLatin1String fileName)
{
    const std::optional<QPixmap> picture = loadPicture(fileName);
    if (picture)
        emit cardTurned(card, *picture);
    return picture.has_value();
}

bool TestMidend::countChoice()
{
    if (m_progress.countChoice())
        return true;
    fail(tr("The score of the test overflowed."));
    return false;
}

bool TestMidend::countFind()
{
    if (m_progress.countFind())
        return true;
    fail(tr("The score of the test overflowed."));
    return false;
}

void TestMidend::fail(const QString &message)
{
    // Nothing of the test may go on while the failure is reported.
    Timer1->stop();
    emit failed(message);
}
