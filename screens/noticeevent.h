#pragma once

class QAccessibleInterface;
class QString;

namespace NoticeEvent {

// Tells this platform's screen readers that a notice has just appeared with these words, by
// the event they speak such a notice from.
void send(QAccessibleInterface *notice, const QString &words);

}
