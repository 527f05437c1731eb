// NVL, NVL2, DECODE, COALESCE, GREATEST, LEAST and concatenation.

#include "erp/OracleFunctionsSupport.h"

namespace erp::oracle {
namespace {

// Oracle compares in the type of the first operand: numbers as numbers, anything else as text.
int compareAs(const Value& first, const Value& a, const Value& b)
{
    if (first.isNumeric()) {
        const double x = toNumber(a), y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return toText(a).compare(toText(b));
}

Value nvl(const Args& a)
{
    return a[0].isNull() ? a[1] : a[0];
}

Value nvl2(const Args& a)
{
    return a[0].isNull() ? a[2] : a[1];
}

// DECODE(expr, search1, result1, ... [, default]); Null matches Null.
Value decode(const Args& a)
{
    const Value& expr = a[0];
    int i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const Value& search = a[i];
        const bool match = expr.isNull() || search.isNull() ? expr.isNull() && search.isNull()
                                                            : compareAs(a[1], expr, search) == 0;
        if (match)
            return a[i + 1];
    }
    return i < a.size() ? a[i] : Value::null();
}

Value coalesce(const Args& a)
{
    for (const Value& v : a)
        if (!v.isNull())
            return v;
    return Value::null();
}

Value pick(const Args& a, int wanted)
{
    Value best = a[0];
    for (const Value& v : a) {
        if (v.isNull())
            return Value::null();
        if (compareAs(a[0], v, best) * wanted > 0)
            best = v;
    }
    return best;
}

Value greatest(const Args& a)
{
    return pick(a, 1);
}

Value least(const Args& a)
{
    return pick(a, -1);
}

// Oracle's ||: Null counts as an empty text, and an empty result is Null.
Value concat(const Args& a)
{
    QString text;
    for (const Value& v : a)
        text += toText(v);
    return Value::fromText(text);
}

} // namespace

void registerGeneralFunctions(sqlite3* db)
{
    addFunction(db, "nvl", 2, nvl);
    addFunction(db, "nvl2", 3, nvl2);
    addFunction(db, "decode", -1, decode);
    addFunction(db, "coalesce", -1, coalesce);
    addFunction(db, "greatest", -1, greatest);
    addFunction(db, "least", -1, least);
    addFunction(db, "concat", 2, concat);
    addFunction(db, "erp_concat", -1, concat);
}

} // namespace erp::oracle
