// Character functions: SUBSTR, INSTR, LPAD, RPAD, TRIM, LTRIM, RTRIM, REPLACE, TRANSLATE,
// UPPER, LOWER, INITCAP, LENGTH, CHR, ASCII.

#include "erp/ErpError.h"
#include "erp/OracleFunctionsSupport.h"

namespace erp::oracle {
namespace {

// Null passes through unchanged; a number is turned into text first, as in the other functions
// here that call toText.
Value upper(const Args& a)
{
    return a[0].isNull() ? a[0] : Value::fromText(toText(a[0]).toUpper());
}

Value lower(const Args& a)
{
    return a[0].isNull() ? a[0] : Value::fromText(toText(a[0]).toLower());
}

// Lower-cases the whole text, then raises each character that follows something other than a
// letter or digit. o'NEIL 2ND becomes O'Neil 2nd: the apostrophe starts a word, while the n after
// the digit does not.
Value initcap(const Args& a)
{
    if (a[0].isNull())
        return a[0];
    QString text = toText(a[0]).toLower();
    bool wordStart = true;
    for (QChar& c : text) {
        if (wordStart)
            c = c.toUpper();
        wordStart = !c.isLetterOrNumber();
    }
    return Value::fromText(text);
}

Value length(const Args& a)
{
    // Counts UTF-16 code units, so a character outside the basic plane counts as two.
    return a[0].isNull() ? a[0] : Value::fromNumber(toText(a[0]).size());
}

// SUBSTR(s, position[, length]): position 0 is 1, a negative one counts from the end.
Value substr(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const QString text = toText(a[0]);
    int position = toInt(a[1]);
    if (position == 0)
        position = 1;
    // Turns the 1-based position into a 0-based index. For ABCDE, position -2 gives 5 - 2 = 3, so
    // the result starts at D; position -6 gives -1 and ends in Null below.
    const int start = position > 0 ? position - 1 : int(text.size()) + position;
    if (start < 0 || start >= text.size())
        return Value::null();
    if (a.size() < 3)
        return Value::fromText(text.mid(start));
    const int count = toInt(a[2]);
    return count < 1 ? Value::null() : Value::fromText(text.mid(start, count));
}

// INSTR(s, sub[, position[, occurrence]]); a negative position searches backwards from the end.
Value instr(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const QString text = toText(a[0]);
    const QString sub = toText(a[1]);
    const int position = a.size() > 2 ? toInt(a[2]) : 1;
    const int occurrence = a.size() > 3 ? toInt(a[3]) : 1;
    if (occurrence < 1)
        throw ErpError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    if (position == 0)
        return Value::fromNumber(0);
    int found = -1;
    int from = position > 0 ? position - 1 : int(text.size()) + position;
    for (int n = 0; n < occurrence; ++n) {
        // lastIndexOf takes a negative from as an offset from the end, so without the from < 0
        // test a backward search that had reached the start would begin again at the end.
        found =
            position > 0 ? int(text.indexOf(sub, from)) : (from < 0 ? -1 : int(text.lastIndexOf(sub, from)));
        if (found < 0)
            break;
        // Moves by one character rather than by the length of sub, so overlapping matches count:
        // INSTR('AAA', 'AA', 1, 2) finds index 0, then 1, and returns 2.
        from = position > 0 ? found + 1 : found - 1;
    }
    return Value::fromNumber(found + 1);
}

Value pad(const Args& a, bool left)
{
    if (anyNull(a))
        return Value::null();
    const int width = toInt(a[1]);
    if (width <= 0)
        return Value::null();
    const QString text = toText(a[0]);
    if (text.size() >= width)
        return Value::fromText(text.left(width));
    const QString fill = a.size() > 2 ? toText(a[2]) : QStringLiteral(" ");
    QString padding;
    // Repeats fill past the missing width, then cuts it: LPAD('7', 6, 'ab') needs 5 characters,
    // builds ababab and keeps ababa, giving ababa7. The loop ends only with a non-empty fill,
    // hence the Null check above.
    while (padding.size() < width - text.size())
        padding += fill;
    padding.truncate(width - text.size());
    return Value::fromText(left ? padding + text : text + padding);
}

Value lpad(const Args& a)
{
    return pad(a, true);
}

Value rpad(const Args& a)
{
    return pad(a, false);
}

Value strip(const Args& a, bool leading, bool trailing)
{
    if (anyNull(a))
        return Value::null();
    const QString text = toText(a[0]);
    // A set of single characters in any order, not a prefix: LTRIM('xyxab', 'xy') gives ab.
    const QString set = a.size() > 1 ? toText(a[1]) : QStringLiteral(" ");
    int begin = 0, end = int(text.size());
    while (leading && begin < end && set.contains(text[begin]))
        ++begin;
    while (trailing && end > begin && set.contains(text[end - 1]))
        --end;
    return Value::fromText(text.mid(begin, end - begin));
}

// TRIM(s[, set]): the translator writes TRIM(BOTH c FROM s) as TRIM(s, c).
Value trim(const Args& a)
{
    return strip(a, true, true);
}

Value ltrim(const Args& a)
{
    return strip(a, true, false);
}

Value rtrim(const Args& a)
{
    return strip(a, false, true);
}

// REPLACE(s, search[, replacement]): a Null replacement removes the search text.
Value replace(const Args& a)
{
    // A Null search text must leave s as it is, since QString::replace with an empty search text
    // would insert the replacement between the characters. anyNull does not fit here because a
    // Null replacement is valid.
    if (a[0].isNull() || a[1].isNull())
        return a[0];
    const QString replacement = a.size() > 2 ? toText(a[2]) : QString();
    return Value::fromText(toText(a[0]).replace(toText(a[1]), replacement));
}

// TRANSLATE(s, from, to): characters of from without a partner in to are removed.
Value translate(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const QString from = toText(a[1]), to = toText(a[2]);
    QString out;
    for (const QChar c : toText(a[0])) {
        // The first match counts if from repeats a character. TRANSLATE('a-b-c', '-ab', 'xA')
        // gives Axxc: a and - are mapped, b has no partner, and c is not in from.
        const int i = int(from.indexOf(c));
        if (i < 0)
            out += c;
        else if (i < to.size())
            out += to[i];
    }
    return Value::fromText(out);
}

Value chr(const Args& a)
{
    return a[0].isNull() ? a[0] : Value::fromText(QString(QChar(char16_t(toInt(a[0])))));
}

Value ascii(const Args& a)
{
    return a[0].isNull() ? a[0] : Value::fromNumber(toText(a[0]).at(0).unicode());
}

} // namespace

void registerTextFunctions(sqlite3* db)
{
    // SQLite tells functions apart by name and argument count, so each accepted count is
    // registered separately. The functions rely on these counts: substr reads a[1] without looking
    // at the size.
    addFunction(db, "upper", 1, upper);
    addFunction(db, "lower", 1, lower);
    addFunction(db, "initcap", 1, initcap);
    addFunction(db, "length", 1, length);
    addFunction(db, "substr", 2, substr);
    addFunction(db, "substr", 3, substr);
    for (int n = 2; n <= 4; ++n)
        addFunction(db, "instr", n, instr);
    for (int n = 2; n <= 3; ++n) {
        addFunction(db, "lpad", n, lpad);
        addFunction(db, "rpad", n, rpad);
        addFunction(db, "replace", n, replace);
    }
    for (int n = 1; n <= 2; ++n) {
        addFunction(db, "trim", n, trim);
        addFunction(db, "ltrim", n, ltrim);
        addFunction(db, "rtrim", n, rtrim);
    }
    addFunction(db, "translate", 3, translate);
    addFunction(db, "chr", 1, chr);
    addFunction(db, "ascii", 1, ascii);
}

} // namespace erp::oracle
