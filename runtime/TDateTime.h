#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Days since 1899-12-30; the fraction is the time of day. Before that day the whole part counts
// back and the fraction still counts forward in absolute value (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

QDate DateTimeEpoch(); // 1899-12-30

TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// Conversions to and from Qt, rounded to the millisecond; local time. An invalid Qt value gives 0.
TDateTime DateFromQDate(QDate date);
TDateTime DateTimeFromQDateTime(const QDateTime& dateTime);
QDateTime DateTimeToQDateTime(TDateTime value);
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);

TDateTime Now();
TDateTime Date();
