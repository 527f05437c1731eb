#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// More Torfresma lines and stations on the demo plant, written straight to the SQLite files of a
// development database. Each helper throws std::runtime_error with the SQLite message on failure.
namespace planta {

// Copies the rows of `tabela` selected by `filtro` with the columns of `novos` replaced.
void copiarLinhas(QSqlDatabase db, const QString& tabela, const QString& filtro, const QVariantMap& novos);

// A Torfresma line like line 1 listening on `porta`, assigned to the demo user, with an order of
// the day whose one item is line 1's first product. Line 1 itself only moves to `porta`. Returns
// the id of the line's order.
int prepararLinhaTorfresma(QSqlDatabase db, int idLinha, quint16 porta);

// A station like DEMO-STATION, with its scales, printing to tcp://127.0.0.1:`portaImpressora`.
void prepararEstacao(QSqlDatabase db, int idParametroBalanca, const QString& estacao,
                     quint16 portaImpressora);

// `quantidade` new pre-labels of the line's first product (6 pieces), not produced, with ids from
// `primeiroId` (idLinha * 1000 + 1 when 0); their ids.
QList<int> criarPreEtiquetas(QSqlDatabase db, int idLinha, int quantidade, int primeiroId = 0);

// The conveyor text of a pre-label: its bar code followed by the gross weight in grams.
QString textoEsteira(QSqlDatabase db, int idPreEtiqueta, int gramas);

} // namespace planta
