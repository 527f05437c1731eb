#pragma once

#include "database/FieldType.h"
#include "runtime/TDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One bind parameter of a query. The setters fix the data type with the value, as BDE's do; an
// empty text set as a string is Null (Oracle's rule).
class TParam
{
public:
    explicit TParam(const QString& name = {}) : name(name) {}

    const QString& Name() const { return name; }

    TFieldType DataType() const { return dataType; }
    // Keeps the value when it converts to the new type, else clears it.
    void DataType(TFieldType type);

    void AsString(const QString& value);
    void AsInteger(qint64 value);
    void AsFloat(double value);
    void AsDate(TDateTime value); // the time of day is dropped
    void AsDateTime(TDateTime value);
    void AsBoolean(bool value);
    void AsBlob(const QByteArray& value);
    // Converted to DataType when one is set (throws EConvertError when it does not convert);
    // otherwise the type follows the variant. A null or invalid variant is Null.
    void Value(const QVariant& value);
    void Clear();

    QString AsString() const; // the value's default text; Null gives ""
    qint64 AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    QVariant Value() const; // dates as QDateTime; Null as an invalid QVariant
    bool IsNull() const { return !stored.isValid(); }

    // The value in its stored form (see FieldValue.h), for the drivers.
    const QVariant& StoredValue() const { return stored; }

    // Type and value of another parameter; the name stays.
    void AssignValue(const TParam& other);

private:
    void set(TFieldType type, const QVariant& value);

    QString name;
    TFieldType dataType = ftUnknown;
    QVariant stored;
};

// The parameters of a query in order of first occurrence in its text; names compare ignoring case.
class TParams
{
public:
    int Count() const { return static_cast<int>(items.size()); }
    TParam& Items(int index) { return items[index]; }
    const TParam& Items(int index) const { return items[index]; }
    TParam& operator[](int index) { return items[index]; }

    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    // Throws EDatabaseError "Parameter 'X' not found".
    TParam& ParamByName(const QString& name);

    // Copies type and value of every parameter of `other` whose name is one of these.
    void AssignValues(const TParams& other);

    QStringList Names() const;

    // A new list with these names; values carry over by name.
    void Rebuild(const QStringList& names);

    QList<TParam>::iterator begin() { return items.begin(); }
    QList<TParam>::iterator end() { return items.end(); }
    QList<TParam>::const_iterator begin() const { return items.begin(); }
    QList<TParam>::const_iterator end() const { return items.end(); }

private:
    QList<TParam> items;
};
