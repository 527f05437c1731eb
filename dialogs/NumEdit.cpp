/*
 * A line edit for numbers that keeps plain text while it has the focus and paints a formatted
 * version when it does not. The text itself is the only store of the value: Value parses it and
 * SetValue writes it back through the decimals mask. A typed key passes a chain of checks in
 * keyPressEvent, each of which may refuse it, handle it completely or let it go on to insertion.
 * Leaving the field checks the range and either emits exited or takes the focus back.
 */
#include "dialogs/NumEdit.h"

#include "runtime/FormatFloat.h"
#include "runtime/FormatSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

QChar DecimalSeparator()
{
    return FormatSettings().DecimalSeparator;
}

// "0", "0.00", "#,##0.00", ... for FormatFloat.
QString Mask(int decimals, bool separator)
{
    QString mask = separator ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return mask;
}

bool IsEditShortcut(QKeyEvent* event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
           event->matches(QKeySequence::Cut);
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    setText(PlainText(0));
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    FAlignment = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

// The value is read before the count changes and written back afterwards, so the text gets the new
// number of decimals.
void TNumEdit::SetDecimals(int decimals)
{
    const double value = Value();
    FDecimals = qBound(0, decimals, 255);
    SetValue(value);
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    return TextToValue(text());
}

void TNumEdit::SetValue(double value)
{
    setText(PlainText(value));
    if (hasFocus())
        selectAll();
    update();
}

// Skips every character except ASCII digits and the first decimal separator. With "," as
// separator, "-1.234,50" becomes "01234.50" and then -1234.5. The leading "0" makes empty text
// yield 0.
double TNumEdit::TextToValue(const QString& text)
{
    const QChar separator = DecimalSeparator();
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            number += c;
        } else if (c == separator && !separatorSeen) {
            number += u'.';
            separatorSeen = true;
        }
    }
    const double value = number.toDouble();
    // The sign is applied only to a nonzero value, so "-0" does not become a negative zero.
    return value != 0 && text.startsWith(u'-') ? -value : value;
}

QString TNumEdit::PlainText(double value) const
{
    return FormatFloat(Mask(FDecimals, false), value);
}

QString TNumEdit::DisplayText() const
{
    return FormatFloat(Mask(FDecimals, FShowSeparator), Value());
}

// Both limits at 0 mean that there is no range. Otherwise the limits are inclusive: with 1 and 10,
// both 1 and 10 pass and 0 fails. OnOutOfRange, when set, takes the place of the beep.
bool TNumEdit::CheckRange()
{
    const double value = Value();
    if ((FMinValue == 0 && FMaxValue == 0) || (FMinValue <= value && value <= FMaxValue))
        return true;
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        QApplication::beep();
    selectAll();
    // Taking the focus back while Qt is still moving it away would be undone: wait for the move.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return false;
}

bool TNumEdit::AllSelected() const
{
    return hasSelectedText() && selectedText().size() == text().size();
}

void TNumEdit::Refuse()
{
    QApplication::beep();
}

// Replaces a typed "," or "." by the configured separator through the reference, so the later
// checks see the changed key.
bool TNumEdit::FilterKey(QChar& key)
{
    const QChar separator = DecimalSeparator();
    if (key == u',' || key == u'.')
        key = separator;
    const bool allowed = key.isDigit() || key == u'-' || key == separator || key == u'\b';
    if (!allowed) {
        Refuse();
        return false;
    }
    // Nothing but another minus may go in front of the sign of a negative number: a digit there
    // would give text such as "5-12".
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != u'-') {
        Refuse();
        return false;
    }
    if (key == separator && FDecimals == 0) {
        Refuse();
        return false;
    }
    return true;
}

// Minus switches the sign wherever the caret is, and false means the key needs no insertion. "12"
// with the caret at 1 becomes "-12" with the caret at 2. A zero value keeps its text. With
// everything selected the minus passes on and replaces the selection.
bool TNumEdit::ToggleSign(QChar key)
{
    if (key != u'-' || AllSelected())
        return true;
    const double value = Value();
    const int caret = cursorPosition();
    QString changed = text();
    if (value > 0)
        changed.prepend(u'-');
    else if (value < 0)
        changed.remove(0, 1);
    const int shift = changed.size() - text().size();
    setText(changed);
    setCursorPosition(qMax(0, caret + shift));
    return false;
}

// A second separator is not inserted; the caret just jumps behind the existing one.
bool TNumEdit::DecimalSeparatorKey(QChar key)
{
    const QChar separator = DecimalSeparator();
    if (key != separator || AllSelected())
        return true;
    const int existing = text().indexOf(separator);
    if (existing >= 0) {
        deselect();
        setCursorPosition(existing + 1);
        return false;
    }
    const int caret = cursorPosition();
    // Cuts what would exceed the decimals once the separator is inserted. With two decimals and
    // the caret at 2, "123456" is cut to "1234" and then becomes "12,34" when the separator is a
    // comma.
    if (caret + FDecimals < text().size()) {
        setText(text().left(caret + FDecimals));
        setCursorPosition(caret);
    }
    return true;
}

// Only a key that inserts a digit can lengthen the decimal part; Backspace and the clipboard
// shortcuts never drop a digit here.
bool TNumEdit::LimitDecimals(QChar key)
{
    if (!key.isDigit() || hasSelectedText())
        return true;
    const int separator = text().indexOf(DecimalSeparator());
    const int caret = cursorPosition();
    if (separator < 0 || caret <= separator || text().size() - separator - 1 < FDecimals)
        return true;
    // Inside a full decimal part the last digit makes room. In "1,25" with two decimals, typing 9
    // right after the comma first leaves "1,2" and then gives "1,92". At the end of the text the
    // digit is refused instead.
    if (caret < text().size()) {
        QString shorter = text();
        shorter.chop(1);
        setText(shorter);
        setCursorPosition(caret);
        return true;
    }
    Refuse();
    return false;
}

// Without automatic scrolling, typing stops when the text fills the box.
bool TNumEdit::FitsInBox(QChar key) const
{
    QString next = text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    next.replace(from, hasSelectedText() ? selectedText().size() : 0, QString(key));
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return fontMetrics().horizontalAdvance(next) + 4 <= area.width();
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    // Clipboard shortcuts come first because their control characters would be refused by
    // FilterKey. Pasted text does not go through the key checks; TextToValue ignores what it
    // cannot use, and the next focus change into the field rewrites the text.
    if (IsEditShortcut(event)) {
        if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText()) {
            Refuse();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key;
    if (event->key() == Qt::Key_Backspace)
        key = u'\b';
    else if (!event->text().isEmpty())
        key = event->text().at(0);
    else {
        QLineEdit::keyPressEvent(event); // caret movement and the other keys without a character
        return;
    }
    // The order matters: FilterKey normalizes the key first, and LimitDecimals comes last because
    // it may already shorten the text for the digit about to be inserted.
    if (!FilterKey(key) || !ToggleSign(key) || !DecimalSeparatorKey(key) || !LimitDecimals(key)) {
        // A refused Enter or Escape still reaches the form (default and cancel buttons).
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
            event->ignore();
        return;
    }
    if (key == u'\b') {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!FitsInBox(key)) {
        Refuse();
        return;
    }
    insert(QString(key));
}

// Rewrites the text from its value, so leftovers such as a lone "-" turn into a proper zero.
// Selecting after entered() also covers text that a connected slot has just set.
void TNumEdit::focusInEvent(QFocusEvent* event)
{
    setText(PlainText(Value()));
    QLineEdit::focusInEvent(event);
    emit entered();
    selectAll();
    // The click that gave the focus goes on to place the caret and would clear the selection, so
    // mouseReleaseEvent selects once more.
    selectAfterClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class handles the loss of focus first. A value out of range then suppresses
    // exited(), because the focus is coming back.
    QLineEdit::focusOutEvent(event);
    if (!CheckRange())
        return;
    update();
    emit exited();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectAfterClick) {
        selectAfterClick = false;
        selectAll();
    }
}

// With the focus the normal editor is drawn. Without it only the frame and DisplayText are
// painted, so thousands separators appear on screen but do not enter text().
void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).adjusted(2, 0, -2, 0);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(FAlignment | Qt::AlignVCenter), DisplayText());
}
