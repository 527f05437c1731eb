/*
 * Rewrites the marked sections of a search statement held as a list of lines. A search builds its
 * condition from column, operator and case mode, puts it after the WHERE marker and then binds the
 * value; sorting rewrites the tail from the ORDER BY marker on. Markers are written back with each
 * rewrite, so the next search or sort finds its place again and replaces the earlier one.
 */
#include "dialogs/C_PesquisaGlobalSql.h"

#include "database/TQuery.h"

namespace {

// Upper- and lower-casing of the search affect ASCII letters only.
QString asciiCase(const QString& text, bool upper)
{
    QString result = text;
    for (QChar& c : result) {
        if (upper && c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (!upper && c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

// Scans from the end, so with repeated markers the last one counts, for example when a subselect
// carries its own.
int ultimaLinhaCom(const TSqlLines& sql, const QString& marcador, int ausente = 0)
{
    for (int i = sql.Count() - 1; i >= 0; --i)
        if (sql[i].contains(marcador))
            return i;
    return ausente;
}

} // namespace

QString MaiusculasAscii(const QString& texto)
{
    return asciiCase(texto, true);
}

// The value is trimmed before the wildcards are added: " ana " with "Contendo" binds "%ana%", with
// "Iniciado" "ana%". Other operators are copied into the text, so ">=" gives ">= :VALOR_PESQUISA
// ".
TPredicado Predicado(const QString& operador, const QString& valor)
{
    const QString parametro = QStringLiteral(":") + ParametroValorPesquisa + QStringLiteral(" ");
    const QString limpo = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parametro, QStringLiteral("%") + limpo + QStringLiteral("%")};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parametro, limpo + QStringLiteral("%")};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parametro, QStringLiteral("%") + limpo};
    return {operador + QStringLiteral(" ") + parametro, limpo};
}

QString IdentificadorSql(const QString& nome)
{
    QString escaped = nome;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// Column and value are cased the same way, otherwise "Ana" would not match Upper of the column.
// Identico leaves both as they are.
void AplicarPesquisa(TQuery& query, const QString& coluna, const QString& operador, const QString& valor,
                     TModoMaiuscula modo)
{
    QString expressao = IdentificadorSql(coluna);
    QString cased = valor;
    if (modo == TModoMaiuscula::Maiusculas) {
        expressao = QStringLiteral("Upper(") + expressao + QStringLiteral(")");
        cased = asciiCase(valor, true);
    } else if (modo == TModoMaiuscula::Minusculas) {
        expressao = QStringLiteral("Lower(") + expressao + QStringLiteral(")");
        cased = asciiCase(valor, false);
    }
    const TPredicado predicado = Predicado(operador, cased);
    AplicarClausulaWhere(query.SQL(),
                         QStringLiteral("WHERE ") + expressao + QStringLiteral(" ") + predicado.texto);
    query.ParamByName(ParametroValorPesquisa).AsString(predicado.valor);
}

void AplicarClausulaWhere(TSqlLines& sql, const QString& condicao)
{
    const int where = ultimaLinhaCom(sql, MarcadorWhere);
    const int orderBy = ultimaLinhaCom(sql, MarcadorOrderBy);
    for (int i = 0; i < orderBy - where; ++i)
        sql.Delete(where);
    sql.Insert(where, MarcadorWhere);
    sql.Insert(where + 1, condicao);
}

void AplicarOrdenacao(TSqlLines& sql, const QString& coluna)
{
    // Without the marker nothing of the statement is dropped.
    const int orderBy = ultimaLinhaCom(sql, MarcadorOrderBy, sql.Count());
    while (sql.Count() > orderBy)
        sql.Delete(orderBy);
    sql.Add(MarcadorOrderBy);
    sql.Add(QStringLiteral("ORDER BY ") + IdentificadorSql(coluna));
}
