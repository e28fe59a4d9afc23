/*
 * Gathers raw bytes into one line until a newline comes, then escapes, cuts and logs it. The line
 * begun is kept between calls, so it may arrive in pieces. The count of lines gates it all: once
 * past the limit, input is ignored until a new load sets it back to zero.
 */
#include "pictures/decodermessages.h"

#include <QChar>
#include <QDebug>
#include <QString>

namespace {

// Each character shown takes at most four bytes of UTF-8.
constexpr qsizetype lineBytes = 4 * DecoderMessages::lineCharacters;

// Terminal controls, bidirectional overrides and every other character that does not print as
// itself are shown as escapes, as a C string writes them.
QString shown(QByteArrayView line, bool *cut)
{
    QString text;
    for (const char32_t point : QString::fromUtf8(line).toUcs4()) {
        // Asked before each character, so an escape is never split: at 199 characters a \x1b still
        // goes in whole and makes 203.
        if (text.size() >= DecoderMessages::lineCharacters) {
            *cut = true;
            break;
        }
        if (QChar::isPrint(point))
            text += QStringView(QChar::fromUcs4(point));
        else if (point < 0x100)
            text += QStringLiteral("\\x%1").arg(uint(point), 2, 16, QLatin1Char('0'));
        else
            text += QStringLiteral("\\u%1").arg(uint(point), 4, 16, QLatin1Char('0'));
    }
    return text;
}

}

void DecoderMessages::take(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && m_lines <= linesPerLoad) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
        const qsizetype room = lineBytes - m_line.size();
        if (part.size() > room)
            m_cut = true;
        m_line += part.first(qMin(part.size(), room));
        if (end < 0)
            return;
        endLine();
        bytes = bytes.sliced(end + 1);
    }
}

void DecoderMessages::startLoad()
{
    if (!m_line.isEmpty() && m_lines <= linesPerLoad)
        endLine();
    m_line.clear();
    m_cut = false;
    m_lines = 0;
}

void DecoderMessages::endLine()
{
    bool cut = m_cut;
    // Without this, a line ended in the Windows way would show \x0d at its end.
    if (m_line.endsWith('\r') && !cut)
        m_line.chop(1);
    const QString text = shown(m_line, &cut);
    m_line.clear();
    m_cut = false;
    if (text.isEmpty())
        return;
    if (m_lines < linesPerLoad)
        qInfo().noquote() << QStringLiteral("picture decoder: %1%2").arg(text, cut ? QStringLiteral("...") : QString());
    else if (m_lines == linesPerLoad)
        qInfo().noquote() << QStringLiteral("picture decoder: further messages about this picture are dropped");
    // Empty lines have returned by now and do not count; the notice does, and so is logged once a
    // load.
    ++m_lines;
}
