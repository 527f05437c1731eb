/*
 * Lists the recorded accounting inconsistencies in a read-only grid and prints or exports the same
 * rows. The constructor builds the widgets, fills in the SQL and opens the query. One query,
 * Q_Inconsistencia, feeds both the grid and the report, so the paper follows the last opening of
 * the list. Printing and PDF export differ only in how they set up the printer before handing it
 * to ImprimirRelatorio.
 */
#include "dialogs/U_ProcessarContabilizacaoInconsistencia.h"

#include "database/DatabaseHelpers.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/QueryTableModel.h"
#include "dialogs/U_ProcessarContabilizacaoInconsistenciaRelatorio.h"
#include "runtime/DateText.h"
#include "runtime/FormatFloat.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::vector<QueryTableModel::Column> gridColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // DESCRICAO is the shortened alias made by the query, not a column taken as it is from the
    // table.
    return {
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), right},
        {QStringLiteral("Data"), QStringLiteral("DATA"), left},
        {QStringLiteral("Chave"), QStringLiteral("CHAVE"), right},
        {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), left},
        {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), left},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), left},
    };
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setSizeGripEnabled(true);
    resize(885, 560);

    B_Imprime =
        AdicionarBotao("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this, GuardedSlot([this] { B_ImprimeClick(); }));

    DS_Inconsistencia = new QueryTableModel(gridColumns(), this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_Inconsistencia);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1Footer = new QLabel(this);
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    cxGrid1Footer->setMargin(3);
    ClientLayout()->addWidget(cxGrid1, 1);
    ClientLayout()->addWidget(cxGrid1Footer);

    // The grid shows at most 250 characters of the error text under the alias descricao, while i.*
    // still carries the whole descricao_erro, which the report reads. Dropping i.* would break the
    // printed description.
    Q_Inconsistencia.SQL().Add(QStringLiteral("select i.*,"));
    Q_Inconsistencia.SQL().Add(QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia.SQL().Add(QStringLiteral("  from vorma_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia.SQL().Add(QStringLiteral("order by i.data,"));
    Q_Inconsistencia.SQL().Add(QStringLiteral("         i.especie"));
    // Runs after the model and the footer label exist, because it writes to both.
    AbrirInconsistencias();

    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa().toDouble());
    // The period is a single day: the same server date stands at both ends of the text.
    const QString hoje = DateToStr(RetornaDataServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::AbrirInconsistencias()
{
    Q_Inconsistencia.Close();
    Q_Inconsistencia.Open();
    DS_Inconsistencia->Carregar(Q_Inconsistencia);
    cxGrid1Footer->setText(FormatFloat(QStringLiteral("Total:,0"), Q_Inconsistencia.RecordCount()));
}

int TF_ProcessarContabilizacaoInconsistencia::ImprimirRelatorio(QPrinter& printer)
{
    // Comes first because the layout takes its width, height and resolution from the printer;
    // pages built before it would be measured for other margins.
    ConfigurarPaginaInconsistencia(printer);
    // The print date is taken anew on each call, while the company and period texts stay as the
    // constructor set them.
    const CabecalhoInconsistencia cabecalho{sEmpresaContabil, sPeriodoContabil, DateToStr(Now()),
                                            QGuiApplication::applicationDisplayName()};
    // Reads the rows again from the open query, moving its cursor through the whole list.
    const std::vector<ReportPage> pages =
        MontarRelatorioInconsistencia(LerLinhasInconsistencia(Q_Inconsistencia), cabecalho, printer);
    PaintReport(printer, pages);
    return static_cast<int>(pages.size());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    ImprimirRelatorio(printer);
}

int TF_ProcessarContabilizacaoInconsistencia::ExportarRelatorioPdf(const QString& fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set explicitly, so a file name without the .pdf suffix still produces a PDF.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    return ImprimirRelatorio(printer);
}
