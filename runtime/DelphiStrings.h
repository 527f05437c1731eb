#pragma once

#include <QString>

// Delphi's string routines over QString; positions are 1-based.

// `count` characters from `index`; an index below 1 counts as 1, one past the end gives "".
QString Copy(const QString& text, int index, int count);
// Position of the first `sub` in `text`, 0 when absent or when `sub` is empty.
int Pos(const QString& sub, const QString& text);
// Removes `count` characters from `index`; nothing when `index` lies outside the text.
void Delete(QString& text, int index, int count);
// Inserts `sub` before `index`, clamped to the text.
void Insert(const QString& sub, QString& text, int index);

// Remove leading/trailing characters up to ' ': blanks and every control character.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);

// ASCII letters only; accented letters stay as they are.
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);
// Every letter.
QString AnsiUpperCase(const QString& text);
QString AnsiLowerCase(const QString& text);

QString IntToStr(qint64 value);
// Leading blanks, a sign, decimal digits or hexadecimal after "$" or "0x". StrToInt raises
// EConvertError on anything else or outside the 32-bit range.
bool TryStrToInt(const QString& text, int& value);
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
