/*
 * Checks how a parameter converts a value to its data type, and how values pass from one parameter
 * list to another. A type set beforehand governs the conversion; without one, the value brings its
 * own type.
 */
#include "database/TParam.h"
#include "runtime/TDateTime.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A layout binds each parameter by setting its type code, then its value.
struct TypedValue
{
    const char* name;
    TFieldType type;
    QVariant value;
    const char* text; // the parameter's value as text; nullptr: the value does not convert
    // Not looked at when text is nullptr, since that case ends once the conversion has failed.
    bool null;
};

class TypedValues : public ::testing::TestWithParam<TypedValue>
{
};

TEST_P(TypedValues, convertToTheDataType)
{
    const TypedValue& c = GetParam();
    TParam param(QStringLiteral("P"));
    // The type has to be set before the value, because it decides how the value is converted.
    param.DataType(c.type);
    if (!c.text) {
        EXPECT_ANY_THROW(param.Value(c.value));
        return;
    }
    param.Value(c.value);
    EXPECT_EQ(param.DataType(), c.type);
    EXPECT_EQ(param.IsNull(), c.null);
    EXPECT_EQ(param.AsString(), QString::fromUtf8(c.text));
}

const QDateTime stamp(QDate(2024, 3, 5), QTime(14, 30, 15));

// Texts use a decimal comma and day/month/year order, both when read and when written. 2.5 lies
// halfway between 2 and 3 and goes to the even 2. An empty text counts as Null.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TypedValues,
    ::testing::Values(TypedValue{"TextFromNumber", ftString, 12.5, "12,5", false},
                      TypedValue{"EmptyTextIsNull", ftString, QString(""), "", true},
                      TypedValue{"FloatFromText", ftFloat, QString("12,5"), "12,5", false},
                      TypedValue{"FloatFromBadText", ftFloat, QString("abc"), nullptr, false},
                      TypedValue{"IntegerRoundsHalfToEven", ftInteger, 2.5, "2", false},
                      TypedValue{"IntegerFromText", ftInteger, QString("42"), "42", false},
                      TypedValue{"DateDropsTime", ftDate, stamp, "05/03/2024", false},
                      TypedValue{"DateTimeKeepsTime", ftDateTime, stamp, "05/03/2024 14:30:15", false},
                      TypedValue{"DateTimeFromText", ftDateTime, QString("05/03/2024 14:30:15"),
                                 "05/03/2024 14:30:15", false},
                      TypedValue{"NullStaysNull", ftFloat, QVariant(), "", true}),
    [](const ::testing::TestParamInfo<TypedValue>& info) { return info.param.name; });

TEST(TParam, valueWithoutDataTypeTakesTheVariantsType)
{
    TParam param;
    param.Value(stamp);
    // No type was set, so the date-time value determines it.
    EXPECT_EQ(param.DataType(), ftDateTime);
    EXPECT_DOUBLE_EQ(param.AsDateTime(), DateTimeFromQDateTime(stamp));
    EXPECT_EQ(param.Value().toDateTime(), stamp);
}

TEST(TParams, assignValuesCopiesMatchingNamesOnly)
{
    TParams source;
    source.Rebuild({"ID", "OUTRO"});
    source.ParamByName("id").AsFloat(3);
    source.ParamByName("outro").AsString("x");
    TParams target;
    target.Rebuild({"Id", "Novo"});
    // ID matches Id whatever the case and brings its type along with its value. OUTRO has no
    // counterpart and is not added; Novo finds no source and stays Null. The target keeps its own
    // spelling.
    target.AssignValues(source);
    EXPECT_EQ(target.ParamByName("ID").AsFloat(), 3.0);
    EXPECT_EQ(target.ParamByName("ID").DataType(), ftFloat);
    EXPECT_TRUE(target.ParamByName("novo").IsNull());
    EXPECT_EQ(target.Names(), (QStringList{"Id", "Novo"}));
}

} // namespace
