/*
 * Reads a column by taking the stored value at the query's current row and converting it with the
 * column's type. Nothing is cached, so the same field gives the new row's value once the query
 * moves.
 */
#include "database/TField.h"

#include "database/FieldValue.h"
#include "database/TQuery.h"

const QVariant& TField::stored() const
{
    return query.currentValue(index);
}

bool TField::IsNull() const
{
    return !stored().isValid();
}

QVariant TField::Value() const
{
    return fieldvalue::ToVariant(type, stored());
}

QString TField::AsString() const
{
    return fieldvalue::AsString(type, stored());
}

double TField::AsFloat() const
{
    return fieldvalue::AsFloat(type, stored());
}

int TField::AsInteger() const
{
    // The 64-bit read does the rounding; the result must fit an int.
    return static_cast<int>(AsLargeInt());
}

qint64 TField::AsLargeInt() const
{
    return fieldvalue::AsLargeInt(type, stored());
}

TDateTime TField::AsDateTime() const
{
    return fieldvalue::AsDateTime(type, stored());
}

bool TField::AsBoolean() const
{
    return fieldvalue::AsBoolean(type, stored());
}

QByteArray TField::AsBytes() const
{
    return fieldvalue::AsBytes(type, stored());
}
