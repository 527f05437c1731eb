/*
 * Holds statement parameters as a type and a value in that type's stored form. Typed setters go
 * through set(), which changes the two together, and getters convert back from the pair. TParams
 * looks parameters up by name and carries their values over when the list is rebuilt.
 */
#include "database/TParam.h"

#include "database/DatabaseError.h"
#include "database/FieldValue.h"

void TParam::set(TFieldType type, const QVariant& value)
{
    dataType = type;
    stored = fieldvalue::ToStored(type, value);
    // Oracle treats empty text as Null, so an empty string is stored as one.
    if (fieldvalue::KindOf(type) == fieldvalue::Kind::Text && stored.toString().isEmpty())
        stored = QVariant();
}

void TParam::DataType(TFieldType type)
{
    if (type == dataType)
        return;
    const TFieldType old = dataType;
    // Read out before set() changes the type, because a stored value can be understood only with
    // the type it was stored under. If it does not convert, the parameter becomes a Null of the
    // new type.
    const QVariant value = fieldvalue::ToVariant(old, stored);
    try {
        set(type, value);
    } catch (const std::exception&) {
        dataType = type;
        stored = QVariant();
    }
}

void TParam::AsString(const QString& value)
{
    set(ftString, value);
}

void TParam::AsInteger(qint64 value)
{
    set(ftInteger, value);
}

void TParam::AsFloat(double value)
{
    set(ftFloat, value);
}

void TParam::AsDate(TDateTime value)
{
    set(ftDate, value);
}

void TParam::AsDateTime(TDateTime value)
{
    set(ftDateTime, value);
}

void TParam::AsBoolean(bool value)
{
    set(ftBoolean, value);
}

void TParam::AsBlob(const QByteArray& value)
{
    set(ftBlob, value);
}

void TParam::Value(const QVariant& value)
{
    TFieldType type = dataType;
    // An untyped parameter takes its type from the value; a typed one keeps its type and has the
    // value converted.
    if (type == ftUnknown)
        type = fieldvalue::TypeOfVariant(value);
    set(type, value);
}

void TParam::AssignValue(const TParam& other)
{
    // Copies the pair as it stands, without a conversion; the name stays.
    dataType = other.dataType;
    stored = other.stored;
}

void TParam::Clear()
{
    // The type stays, so a later Value() still converts to it.
    stored = QVariant();
}

QString TParam::AsString() const
{
    return fieldvalue::AsString(dataType, stored);
}

qint64 TParam::AsInteger() const
{
    return fieldvalue::AsLargeInt(dataType, stored);
}

double TParam::AsFloat() const
{
    return fieldvalue::AsFloat(dataType, stored);
}

TDateTime TParam::AsDateTime() const
{
    return fieldvalue::AsDateTime(dataType, stored);
}

QVariant TParam::Value() const
{
    return fieldvalue::ToVariant(dataType, stored);
}

TParam* TParams::FindParam(const QString& name)
{
    // The pointer leads into the list and must not be kept across a Rebuild.
    for (TParam& param : items)
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

const TParam* TParams::FindParam(const QString& name) const
{
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(const QString& name)
{
    if (TParam* param = FindParam(name))
        return *param;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void TParams::AssignValues(const TParams& other)
{
    // Parameters that the other list lacks keep their values.
    for (TParam& param : items)
        if (const TParam* source = other.FindParam(param.Name()))
            param.AssignValue(*source);
}

QStringList TParams::Names() const
{
    QStringList names;
    for (const TParam& param : items)
        names.append(param.Name());
    return names;
}

void TParams::Rebuild(const QStringList& names)
{
    // Built beside the old list, which still supplies the values. Going from A, B to B, C keeps
    // B's type and value, starts C untyped or as its constructor leaves it, and drops A. A name
    // given twice gets two entries with the same old value.
    QList<TParam> rebuilt;
    for (const QString& name : names) {
        TParam param(name);
        if (const TParam* old = FindParam(name))
            param.AssignValue(*old);
        rebuilt.append(param);
    }
    items = rebuilt;
}
