#pragma once

#include <QAccessible>

class QString;
class QWidget;

// Tells a screen reader at once what has just appeared on a window, as a notification that
// carries the words, by the event this platform's screen readers speak it from. It is in no
// window's list of children, so that a tool reading the window meets each text once, where
// the screen shows it.
class Announcement
{
public:
    // Announced as part of this widget's window.
    explicit Announcement(QWidget *place);
    ~Announcement();

    Announcement(const Announcement &) = delete;
    Announcement &operator=(const Announcement &) = delete;

    void announce(const QString &words);

private:
    QAccessible::Id m_notice = 0;
};
