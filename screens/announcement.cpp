#include "screens/announcement.h"

#include "screens/leafaccessible.h"
#include "screens/noticeevent.h"

#include <QString>

namespace {

// A notification that carries the words it tells.
class NoticeAccessible : public LeafAccessible
{
public:
    using LeafAccessible::LeafAccessible;

    QString text(QAccessible::Text text) const override { return text == QAccessible::Name ? m_words : QString(); }

    // Heard, not seen: it takes no room on the screen.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }

    void setWords(const QString &words) { m_words = words; }

private:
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
    NoticeEvent::send(notice, notice->text(QAccessible::Name));
}
