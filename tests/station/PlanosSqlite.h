#pragma once

// The statements the station runs, as SQLite plans them: none may read a whole table that grows
// with production.
#include "erp/ErpDatabase.h"
#include "erp/StatementObserver.h"

#include <QMultiMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <mutex>
#include <set>
#include <sqlite3.h>

namespace planos {

inline const QStringList tabelasQueCrescem = {
    "producao_automatica", "lote_entrada",   "pre_etiqueta",       "lote_separacao",
    "conta_corrente_lote", "segunda_via",    "item_prateleira",    "lote_entrada_lote_abate",
    "etiqueta_interna",    "tabela_pcp",     "item_tabela_pcp",    "historico_horas_tabela_pcp",
    "log_cancelamento_impressao",
};

// Every statement SQLite finishes while the object lives, once each.
class ComandosExecutados
{
public:
    ComandosExecutados()
    {
        erp::setStatementObserver([this](const char* sql) {
            std::lock_guard<std::mutex> lock(trava);
            textos.insert(QString::fromUtf8(sql));
        });
    }
    ~ComandosExecutados() { erp::setStatementObserver({}); }

    std::set<QString> lista()
    {
        std::lock_guard<std::mutex> lock(trava);
        return textos;
    }

private:
    std::mutex trava;
    std::set<QString> textos;
};

// The tables a statement names under each name it gives them (alias or own name).
inline QMultiMap<QString, QString> tabelasPorNome(const QString& sql)
{
    static const QRegularExpression tabela(
        QStringLiteral(R"(\b(?:vorma\w*\.)?(\w+)(?:\s+(?:as\s+)?(\w+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression palavra(QStringLiteral(
        "^(where|on|and|or|set|values|select|from|join|left|inner|outer|union|order|group|having|using)$"),
        QRegularExpression::CaseInsensitiveOption);
    QMultiMap<QString, QString> nomes;
    for (auto m = tabela.globalMatch(sql); m.hasNext();) {
        const auto achado = m.next();
        const QString nome = achado.captured(1).toLower();
        if (!tabelasQueCrescem.contains(nome))
            continue;
        nomes.insert(nome, nome);
        const QString apelido = achado.captured(2).toLower();
        if (!apelido.isEmpty() && !palavra.match(apelido).hasMatch())
            nomes.insert(apelido, nome);
    }
    return nomes;
}

inline bool comandoDeDados(const QString& sql)
{
    static const QRegularExpression inicio(QStringLiteral(R"(^\s*(select|insert|update|delete|with)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return inicio.match(sql).hasMatch();
}

// The step looks a growing table up through an index by a column the statement asks to be null: it
// reads every row without one, old ones too (Oracle's indexes hold no such rows).
inline bool buscaPorNulos(const QString& sql, const QString& apelido, const QString& passo)
{
    static const QRegularExpression igualdades(QStringLiteral(R"(\((.*)\)$)"));
    const auto m = igualdades.match(passo);
    if (!passo.startsWith(QStringLiteral("SEARCH")) || !m.hasMatch())
        return false;
    for (const QString& condicao : m.captured(1).split(QStringLiteral(" AND "))) {
        if (!condicao.endsWith(QStringLiteral("=?")))
            continue;
        const QString coluna = condicao.chopped(2);
        const QRegularExpression nulo(QStringLiteral(R"(\b%1\.%2\s+is\s+null\b)").arg(apelido, coluna),
                                      QRegularExpression::CaseInsensitiveOption);
        if (nulo.match(sql).hasMatch())
            return true;
    }
    return false;
}

inline const QString naoPlanejado = QStringLiteral("not planned: ");

// The steps of the statement's plan, or naoPlanejado and SQLite's error alone. Planned as prepared,
// without values: the plan of a statement with binds does not depend on them.
inline QStringList passosDoPlano(QSqlDatabase& db, const QString& sql)
{
    auto* handle = *static_cast<sqlite3* const*>(db.driver()->handle().data());
    sqlite3_stmt* plano = nullptr;
    const QByteArray texto = QByteArrayLiteral("explain query plan ") + sql.toUtf8();
    if (sqlite3_prepare_v2(handle, texto.constData(), -1, &plano, nullptr) != SQLITE_OK)
        return {naoPlanejado + QString::fromUtf8(sqlite3_errmsg(handle))};
    QStringList passos;
    while (sqlite3_step(plano) == SQLITE_ROW)
        passos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plano, 3)));
    sqlite3_finalize(plano);
    return passos;
}

// "table: plan step" for each full read of a growing table in the statement's plan, and for each
// lookup of its rows by a null column.
inline QStringList varreduras(QSqlDatabase& db, const QString& sql)
{
    const QStringList passos = passosDoPlano(db, sql);
    if (!passos.isEmpty() && passos.first().startsWith(naoPlanejado))
        return passos;
    static const QRegularExpression leitura(QStringLiteral(R"(^(SCAN|SEARCH) (\w+))"));
    const auto nomes = tabelasPorNome(sql);
    QStringList achadas;
    for (const QString& passo : passos) {
        const auto m = leitura.match(passo);
        if (!m.hasMatch())
            continue;
        const QString apelido = m.captured(2).toLower();
        if (m.captured(1) == QStringLiteral("SEARCH") && !buscaPorNulos(sql, apelido, passo))
            continue;
        for (const QString& tabela : nomes.values(apelido))
            achadas << tabela + QStringLiteral(": ") + passo;
    }
    return achadas;
}

// The full reads of growing tables in the plans of the statements, each with its text.
inline QStringList varredurasDosComandos(const QString& databaseDir, const std::set<QString>& comandos)
{
    QStringList falhas;
    {
        QSqlDatabase db = erp::openConnection(databaseDir, QStringLiteral("planos"));
        for (const QString& sql : comandos) {
            if (!comandoDeDados(sql))
                continue;
            for (const QString& achada : varreduras(db, sql))
                falhas << achada + QStringLiteral("\n    in: ") + sql.simplified();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("planos"));
    return falhas;
}

} // namespace planos
