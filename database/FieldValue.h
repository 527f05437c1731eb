#pragma once

#include "database/FieldType.h"
#include "runtime/TDateTime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Values of fields and parameters are kept in one stored form per data type: QString for text,
// qint64 for integers, double for floats, TDateTime (double) for dates and times, bool, and
// QByteArray for binary data. Null is an invalid QVariant.
namespace fieldvalue {

enum class Kind
{
    Text,
    Integer,
    Float,
    DateTime,
    Boolean,
    Bytes,
    Unknown
};

Kind KindOf(TFieldType type);

// The data type that a variant of its own carries (QDateTime is ftDateTime, QString ftString, ...).
TFieldType TypeOfVariant(const QVariant& value);

// Converts any variant into the stored form of the type; a null or invalid variant gives Null.
// Throws EConvertError when the value does not convert (text that is no number, ...).
QVariant ToStored(TFieldType type, const QVariant& value);

// Reads a stored value. Null gives "", 0, 0.0 and false. Text converts with the process's format
// settings and throws EConvertError when it is no number or date.
QString AsString(TFieldType type, const QVariant& stored);
double AsFloat(TFieldType type, const QVariant& stored);
qint64 AsLargeInt(TFieldType type, const QVariant& stored);
TDateTime AsDateTime(TFieldType type, const QVariant& stored);
bool AsBoolean(TFieldType type, const QVariant& stored);
QByteArray AsBytes(TFieldType type, const QVariant& stored);

// The stored value as a variant of its own: dates as QDateTime (QDate for ftDate, QTime for
// ftTime), integers as qint64, floats as double; Null as an invalid QVariant.
QVariant ToVariant(TFieldType type, const QVariant& stored);

} // namespace fieldvalue
