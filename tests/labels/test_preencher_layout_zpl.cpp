// Filling a template from one row: fields in order on the current text, placeholders found with
// their exact case and replaced in any case, including those a value or a join of pieces brings in.
#include "labels/U_EtiquetaZPL.h"

#include <gtest/gtest.h>

namespace {

// The two lists are tied by position: valores[i] fills the placeholder made from colunas[i].
struct CasoPreenchimento
{
    const char* descricao;
    QString layout;
    QStringList colunas;
    QStringList valores;
    QString esperado;
};

// A field is one pass over the text the previous field left, so a value can only feed later
// fields. With A = "<" and B = "z", "<<<A>>B>>" becomes "<<B>>" after A and "z" after B. When B's
// value is "<<A>>", A's pass is already over and the text stays.
TEST(PreencherLayoutZPL, fieldsApplyInOrderOnTheCurrentText)
{
    const QString kelvin(QChar(0x212A)); // folds to 'k'
    // Matches do not overlap: column "A>><<A" forms "<<A>><<A>>", which takes the first two of
    // three pieces and leaves "<<A>>". A column without a value at its position gives empty text,
    // so "<<A>>-<<B>>" with only x ends as "x-".
    const CasoPreenchimento casos[] = {
        {"every case replaced once the exact one is found",
         u"<<Peso>>|<<PESO>>|<<peso>>"_qs,
         {u"PESO"_qs},
         {u"1"_qs},
         u"1|1|1"_qs},
        {"no exact case, nothing replaced",
         u"<<PESO>>|<<Peso>>"_qs,
         {u"peso"_qs},
         {u"1"_qs},
         u"<<PESO>>|<<Peso>>"_qs},
        {"a letter outside ASCII that folds to one inside",
         u"<<K>>|<<"_qs + kelvin + u">>|<<k>>"_qs,
         {u"K"_qs},
         {u"v"_qs},
         u"v|v|v"_qs},
        {"a value holding a later placeholder is filled again",
         u"<<A>>|<<B>>"_qs,
         {u"A"_qs, u"B"_qs},
         {u"<<B>>"_qs, u"b"_qs},
         u"b|b"_qs},
        {"a value holding an earlier placeholder stays",
         u"<<A>>|<<B>>"_qs,
         {u"A"_qs, u"B"_qs},
         {u"x"_qs, u"<<A>>"_qs},
         u"x|<<A>>"_qs},
        {"a '<' before the placeholder and one leading the value",
         u"<<<A>>B>>"_qs,
         {u"A"_qs, u"B"_qs},
         {u"<"_qs, u"z"_qs},
         u"z"_qs},
        {"a value ending in '<' before a '<' of the text",
         u"<<A>><B>>"_qs,
         {u"A"_qs, u"B"_qs},
         {u"<"_qs, u"z"_qs},
         u"z"_qs},
        {"two values side by side", u"<<A>><<A>>B>>"_qs, {u"A"_qs, u"B"_qs}, {u"<"_qs, u"z"_qs}, u"z"_qs},
        {"an empty value joining two pieces",
         u"<<<A>><B>>"_qs,
         {u"A"_qs, u"B"_qs},
         {QString(), u"z"_qs},
         u"z"_qs},
        {"occurrences do not overlap", u"<<A>><<A>><<A>>"_qs, {u"A>><<A"_qs}, {u"v"_qs}, u"v<<A>>"_qs},
        {"a decoded value holding a later placeholder",
         u"<<UNICODE N>>"_qs,
         {u"N"_qs, u"B"_qs},
         {u"3C003C0042003E003E00"_qs, u"z"_qs},
         u"z"_qs},
        {"a row shorter than its columns fills with nothing",
         u"<<A>>-<<B>>"_qs,
         {u"A"_qs, u"B"_qs},
         {u"x"_qs},
         u"x-"_qs},
    };
    // A failed EXPECT lets the remaining cases run, and the streamed description tells which one
    // failed.
    for (const CasoPreenchimento& caso : casos)
        EXPECT_EQ(PreencherLayoutZPL(caso.layout, caso.colunas, caso.valores), caso.esperado)
            << caso.descricao;
}

} // namespace
