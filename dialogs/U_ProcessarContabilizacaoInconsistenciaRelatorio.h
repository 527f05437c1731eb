#pragma once

#include "dialogs/ReportPages.h"

#include <QString>
#include <vector>

class QPaintDevice;
class QPrinter;
class TQuery;

// The printable list of accounting inconsistencies: A4 portrait; a header with the title,
// company, period and column captions on every page; one detail row per inconsistency with its
// full description; a footer with the system's caption, the print date and the page number.
struct LinhaInconsistencia
{
    QString codigoEmpresa;
    QString data;
    QString chave;
    QString especie;
    QString documento;
    QString descricaoErro;
};

struct CabecalhoInconsistencia
{
    QString empresa;
    QString periodo;
    QString emissao; // print date
    QString sistema; // the system's caption line
};

// Every row of the open query (left on its first row).
std::vector<LinhaInconsistencia> LerLinhasInconsistencia(TQuery& query);

// Paper, orientation and margins of the report.
void ConfigurarPaginaInconsistencia(QPrinter& printer);

// Lays the report out for the printer's printable area and resolution.
std::vector<ReportPage> MontarRelatorioInconsistencia(const std::vector<LinhaInconsistencia>& linhas,
                                                      const CabecalhoInconsistencia& cabecalho,
                                                      QPrinter& printer);
