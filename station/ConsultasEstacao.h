#pragma once

#include <QStringList>
#include <memory>

class TQuery;

// Statement texts of the station's queries, one function per query component.
namespace ConsultasEstacao {

QStringList Q_Empresa();
QStringList Q_Processo();
QStringList Q_Parametros();
QStringList Q_ParametrosProducao();
QStringList MainTable();
// The log rows of the day after a given id, newest first, as MainTable reads them.
QStringList Q_LogNovasLinhas();
// The highest log id of the day, of any line; 0 when the day has none.
QStringList Q_UltimoIdLog();
QStringList Q_ValidaTodasLinhasAplipack();
QStringList Q_ParametrosPLC();
QStringList Q_LinhaProducao();
QStringList Q_InsereProducao_Automatica();

// Replaces a query's text.
void DefinirSql(TQuery& query, const QStringList& linhas);
// A query component of its own with the text.
std::unique_ptr<TQuery> NovaConsulta(const QStringList& linhas);

} // namespace ConsultasEstacao
