/*
 * Writes dates as text by walking a format mask, and reads short dates back with the same
 * settings. DateTimeWriter gathers equal letters into a token and appends its value; tokens that
 * stand for a settings format call write again on that format. The ToStr functions are fixed masks
 * passed through it. Reading takes only the order of day, month and year from the short date
 * format, not the field widths.
 */
#include "runtime/DateText.h"

#include "runtime/ConvertError.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Splits the value once into date and time and collects the output in one string, so a writer
// serves a single text. It holds the settings by reference, and they must outlive it.
class DateTimeWriter
{
public:
    DateTimeWriter(TDateTime value, const TFormatSettings& settings)
        : settings(settings), date(DateTimeToQDate(value)), time(DateTimeToQTime(value))
    {
    }

    // Depth counts nested formats: the mask "c" runs at 0, the short date format at 1, and a
    // "ddddd" inside that at 2. Anything deeper adds no text.
    void write(const QString& mask, int depth = 0)
    {
        // Settings formats are expanded in place; the depth guard stops a format naming itself.
        if (depth > 2)
            return;
        for (qsizetype i = 0; i < mask.size();) {
            const QChar c = mask[i];
            // Quoted text ends at the next quote of the same kind, or at the end of the mask when
            // there is none. "hh'h'nn" at 14:30 gives "14h30".
            if (c == u'\'' || c == u'"') {
                const auto close = mask.indexOf(c, i + 1);
                const auto end = close < 0 ? mask.size() : close;
                out += mask.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            const QChar token = c.toLower();
            qsizetype count = 1;
            while (i + count < mask.size() && mask[i + count].toLower() == token)
                ++count;
            if (writeToken(token, static_cast<int>(count), depth)) {
                i += count;
            } else {
                // Only one character is consumed, so a run such as "--" comes through here twice.
                writeLiteral(c);
                ++i;
            }
        }
    }

    QString text() const { return out; }

private:
    void writeLiteral(QChar c)
    {
        if (c == u'/')
            out += settings.DateSeparator;
        else if (c == u':')
            out += settings.TimeSeparator;
        else
            out += c;
    }

    bool writeToken(QChar token, int count, int depth)
    {
        switch (token.unicode()) {
        case u'd':
            writeDay(count, depth);
            break;
        case u'm':
            // Only one or two letters can mean minutes; "mmm" after "hh" is still the month name.
            // In "hh:nn:mm" the "n" token clears the flag, so "mm" is the month.
            if (count <= 2 && lastWasHour)
                out += padded(time.minute(), count);
            else if (count <= 2)
                out += padded(date.month(), count);
            else if (count == 3)
                out += settings.ShortMonthNames[date.month() - 1];
            else
                out += settings.LongMonthNames[date.month() - 1];
            break;
        case u'y':
            // One or two letters give 2024 as "24", three or more as "2024".
            out += count <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
        case u'h':
            out += padded(time.hour(), std::min(count, 2));
            break;
        case u'n':
            out += padded(time.minute(), std::min(count, 2));
            break;
        case u's':
            out += padded(time.second(), std::min(count, 2));
            break;
        case u'z':
            // Three letters pad, so 7 ms is "007"; any other count gives "7".
            out += padded(time.msec(), count == 3 ? 3 : 1);
            break;
        case u't':
            write(count == 1 ? settings.ShortTimeFormat : settings.LongTimeFormat, depth + 1);
            break;
        case u'c':
            write(settings.ShortDateFormat, depth + 1);
            if (time.msecsSinceStartOfDay() != 0) {
                out += u' ';
                write(settings.LongTimeFormat, depth + 1);
            }
            break;
        default:
            return false;
        }
        // Literals between "h" and "m" keep "m" as minutes ("hh:mm").
        lastWasHour = token == u'h';
        return true;
    }

    void writeDay(int count, int depth)
    {
        // Qt numbers Monday 1 to Sunday 7; the remainder moves Sunday to index 0 and keeps the
        // rest.
        const int weekDay = date.dayOfWeek() % 7; // Sunday first
        if (count <= 2)
            out += padded(date.day(), count);
        else if (count == 3)
            out += settings.ShortDayNames[weekDay];
        else if (count == 4)
            out += settings.LongDayNames[weekDay];
        else if (count == 5)
            write(settings.ShortDateFormat, depth + 1);
        else
            write(settings.LongDateFormat, depth + 1);
    }

    const TFormatSettings& settings;
    const QDate date;
    const QTime time;
    bool lastWasHour = false;
    QString out;
};

// Positions of day, month and year in the short date format.
std::array<int, 3> dateOrder(const QString& format)
{
    // Sorts the fields (0 day, 1 month, 2 year) by where their letter first appears. In
    // "mm/dd/yyyy" they are at 3, 0 and 6, which gives {1, 0, 2}. A format lacking one of the
    // letters counts as day, month, year.
    const QString lower = format.toLower();
    std::array<std::pair<qsizetype, int>, 3> found{
        {{lower.indexOf(u'd'), 0}, {lower.indexOf(u'm'), 1}, {lower.indexOf(u'y'), 2}}};
    if (std::any_of(found.begin(), found.end(), [](const auto& f) { return f.first < 0; }))
        return {0, 1, 2};
    std::sort(found.begin(), found.end());
    return {found[0].second, found[1].second, found[2].second};
}

// Accepts one to four ASCII digits with blanks around them; a sign fails. The length limit also
// keeps toInt from overflowing.
bool toNumber(const QString& text, int& number)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4 ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    number = trimmed.toInt();
    return true;
}

// Places the year in the hundred years that start 50 before the current one. In 2025 the base is
// 1975: 75 becomes 1975, while 74 first becomes 1974, is below the base and ends as 2074.
int expandTwoDigitYear(int year)
{
    constexpr int centuryWindow = 50;
    const int centuryBase = QDate::currentDate().year() - centuryWindow;
    year += centuryBase / 100 * 100;
    if (year < centuryBase)
        year += 100;
    return year;
}

} // namespace

QString FormatDateTime(const QString& mask, TDateTime value)
{
    return FormatDateTime(mask, value, FormatSettings());
}

QString FormatDateTime(const QString& mask, TDateTime value, const TFormatSettings& settings)
{
    DateTimeWriter writer(value, settings);
    writer.write(mask);
    return writer.text();
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

bool TryStrToDate(const QString& text, TDateTime& value)
{
    return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    // Empty parts are kept, so "5//2024" has three parts and fails in toNumber.
    const QStringList parts = text.split(settings.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;

    // [day, month, year]
    std::array<int, 3> fields{0, 0, QDate::currentDate().year()};
    bool shortYear = false;
    int part = 0;
    for (int field : dateOrder(settings.ShortDateFormat)) {
        // The year's turn is skipped without using up a part. With "dd/mm/yyyy", "5/3" sets day 5
        // and month 3 and keeps the current year.
        if (field == 2 && parts.size() == 2)
            continue;
        if (!toNumber(parts[part], fields[field]))
            return false;
        // Judged by the length typed, not the value: "24" is expanded, "0024" stays year 24.
        if (field == 2)
            shortYear = parts[part].trimmed().size() <= 2;
        ++part;
    }
    if (shortYear)
        fields[2] = expandTwoDigitYear(fields[2]);

    const QDate date(fields[2], fields[1], fields[0]);
    // Catches numbers that form no date, such as 31/02. The caller's value is written only after
    // this test.
    if (!date.isValid() || date.year() < 1)
        return false;
    value = DateFromQDate(date);
    return true;
}

TDateTime StrToDate(const QString& text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return value;
}
