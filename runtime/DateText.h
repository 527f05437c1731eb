#pragma once

#include "runtime/FormatSettings.h"
#include "runtime/TDateTime.h"

#include <QString>

// Delphi's FormatDateTime. Tokens, case-insensitive: d dd ddd dddd ddddd (short date) dddddd
// (long date), m mm mmm mmmm (minutes when right after h or hh), yy yyyy, h hh, n nn, s ss,
// z zzz, t (short time), tt (long time), c (short date, then the long time unless midnight);
// "/" and ":" are the date and time separators of the settings; quoted text is copied, so is
// anything else. The am/pm tokens are not supported.
QString FormatDateTime(const QString& mask, TDateTime value);
QString FormatDateTime(const QString& mask, TDateTime value, const TFormatSettings& settings);

QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);

// Day, month and year in the order of the short date format, split by the date separator; a
// missing year is the current one, a two-digit year falls within 50 years of it.
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDate(const QString& text); // raises EConvertError
