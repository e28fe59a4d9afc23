#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// The game's executable, which the build puts beside every test and benchmark that loads
// pictures: they decode with it, in its decoder role, as the game does.
inline QString gameExecutable()
{
#ifdef Q_OS_WIN
    const QString game = QStringLiteral("justice-dept.exe");
#else
    const QString game = QStringLiteral("justice-dept");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(game);
}
