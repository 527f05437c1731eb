#pragma once

#include "runtime/FormatSettings.h"

#include <QString>

// General format: up to 15 significant digits, no thousands separators, no trailing zeros;
// scientific ("1E15", "1,5E-7") only below 0.00001 or past 15 integer digits.
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);

// Blanks around the text, a sign, the decimal separator and an exponent are accepted;
// thousands separators are not. StrToFloat raises EConvertError on a text that is no number.
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, QChar decimalSeparator);
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, QChar decimalSeparator);
double StrToFloatDef(const QString& text, double defaultValue);
