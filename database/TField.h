#pragma once

#include "database/FieldType.h"
#include "runtime/TDateTime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class TQuery;

// A column of an open query, read at the query's current row. Without a current row (empty
// result) every field is Null.
class TField
{
public:
    TField(const TQuery& query, int index, const QString& name, TFieldType type)
        : query(query), index(index), name(name), type(type)
    {
    }

    const QString& FieldName() const { return name; }
    TFieldType DataType() const { return type; }
    int Index() const { return index; }

    bool IsNull() const;
    QVariant Value() const;   // dates as QDateTime; Null as an invalid QVariant
    QString AsString() const; // default text: "12,34", "5", "dd/mm/yyyy[ hh:nn:ss]"; Null ""
    double AsFloat() const;   // dates as day numbers
    int AsInteger() const;    // floats rounded
    qint64 AsLargeInt() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

private:
    const QVariant& stored() const;

    const TQuery& query;
    int index;
    QString name;
    TFieldType type;
};
