#pragma once

#include "database/TQuery.h"
#include "dialogs/C_Form5.h"

class QLabel;
class QPrinter;
class QTableView;
class QToolButton;
class QueryTableModel;

// The list of the accounting inconsistencies recorded for the last on-line accounting failure,
// with its printable report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    // Opens the list and takes the company and period texts of the report.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // Closes and re-opens Q_Inconsistencia; refreshes the grid and its footer.
    void AbrirInconsistencias();

    // Prints the report on the default printer.
    void B_ImprimeClick();
    // Paints the report on a printer (its page set up here); returns the number of pages.
    int ImprimirRelatorio(QPrinter& printer);
    int ExportarRelatorioPdf(const QString& fileName);

    TQuery Q_Inconsistencia;
    QueryTableModel* DS_Inconsistencia;
    QTableView* cxGrid1;
    QLabel* cxGrid1Footer; // "Total:n" under the company column
    QToolButton* B_Imprime;
    QString sEmpresaContabil;
    QString sPeriodoContabil;
};
