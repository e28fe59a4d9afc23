#include "decoder/role.h"
#include "pictures/pictureloader.h"
#include "screens/accessibility.h"
#include "screens/failurereport.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/uiautomationguard.h"

#include <QApplication>

#include <cstdio>

namespace {

// Every message goes to standard error, where a player who starts the game from a terminal
// reads it; some builds of Qt send messages to the system journal instead.
void toStandardError(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

}

int main(int argc, char *argv[])
{
    if (DecoderRole::isAsked(argc, argv))
        DecoderRole::run();
    // The game reads no command line: Qt is told the program's name alone.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("justice-dept"));
    // What the program reports names it, as a Unix program's report does.
    qSetMessagePattern(QStringLiteral("%{appname}: %{message}"));
    qInstallMessageHandler(toStandardError);
    // The program ends only through its Exit buttons, the menu screen's close control or a failure.
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutes();
    Accessibility::install();
    const UiAutomationGuard automationGuard;

    FailureReport failureReport;
    // The game is its own picture decoder: the program as the system reports it running (on
    // Linux, /proc/self/exe), wherever it lies. Made before the menu, so that the decoder has
    // started long before the training button opens the test screen, which then shows at once.
    PictureLoader pictures(QCoreApplication::applicationFilePath());
    MenuScreen menu(&pictures);
    QObject::connect(&menu, &MenuScreen::exitRequested, &app, [] { QCoreApplication::exit(EXIT_SUCCESS); });
    QObject::connect(&menu, &MenuScreen::failed, &failureReport, &FailureReport::report);
    menu.show();
    return QApplication::exec();
}
