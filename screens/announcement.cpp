#include "screens/announcement.h"

#include <QAccessibleInterface>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace {

// Orca speaks a notification when it shows itself: its role, then its name. A label's change
// of name it ignores.
class NoticeAccessible : public QAccessibleInterface
{
public:
    explicit NoticeAccessible(QWidget *place)
        : m_place(place)
    {
    }

    bool isValid() const override { return !m_place.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_place ? m_place->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_place); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text text) const override { return text == QAccessible::Name ? m_words : QString(); }
    void setText(QAccessible::Text, const QString &) override {}

    // Heard, not seen: it takes no room on the screen.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_place || !m_place->isVisible();
        return state;
    }

    void setWords(const QString &words) { m_words = words; }

private:
    QPointer<QWidget> m_place;
    QString m_words;
};

}

Announcement::Announcement(QWidget *place)
    : m_notice(QAccessible::registerAccessibleInterface(new NoticeAccessible(place)))
{
}

Announcement::~Announcement()
{
    QAccessible::deleteAccessibleInterface(m_notice);
}

void Announcement::announce(const QString &words)
{
    auto *notice = static_cast<NoticeAccessible *>(QAccessible::accessibleInterface(m_notice));
    // Speech Dispatcher loses an utterance whose lines end in CR LF, and with it what follows.
    notice->setWords(words.simplified());
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
