#pragma once

#include <QString>
#include <QVariant>

class TQuery;
class TSqlLines;

// Statement rewriting shared by the search dialogs. The caller's statement is never parsed: the
// search condition and the sort order live on the lines after two comment markers.
inline const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The search value always reaches the database as this bind parameter, never as text.
inline const QString ParametroValorPesquisa = QStringLiteral("VALOR_PESQUISA");

enum class TModoMaiuscula
{
    Maiusculas,
    Minusculas,
    Identico
};

// The right-hand side of a search condition ("LIKE :VALOR_PESQUISA ") and the value to bind.
struct TPredicado
{
    QString texto;
    QString valor;
};

// operador: "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>".
TPredicado Predicado(const QString& operador, const QString& valor);

// Upper-casing of ASCII letters only, as the searches do.
QString MaiusculasAscii(const QString& texto);

// A column name as an SQL identifier in double quotes (embedded quotes doubled).
QString IdentificadorSql(const QString& nome);

// "WHERE Upper("C") LIKE :VALOR_PESQUISA " with the value cased by the mode; binds the value.
void AplicarPesquisa(TQuery& query, const QString& coluna, const QString& operador, const QString& valor,
                     TModoMaiuscula modo);

// Replaces the condition after the last WHERE marker, keeping the ORDER BY marker and what follows.
void AplicarClausulaWhere(TSqlLines& sql, const QString& condicao);

// Replaces the ORDER BY marker and every line after it by an ascending order on the column.
void AplicarOrdenacao(TSqlLines& sql, const QString& coluna);
