#include "screens/failurereport.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

void FailureReport::report(const QString &message)
{
    if (m_reported)
        return;
    m_reported = true;

    std::fprintf(stderr, "justice-dept: %s\n", qUtf8Printable(message));
    // With every window of the game gone, nothing but the message can be clicked.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    QMessageBox::critical(nullptr, QStringLiteral("Justice Dept."), message);
    QCoreApplication::exit(EXIT_FAILURE);
}
