#pragma once

#include "screens/backdrop.h"

#include <memory>

class MenuSwitch;
class PictureLoader;
class QPushButton;
class TestScreen;

// The window the program opens on and comes back to after every test.
class MenuScreen : public Backdrop
{
    Q_OBJECT

public:
    // Its pictures, and the test screen's, come from the loader given, which outlives it.
    explicit MenuScreen(PictureLoader *pictures, QWidget *parent = nullptr);
    ~MenuScreen() override;

    // The one test screen of the run, or null until the training button first opens it.
    TestScreen *testScreen() const { return m_testScreen.get(); }

signals:
    void exitRequested();
    void failed(const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openTraining();
    void comeBack();
    void playerActed();

    QPushButton *Command1 = nullptr;
    QPushButton *Exit = nullptr;
    PictureLoader *m_pictures;
    // How the player comes to the menu screen while the test screen is open.
    MenuSwitch *m_switch = nullptr;
    // Its own top-level window, with no owner, so the menu screen keeps it by hand.
    std::unique_ptr<TestScreen> m_testScreen;
    bool m_painted = false;
};
