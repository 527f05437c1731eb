#pragma once

#include "database/FieldType.h"

#include <QList>
#include <QString>
#include <QVariant>

struct FieldDef
{
    QString name;
    TFieldType type = ftUnknown;
};

// What a statement returned: its columns, and its rows with every value in the stored form of
// its column's type (FieldValue.h).
struct ResultSet
{
    QList<FieldDef> fields;
    QList<QList<QVariant>> rows;
    int rowsAffected = -1;
};
