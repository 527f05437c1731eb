/*
 * Keeps a statement as a list of lines and calls the owner's callback after a change, when the
 * list already holds the new lines.
 */
#include "database/SqlLines.h"

#include <QRegularExpression>

void TSqlLines::Add(const QString& line)
{
    lines.append(line);
    notify();
}

void TSqlLines::Insert(int index, const QString& line)
{
    lines.insert(index, line);
    notify();
}

void TSqlLines::Delete(int index)
{
    lines.removeAt(index);
    notify();
}

void TSqlLines::Clear()
{
    lines.clear();
    notify();
}

void TSqlLines::Assign(const QStringList& newLines)
{
    lines = newLines;
    notify();
}

QString TSqlLines::Text() const
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

void TSqlLines::SetText(const QString& text)
{
    // CR LF stands first, so "a\r\nb" splits into two lines and not three.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList split = text.split(lineBreak);
    if (!split.isEmpty() && split.last().isEmpty())
        split.removeLast();
    // Going through Assign reports the whole new text as one change.
    Assign(split);
}

void TSqlLines::notify()
{
    if (changed)
        changed();
}
