#pragma once

// Oracle's format models: number masks (9 0 , . G D FM S MI PR $) and date masks (YYYY MM DD
// HH24 MI SS MON DAY ... with quoted text and separators), for TO_CHAR, TO_NUMBER and TO_DATE.

#include "erp/OracleFunctionsSupport.h"

#include <QString>

namespace erp::oracle {

struct NumericCharacters
{
    QChar decimal = kDecimal;
    QChar group = kGroup;
};

// Reads "NLS_NUMERIC_CHARACTERS=',.'" (decimal first, then group). Other settings are refused.
NumericCharacters parseNlsArgument(const QString& nls);

// True when the mask is a number format model; TO_CHAR tells numbers from day numbers by it.
bool isNumberMask(const QString& mask);

// Throws ErpError on a mask that is not a number format model. A value too wide for the mask
// gives '#' over the whole width, as Oracle does.
QString formatNumber(double number, const QString& mask, NumericCharacters nls);
double parseNumber(const QString& text, const QString& mask, NumericCharacters nls);

// Masks are matched ignoring case; MONTH, MON, DAY, DY and AM follow the case of the mask
// ("MON" JAN, "Mon" Jan). Names are English (NLS_DATE_LANGUAGE AMERICAN).
QString formatDate(double days, const QString& mask);
// Oracle's defaults for parts the mask lacks: current year and month, day 1, midnight.
double parseDate(const QString& text, const QString& mask);

// TRUNC(date, format): 'DD' (also 'DDD', 'J'), 'MM' ('MON', 'MONTH'), 'YYYY' ('YY', 'YEAR'),
// 'Q', 'D' (start of the week, Sunday), 'HH' ('HH24', 'HH12'), 'MI'.
double truncateDate(double days, const QString& format);

} // namespace erp::oracle
