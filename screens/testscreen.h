#pragma once

#include <QMainWindow>

#include <memory>

class Announcement;
class CardView;
class CardTable;
class PictureLoader;
class QGroupBox;
class QLabel;
class QPushButton;
class TestMidend;

// The window in which the player takes the test: three cards in a row. It shows what its
// midend, which runs the test, says, and hands the midend the player's input. Every time the
// player arrives at it from elsewhere in the program, the test starts again.
class TestScreen : public QMainWindow
{
    Q_OBJECT

public:
    // Its pictures come from the loader given, which outlives it.
    explicit TestScreen(PictureLoader *pictures, QWidget *parent = nullptr);
    ~TestScreen() override;

    TestMidend *midend() const { return m_midend; }

    // Looks up the faces the screen draws its texts in, before it is first needed.
    static void prepareFonts();

    // The player acted on the menu screen, so coming back to the test screen starts the test
    // again.
    void playerVisitedMenu();

signals:
    // The test screen has hidden itself and hands the player back to the menu screen.
    void handedOver();
    void exitRequested();
    // A picture file could not be loaded, or a counter overflowed; the message names it.
    void failed(const QString &message);

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    // Returns the instructions as one text.
    QString buildInstructions(QWidget *area);
    void connectMidend();

    void showInstructions();
    void hideInstructions();
    void showFinalButtons();
    void handOver();

    // Outlives the table, which reads where the cards lie from it.
    TestMidend *m_midend;

    QLabel *Percent = nullptr;
    QLabel *Wins = nullptr;
    CardTable *m_table = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *Starttestbutton = nullptr;
    QPushButton *Restart = nullptr;
    QPushButton *Exitprog = nullptr;
    std::unique_ptr<Announcement> m_announcement;
};
