#include "screens/failurereport.h"

#include "screens/titles.h"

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
    // The message names a path and a reason, which may hold '<' and '&': it is shown as it is,
    // never as markup, which would have the dialog read files the path names.
    QMessageBox box(QMessageBox::Critical, tr(Titles::game), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    QCoreApplication::exit(EXIT_FAILURE);
}
