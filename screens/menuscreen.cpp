#include "screens/menuscreen.h"

#include "screens/layout.h"
#include "screens/menuswitch.h"
#include "screens/pushbutton.h"
#include "screens/testscreen.h"
#include "screens/titles.h"
#include "screens/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// A modifier alone is no act on the menu screen: a window switcher's key combination starts
// with one, pressed while the menu screen still holds the focus.
bool actsOnTheMenu(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return false;
    default:
        return true;
    }
}

}

MenuScreen::MenuScreen(PictureLoader *pictures, QWidget *parent)
    : Backdrop(parent)
    , m_pictures(pictures)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr(Titles::game));

    Command1 = makePushButton(this, "Command1", tr("VLO Training"), Twips::rect(Layout::Menu::Command1));
    Exit = makePushButton(this, "Exit", tr("Exit"), Twips::rect(Layout::Menu::Exit));
    setTabOrder(Command1, Exit);
    Command1->setFocus();
    // A key pressed on the menu screen is going there, as a click is; the focus alone passing
    // to it is not.
    Command1->installEventFilter(this);
    Exit->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &MenuScreen::openTraining);
    connect(Exit, &QPushButton::clicked, this, &MenuScreen::exitRequested);

    resize(Layout::toPixels(Layout::windowWidth), Layout::toPixels(Layout::Menu::height));
    move(0, 0);
}

MenuScreen::~MenuScreen() = default;

void MenuScreen::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit exitRequested();
}

void MenuScreen::paintEvent(QPaintEvent *event)
{
    Backdrop::paintEvent(event);
    // While the player reads the menu, once it is on the screen.
    if (!std::exchange(m_painted, true))
        QTimer::singleShot(0, this, &TestScreen::prepareFonts);
}

void MenuScreen::mousePressEvent(QMouseEvent *event)
{
    playerActed();
    Backdrop::mousePressEvent(event);
}

void MenuScreen::keyPressEvent(QKeyEvent *event)
{
    if (actsOnTheMenu(event))
        playerActed();
    Backdrop::keyPressEvent(event);
}

bool MenuScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_testScreen.get() && event->type() == QEvent::KeyPress
        && actsOnTheMenu(static_cast<QKeyEvent *>(event)))
        playerActed();
    // Seen before the test screen itself takes its activation: a switch to the menu screen
    // and back is going there.
    if (watched == m_testScreen.get() && event->type() == QEvent::WindowActivate && m_switch->takeSwitch())
        playerActed();
    return Backdrop::eventFilter(watched, event);
}

void MenuScreen::playerActed()
{
    if (m_testScreen)
        m_testScreen->playerVisitedMenu();
}

void MenuScreen::openTraining()
{
    if (!m_testScreen) {
        m_testScreen = std::make_unique<TestScreen>(m_pictures);
        connect(m_testScreen.get(), &TestScreen::handedOver, this, &MenuScreen::comeBack);
        connect(m_testScreen.get(), &TestScreen::exitRequested, this, &MenuScreen::exitRequested);
        connect(m_testScreen.get(), &TestScreen::failed, this, &MenuScreen::failed);
        m_switch = new MenuSwitch(this, m_testScreen.get(), this);
        m_testScreen->installEventFilter(this);
    }
    playerActed();
    // A Wayland client may not raise or activate its own windows; one shown anew comes to the
    // front and takes the focus.
    if (m_testScreen->isVisible() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        m_testScreen->hide();
    m_testScreen->setWindowState(m_testScreen->windowState() & ~Qt::WindowMinimized);
    m_testScreen->show();
    m_testScreen->raise();
    m_testScreen->activateWindow();
}

void MenuScreen::comeBack()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
