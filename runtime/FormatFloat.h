#pragma once

#include "runtime/FormatSettings.h"

#include <QString>

// Delphi's FormatFloat. Mask characters: "0" digit always written, "#" digit written when
// significant, "." decimal point, "," (before the point) thousands grouping, text in single or
// double quotes copied as it stands, ";" separates the sections for positive, negative and zero
// values; anything else is copied. A negative value formatted with the first section gets a
// leading "-" unless it rounds to zero. An empty mask gives FloatToStr's general format.
// Scientific masks ("E+", "E-") are not supported and raise std::invalid_argument.
QString FormatFloat(const QString& mask, double value);
QString FormatFloat(const QString& mask, double value, const TFormatSettings& settings);
