#include "screens/failurereport.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>

void FailureReport::report(const QString &message)
{
    if (m_reported)
        return;
    m_reported = true;

    qCritical().noquote() << message;
    // With every window of the game gone, nothing but the message can be clicked.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    QMessageBox::critical(nullptr, tr("Justice Dept."), message);
    QCoreApplication::exit(EXIT_FAILURE);
}
