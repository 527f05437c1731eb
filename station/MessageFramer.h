#pragma once

#include <QString>
#include <QStringList>

// Where a conveyor message ends in the text a link receives:
// - Torfresma: at the first "g" after the 25-character head (the weight in grams and its "g"); and
//   before a box's bar code that begins inside the text (19 digits, then the reading's shape):
//   what came before it is a text of its own, so that junk never swallows the box after it;
// - Aplipack: after 25 characters, or at "NO LEIDO" when the text so far ends with it; and before
//   a whole box text (the pre-label's id, the product's digits, the weight) that begins inside it;
// - both: at a line break;
// - Stream: every piece of text as it came (a network scale; its frames are reassembled later).
enum class MessageRule
{
    Torfresma,
    Aplipack,
    Stream,
};

// Turns a received text into messages. A text that never completes stays pending until the caller
// takes it with Flush (after a quiet time); one that grows past MaxPending is handed over at once,
// and the noise that follows it is dropped up to the next box or the quiet time, so that a burst of
// noise is one message however long it is.
class MessageFramer
{
public:
    static constexpr qsizetype MaxPending = 1024;

    explicit MessageFramer(MessageRule rule) : rule(rule) {}

    // Appends what arrived; returns the messages it completed, in order, trimmed (Stream: as received).
    QStringList Append(const QString& text);
    // The incomplete text as it stands, trimmed (empty when nothing is pending); the buffer is emptied.
    QString Flush();
    // Text is waiting, or a burst of noise is being dropped: either ends at Flush.
    bool Pending() const { return !buffer.isEmpty() || droppingNoise; }

private:
    // The length of the message at the start of the buffer, or 0 while it is incomplete.
    qsizetype messageLength() const;

    // Whether a box's text begins at buffer[from] (Torfresma: its bar code; Aplipack: the whole
    // text), and where the first one after the start of the buffer begins (-1: none).
    bool boxAt(qsizetype from) const;
    qsizetype nextBox() const;

    MessageRule rule;
    QString buffer;
    bool droppingNoise = false; // a burst went past MaxPending; the rest of it is dropped
};
