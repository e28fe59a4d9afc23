// The least the game must do, in plain Qt: the menu of the bare window, whose training button
// opens a test window with the same background, menu bar, instruction lines, button and three
// cards; a click on a card loads its picture file and writes the two labels, and 750 ms later
// one read of the face-down file turns the three cards face down and moves them.

#include "barewindow.h"
#include "rules/deal.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <memory>
#include <random>

namespace {

// Read afresh every time, as the game reads its picture files: QPixmap's own loading would
// serve a file from its cache.
QPixmap pictureFile(const char *name)
{
    // A file that cannot be read gives a null pixmap and no error. The folder is known only once
    // the application object exists.
    return QPixmap::fromImage(QImage(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name)));
}

QLabel *opaqueLabel(QWidget *parent, const QRect &geometry, const QColor &text)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child widget normally lets its parent show through; filling it with the Window colour, set
    // to black below, covers the background picture.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    return label;
}

QLabel *yellowLabel(QWidget *parent, const QRect &geometry, const QString &text)
{
    QFont font(QStringLiteral("OCRACondensed"));
    // The size has a fraction, which setPointSize, taking an int, would lose.
    font.setPointSizeF(14.25);
    font.setBold(true);
    QLabel *label = opaqueLabel(parent, geometry, Qt::yellow);
    label->setText(text);
    label->setFont(font);
    return label;
}

class BareCard : public QLabel
{
public:
    using QLabel::QLabel;
    // Must be set before the card can be clicked, as calling an empty std::function throws.
    // BareTest sets it as it builds each card.
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { clicked(); }
};

// The window of one test. A click on a card leads to choose, which counts it, shows its picture
// and starts m_redeal; when that runs out, deal turns the cards over and moves them. The counts
// last as long as the window does.
class BareTest : public QMainWindow
{
public:
    BareTest()
    {
        setWindowTitle(QStringLiteral("Vlo Test"));
        menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
        auto *area = new Background;
        setCentralWidget(area);
        m_percent = yellowLabel(area, QRect(200, 24, 465, 33), {});
        m_percent->hide();
        m_wins = opaqueLabel(area, QRect(240, 360, 281, 161), Qt::white);
        m_wins->setWordWrap(true);
        m_wins->setFont(QFont(QStringLiteral("Liberation Sans"), 12, QFont::Bold));
        m_wins->hide();
        const QPixmap back(QStringLiteral(":/pictures/cardback.jpg"));
        for (int i = 0; i < 3; ++i) {
            auto *card = new BareCard(area);
            card->setPixmap(back);
            // The three places start at x 176, 336 and 496, the same ones deal uses.
            card->setGeometry(176 + 160 * i, 176, 107, 146);
            // The first card is the queen for good. Dealing moves the widgets about, so its place
            // changes but not which card it is.
            card->clicked = [this, card, i] { choose(card, i == 0); };
            m_cards[static_cast<std::size_t>(i)] = card;
        }
        auto *panel = new QWidget(area);
        // Made after the cards, so it lies above them and takes their clicks until it is hidden.
        // It reaches from x 104 to 617, past the last card's right edge at 603.
        panel->setGeometry(104, 160, 513, 281);
        const char *lines[] = {"Jusice Department. VLO Test.", "Your VLO abilities will now be tested.",
                               "Locate the Perp as many times as possible.", "You have 20 chances to locate the Perp.",
                               "The Perp might move after each attempt to", "locate him.",
                               "At the end of the test, you will be given", "your VLO rating."};
        for (int i = 0; i < 8; ++i)
            yellowLabel(panel, QRect(0, i == 0 ? 0 : 48 + 32 * (i - 1), 513, i == 0 ? 49 : 33), QLatin1String(lines[i]));
        auto *start = new QPushButton(QStringLiteral("StartTest"), area);
        start->setGeometry(328, 440, 137, 33);
        start->setFont(panel->findChild<QLabel *>()->font());
        connect(start, &QPushButton::clicked, panel, [panel, start] {
            panel->hide();
            start->hide();
        });
        m_redeal.setSingleShot(true);
        // Starting a timer that is already running begins its wait again, so the deal follows the
        // last click by the full delay.
        m_redeal.setInterval(Deal::redealDelay);
        // The default coarse timer may be off by 5 percent, which is more than 37 ms in 750.
        m_redeal.setTimerType(Qt::PreciseTimer);
        connect(&m_redeal, &QTimer::timeout, this, [this] { deal(); });
        // The menu bar takes its height from the window, so it is added to keep the area below it
        // at 554.
        resize(792, 554 + menuBar()->sizeHint().height());
        move(0, 0);
    }

private:
    struct Background : QWidget
    {
        QPixmap picture{QStringLiteral(":/pictures/background.gif")};
        void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, picture); }
    };

    // The same texts as the game's, in the same two labels.
    void choose(QLabel *card, bool queen)
    {
        // Counted before the rating is worked out, so the division below never has a zero divisor.
        ++m_attempts;
        m_finds += queen;
        card->setPixmap(pictureFile(queen ? "Perp.jpg" : "Zumbrel3.jpg"));
        if (queen) {
            m_wins->setText(QStringLiteral("You have found the Perp %1 times.\r\nYou have made %2 attempts to find the Perp.")
                                .arg(m_finds)
                                .arg(m_attempts));
        } else {
            m_wins->setText(QStringLiteral("You failed to locate the Perp.\r\nSo far you have found the Perp %1 times.\r\n"
                                           "You have made %2 attempts to find the Perp.")
                                .arg(m_finds)
                                .arg(m_attempts));
        }
        m_wins->show();
        // Four significant digits: 1 find in 3 attempts gives 33.33, and 2 in 4 gives 50.
        m_percent->setText(QStringLiteral("Your current vlo rating is %1%").arg(100.0 * m_finds / m_attempts, 0, 'g', 4));
        m_percent->show();
        m_redeal.start();
    }

    void deal()
    {
        const QPixmap back = pictureFile("CrestofJustice.jpg");
        // order[i] is the place of card i. As it is a permutation, no two cards share a place:
        // with {2, 0, 1} the queen goes to x 496 and the others to 176 and 336.
        std::array<int, 3> order{0, 1, 2};
        std::shuffle(order.begin(), order.end(), m_random);
        for (std::size_t i = 0; i < 3; ++i) {
            m_cards[i]->setPixmap(back);
            m_cards[i]->move(176 + 160 * order[i], 176);
        }
    }

    // The labels and cards belong to the central widget, which deletes them; these pointers only
    // refer to them.
    QLabel *m_percent = nullptr;
    QLabel *m_wins = nullptr;
    std::array<BareCard *, 3> m_cards{};
    QTimer m_redeal;
    int m_attempts = 0;
    int m_finds = 0;
    std::mt19937 m_random{std::random_device{}()};
};

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow menu;
    // Declared after the application and the menu, so it is destroyed before both; a widget must
    // not outlive the QApplication.
    std::unique_ptr<BareTest> test;
    QObject::connect(menu.training, &QPushButton::clicked, &menu, [&test] {
        // Only the first click builds the window. Later ones bring the same one back, with its
        // counts as they were.
        if (!test)
            test = std::make_unique<BareTest>();
        test->show();
        test->raise();
        test->activateWindow();
    });
    menu.show();
    return QApplication::exec();
}
