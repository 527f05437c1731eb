#pragma once

#include "dialogs/ReportPages.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

// One row of the error code sheet.
struct LinhaTabelaErros
{
    QString CODIGO;
    QString DESCRICAO;
    QString LABEL1; // example of the raw scale/reader string
    QString LABEL2; // example of the code on the error label
};

// The thirty rows of the sheet, in code order, kept in the program.
const std::vector<LinhaTabelaErros>& Q_ListError();

// The printable error code sheet of the station screen, with the company logo loaded once.
class TRelatorioTabelaErros
{
public:
    // Where the logo comes from (the company's, unless replaced).
    std::function<QImage()> LerLogotipo;

    TRelatorioTabelaErros();

    // Loads the logo the first time; any failure leaves the sheet without it.
    void ppRListErrorBeforePrint();
    // The sheet laid out for the printer's page (Letter, 6.35 mm margins).
    std::vector<ReportPage> MontarPaginas(const QPrinter& printer) const;
    // Sets the page, loads the logo and paints the sheet: the report the preview shows.
    void Imprimir(QPrinter& printer);

    // Opens the preview on the sheet, modally; the preview window is freed when it returns.
    void Visualizar(QWidget* owner);

    const QImage& ppImage2() const { return logo; }

private:
    QImage logo;
    bool logoCarregado = false;
};
