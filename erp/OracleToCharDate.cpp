/*
 * Writes day numbers as text under an Oracle date mask and reads such text back. readDateMask cuts
 * the mask into elements and literals, and both directions walk that list in order. formatDate
 * converts the day number once and appends piece after piece, with FM switching the padding on the
 * way. parseDate moves one position through the text, collects the fields in whatever order the
 * mask has them, and checks their ranges only after the last piece, because the month length and
 * the 12-hour clock depend on several fields.
 */
#include "erp/ErpError.h"
#include "erp/OracleToChar.h"

#include <QStringList>

namespace erp::oracle {
namespace {

const QStringList kMonths = {
    QStringLiteral("JANUARY"), QStringLiteral("FEBRUARY"), QStringLiteral("MARCH"),
    QStringLiteral("APRIL"),   QStringLiteral("MAY"),      QStringLiteral("JUNE"),
    QStringLiteral("JULY"),    QStringLiteral("AUGUST"),   QStringLiteral("SEPTEMBER"),
    QStringLiteral("OCTOBER"), QStringLiteral("NOVEMBER"), QStringLiteral("DECEMBER")};
const QStringList kDays = {QStringLiteral("SUNDAY"),    QStringLiteral("MONDAY"),   QStringLiteral("TUESDAY"),
                           QStringLiteral("WEDNESDAY"), QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"),
                           QStringLiteral("SATURDAY")};
constexpr int kNameWidth = 9; // MONTH and DAY are padded to the longest name

// Longest first, so that "MONTH" is not read as "MON" + "TH".
const QStringList kElements = {
    QStringLiteral("SSSSS"), QStringLiteral("MONTH"), QStringLiteral("YYYY"), QStringLiteral("RRRR"),
    QStringLiteral("HH24"),  QStringLiteral("HH12"),  QStringLiteral("A.M."), QStringLiteral("P.M."),
    QStringLiteral("YYY"),   QStringLiteral("MON"),   QStringLiteral("DDD"),  QStringLiteral("DAY"),
    QStringLiteral("YY"),    QStringLiteral("RR"),    QStringLiteral("MM"),   QStringLiteral("DD"),
    QStringLiteral("DY"),    QStringLiteral("HH"),    QStringLiteral("MI"),   QStringLiteral("SS"),
    QStringLiteral("AM"),    QStringLiteral("PM"),    QStringLiteral("WW"),   QStringLiteral("FM"),
    QStringLiteral("FX"),    QStringLiteral("Y"),     QStringLiteral("D"),    QStringLiteral("Q"),
    QStringLiteral("W"),     QStringLiteral("J")};

// One piece of a date mask: an element (upper-case), a literal, and how the element was written.
struct Piece
{
    QString element; // empty for a literal
    QString written;
};

bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber() && c != u'"';
}

QList<Piece> readDateMask(const QString& mask)
{
    QList<Piece> pieces;
    int i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        if (c == u'"') {
            const int end = int(mask.indexOf(u'"', i + 1));
            if (end < 0)
                throw ErpError(QStringLiteral("ORA-01821: date format not recognized: %1").arg(mask));
            pieces.append({QString(), mask.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (isSeparator(c)) {
            pieces.append({QString(), QString(c)});
            ++i;
            continue;
        }
        bool found = false;
        // The first match wins, which is why kElements must keep longer names ahead of their
        // prefixes: HH24MI gives HH24 and MI, not HH and a stray 24.
        for (const QString& element : kElements) {
            if (mask.mid(i, element.size()).compare(element, Qt::CaseInsensitive) == 0) {
                pieces.append({element, mask.mid(i, element.size())});
                i += int(element.size());
                found = true;
                break;
            }
        }
        if (!found)
            throw ErpError(QStringLiteral("ORA-01821: date format not recognized: %1").arg(mask));
    }
    return pieces;
}

// "MON" JAN, "Mon" Jan, "mon" jan: the case of the first two letters as written.
QString inCaseOf(const QString& written, const QString& upperName)
{
    if (written[0].isLower())
        return upperName.toLower();
    if (written.size() > 1 && written[1].isLower())
        return upperName.left(1) + upperName.mid(1).toLower();
    return upperName;
}

// Pads with zeros to width unless FM is on: 7 in width 2 gives 07, or 7 under FM. A longer value
// is kept whole.
QString number(qint64 value, int width, bool fillMode)
{
    return fillMode ? QString::number(value) : QString::number(value).rightJustified(width, u'0');
}

QString formatElement(const Piece& piece, const QDateTime& when, bool fillMode)
{
    const QDate date = when.date();
    const QTime time = when.time();
    const QString& e = piece.element;
    // The 12-hour clock has no 0: hours 0 and 12 both give 12, and 13 gives 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Qt numbers Monday 1 to Sunday 7, so the remainder moves Sunday to the front, where kDays has
    // it.
    const int weekDay = date.dayOfWeek() % 7; // 0 = Sunday
    auto name = [&](const QString& upper, bool padded) {
        const QString text = inCaseOf(piece.written, upper);
        return padded && !fillMode ? text.leftJustified(kNameWidth) : text;
    };
    if (e == u"YYYY" || e == u"RRRR")
        return number(date.year(), 4, fillMode);
    if (e == u"YYY")
        return number(date.year() % 1000, 3, fillMode);
    if (e == u"YY" || e == u"RR")
        return number(date.year() % 100, 2, fillMode);
    if (e == u"Y")
        return number(date.year() % 10, 1, fillMode);
    if (e == u"MM")
        return number(date.month(), 2, fillMode);
    if (e == u"MONTH")
        return name(kMonths[date.month() - 1], true);
    if (e == u"MON")
        return name(kMonths[date.month() - 1].left(3), false);
    if (e == u"DD")
        return number(date.day(), 2, fillMode);
    if (e == u"DDD")
        return number(date.dayOfYear(), 3, fillMode);
    if (e == u"D")
        return QString::number(weekDay + 1);
    if (e == u"DAY")
        return name(kDays[weekDay], true);
    if (e == u"DY")
        return name(kDays[weekDay].left(3), false);
    if (e == u"HH24")
        return number(time.hour(), 2, fillMode);
    if (e == u"HH" || e == u"HH12")
        return number(hour12, 2, fillMode);
    if (e == u"MI")
        return number(time.minute(), 2, fillMode);
    if (e == u"SS")
        return number(time.second(), 2, fillMode);
    if (e == u"SSSSS")
        return number(time.msecsSinceStartOfDay() / 1000, 5, fillMode);
    if (e == u"AM" || e == u"PM")
        return inCaseOf(piece.written, time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    if (e == u"A.M." || e == u"P.M.")
        return inCaseOf(piece.written, time.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."));
    // Integer division: months 1 to 3 give 3 / 3 to 5 / 3, which is 1, and month 4 gives 6 / 3 =
    // 2.
    if (e == u"Q")
        return QString::number((date.month() + 2) / 3);
    // Week 1 starts on January 1 whatever its weekday: day 7 gives 6 / 7 + 1 = 1, and day 8 gives
    // 2.
    if (e == u"WW")
        return number((date.dayOfYear() - 1) / 7 + 1, 2, fillMode);
    if (e == u"W")
        return QString::number((date.day() - 1) / 7 + 1);
    if (e == u"J")
        return QString::number(date.toJulianDay());
    // The elements of kElements have a branch above, apart from FM and FX, which formatDate
    // handles itself. A new element without a branch would print nothing.
    return {};
}

// Reads up to maxDigits digits (an optional sign for years); Oracle takes fewer as well.
int readDigits(const QString& text, int& pos, int maxDigits)
{
    int end = pos;
    // The limit lets fields stand without separators: 20240307 under YYYYMMDD splits into 4, 2 and
    // 2 digits. A non-digit ends a field early, so 3/7 works as well.
    while (end < text.size() && end - pos < maxDigits && text[end].isDigit())
        ++end;
    if (end == pos)
        throw ErpError(
            QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
    const int value = text.mid(pos, end - pos).toInt();
    pos = end;
    return value;
}

int readName(const QString& text, int& pos, const QStringList& names, int abbreviation)
{
    for (int i = 0; i < names.size(); ++i) {
        // The full name is tried first, or March would match as Mar and leave ch in the text.
        // Either form is accepted, whether the mask says MON or MONTH.
        for (const QString& candidate : {names[i], names[i].left(abbreviation)}) {
            if (text.mid(pos, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                pos += int(candidate.size());
                return i;
            }
        }
    }
    throw ErpError(QStringLiteral("ORA-01843: not a valid month"));
}

} // namespace

QString formatDate(double days, const QString& mask)
{
    const QDateTime when = dateTimeFromDays(days);
    QString out;
    bool fillMode = false;
    // FM is a switch rather than a prefix: it affects the pieces after it until the next FM turns
    // the padding back on. FX prints nothing.
    for (const Piece& piece : readDateMask(mask)) {
        if (piece.element.isEmpty())
            out += piece.written;
        else if (piece.element == u"FM")
            fillMode = !fillMode;
        else if (piece.element != u"FX")
            out += formatElement(piece, when, fillMode);
    }
    return out;
}

double parseDate(const QString& text, const QString& mask)
{
    const QDate today = QDate::currentDate();
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    int pos = 0;
    // Takes any run of separators, including none, so 2024/3/7 and 20240307 both fit YYYY-MM-DD.
    auto skipSeparators = [&] {
        while (pos < text.size() && !text[pos].isLetterOrNumber())
            ++pos;
    };
    for (const Piece& piece : readDateMask(mask)) {
        const QString& e = piece.element;
        if (e.isEmpty()) {
            // A literal separator matches whatever separators the text has. Other literals only
            // advance by their own length, without comparing the characters.
            if (piece.written.size() == 1 && isSeparator(piece.written[0]))
                skipSeparators();
            else
                pos += int(piece.written.size());
            continue;
        }
        if (e == u"FM" || e == u"FX")
            continue;
        skipSeparators();
        if (e == u"YYYY" || e == u"RRRR") {
            year = readDigits(text, pos, 4);
        } else if (e == u"YY" || e == u"RR") {
            const int yy = readDigits(text, pos, 2);
            // RR splits the century at 50: 49 is 2049 and 50 is 1950. YY stays in the current
            // century, so 99 read in 2024 is 2099.
            year = e == u"RR" ? (yy < 50 ? 2000 + yy : 1900 + yy) : today.year() / 100 * 100 + yy;
        } else if (e == u"MM") {
            month = readDigits(text, pos, 2);
        } else if (e == u"MON" || e == u"MONTH") {
            month = readName(text, pos, kMonths, 3) + 1;
        } else if (e == u"DD") {
            day = readDigits(text, pos, 2);
        } else if (e == u"DAY" || e == u"DY") {
            readName(text, pos, kDays, 3);
        } else if (e == u"HH24") {
            hour = readDigits(text, pos, 2);
        } else if (e == u"HH" || e == u"HH12") {
            hour = readDigits(text, pos, 2);
            twelveHour = true;
        } else if (e == u"MI") {
            minute = readDigits(text, pos, 2);
        } else if (e == u"SS") {
            second = readDigits(text, pos, 2);
        } else if (e == u"AM" || e == u"PM" || e == u"A.M." || e == u"P.M.") {
            pm = text.mid(pos, 1).compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
            pos += int(e.size());
        } else {
            // Some elements can be written by formatDate but are refused here, such as DDD, Q and
            // J.
            throw ErpError(QStringLiteral("ORA-01821: date format not recognized: %1").arg(mask));
        }
    }
    if (!text.mid(pos).trimmed().isEmpty())
        throw ErpError(
            QStringLiteral("ORA-01830: date format picture ends before converting entire input string"));
    // Done after the loop because the AM or PM marker may stand before the hour in the mask. 12 %
    // 12 is 0, so 12 AM becomes 0 and 12 PM becomes 12; 1 PM becomes 13.
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            throw ErpError(QStringLiteral("ORA-01849: hour must be between 1 and 12"));
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // Must come before the day check: a QDate with month 13 is invalid and has 0 days, so a valid
    // day would be reported as the error instead.
    if (month < 1 || month > 12)
        throw ErpError(QStringLiteral("ORA-01843: not a valid month"));
    // The first of the month is used only to ask for the month's length, so February 29 passes in
    // 2024 and fails in 2023.
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth())
        throw ErpError(QStringLiteral("ORA-01847: day of month must be between 1 and last day of month"));
    if (hour > 23 || minute > 59 || second > 59)
        throw ErpError(QStringLiteral("ORA-01850: hour must be between 0 and 23"));
    // UTC has no daylight-saving gaps, so a time of day that passed the checks exists and is kept
    // as read.
    return daysFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

} // namespace erp::oracle
