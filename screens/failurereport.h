#pragma once

#include <QObject>
#include <QString>

// Reports a failure the program cannot go on from, once, and ends the program.
class FailureReport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void report(const QString &message);

private:
    bool m_reported = false;
};
