#pragma once

#include <QLatin1String>
#include <QObject>
#include <QWidget>

// The control of a window with this object name; a test cannot go on without it.
template<typename T = QWidget>
T *findControl(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
