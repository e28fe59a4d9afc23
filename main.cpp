#include "screens/accessibility.h"
#include "screens/failurereport.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("justice-dept"));
    // What the program reports on its standard error names it, as a Unix program's does.
    qSetMessagePattern(QStringLiteral("%{appname}: %{message}"));
    // The program ends only through its Exit buttons, the menu screen's close control or a failure.
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutes();
    Accessibility::install();

    FailureReport failureReport;
    MenuScreen menu;
    QObject::connect(&menu, &MenuScreen::exitRequested, &app, [] { QCoreApplication::exit(EXIT_SUCCESS); });
    QObject::connect(&menu, &MenuScreen::failed, &failureReport, &FailureReport::report);
    menu.show();
    return QApplication::exec();
}
