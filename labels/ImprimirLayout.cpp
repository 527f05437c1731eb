/*
 * Prints one layout of a box and stores the outcome in the job state. ImprimirLayoutEtiqueta picks
 * the main or the secondary layout id, reads its row and branches on NOVO_LAYOUT: 1 goes to the
 * template engine, any other value, null included, is rendered as a field list whose print file is
 * then sent to the spooler or the port. Both paths use the open layout query and report failures
 * through the TEstadoEtiqueta. On the field-list path the slaughter records are marked before the
 * print file is sent.
 */
#include "labels/ImprimirLayout.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "labels/CampoLayout.h"
#include "labels/ParametrosLayout.h"
#include "labels/Porta.h"
#include "labels/RegistroCaixa.h"
#include "labels/Spool.h"
#include "labels/U_EtiquetaZPL.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"

#include <QFile>
#include <cmath>

namespace {

void abrirLayout(TQuery& layout, double idLayout)
{
    layout.SQL().Assign({
        QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO,"),
        QStringLiteral("       L.ID_IDIOMA, L.SQL, L.ATIVO, NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT"),
        QStringLiteral("  FROM VORMA_VEN.LAYOUT_EXP L"),
        QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT "),
    });
    layout.ParamByName(QStringLiteral("ID_LAYOUT")).AsFloat(idLayout);
    layout.Open();
}

// A template layout: the standard parameters its SQL uses, then the caller's additional ones, through
// the template engine. A failure is told with the engine's text; the box stays.
bool imprimirModelo(const TEtiqueta& etiqueta, TEstadoEtiqueta& estado, TQuery& layout, double idLayout)
{
    try {
        // The alternative SQL runs instead of the layout's, so its names are offered too.
        QStringList nomes = NomesParametrosSql(layout.FieldByName(QStringLiteral("SQL")).AsString());
        // A name used by both statements may now stand twice in the list. That is harmless,
        // because ParametrosPadraoLayout goes by the standard table and only asks whether a name
        // is among those used.
        if (!etiqueta.sqlFixaImpressao.isEmpty())
            nomes += NomesParametrosSql(etiqueta.sqlFixaImpressao);

        TParametrosEtiquetaList parametros;
        for (const TParametroLayout& padrao :
             ParametrosPadraoLayout(nomes, TTipoLayout::Modelo, etiqueta, estado))
            parametros.Add(padrao.nome, padrao.valor, padrao.tipo);
        if (TQuery* adicionais = etiqueta.Q_ParametrosAdicionais) {
            // First rewinds the dataset because a pass leaves it at its end; without it, a
            // secondary layout printed after the main one would get no additional parameters.
            for (adicionais->First(); !adicionais->Eof(); adicionais->Next())
                parametros.Add(adicionais->FieldByName(QStringLiteral("parametro")).AsString(),
                               adicionais->FieldByName(QStringLiteral("valor")).AsString(), ftString);
        }
        return parametros.ImprimirEtiquetaZPL(etiqueta.portaImpressora, etiqueta.sqlFixaImpressao, QString(),
                                              idLayout);
    } catch (const EPortaImpressora& falha) {
        // A port that cannot be reached has its own handler because it is told once per outage,
        // not for each label that fails on it.
        ReportarFalhaImpressora(estado, falha.Message(), 20);
        return false;
    } catch (const std::exception& falha) {
        ReportarMensagem(estado, MensagemFalha(falha), 20);
        return false;
    }
}

// Prints the print file to the spooler or the port; true when it was sent.
bool imprimirArquivo(const TEtiqueta& etiqueta, TEstadoEtiqueta& estado, const QString& arquivo)
{
    if (etiqueta.usaSpoolImpressora)
        return ImprimirArquivoSpool(arquivo, QString(), estado) == 0;
    // The two calls signal success in opposite ways: the spooler returns 0, while the port routine
    // returns true when something went wrong, hence the negation.
    return !ImprimirArquivoPorta(arquivo, etiqueta.portaImpressora, estado);
}

// A field-list layout: rendered to the print file (or straight to the port), then the closing
// steps, which run whatever the rendering gave.
bool imprimirCampos(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado,
                    TQuery& layout, double idLayout)
{
    QString arquivo;
    bool impressa = RenderizarLayoutCampos(etiqueta, dataBaseNameThread, estado, layout, idLayout, arquivo);

    if (idLayout != 0)
        SetarDataUtilizacaoLayout(dataBaseNameThread, idLayout);
    if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !Trim(etiqueta.cracha).isEmpty())
        AtualizarRegistroAbate(etiqueta, dataBaseNameThread);
    // With Impressaodll set, this whole step is skipped: nothing is sent, removed or cancelled,
    // and the result of the rendering stands.
    if (!estado.Impressaodll) {
        // The file is sent even when the rendering returned false. Sending can only turn impressa
        // to false, so a failed rendering is never reported as printed.
        const bool enviada = imprimirArquivo(etiqueta, estado, arquivo);
        // Removed whether or not it was sent, so a failed label leaves no file behind.
        if (!arquivo.isEmpty() && QFile::exists(arquivo))
            QFile::remove(arquivo);
        if (!enviada) {
            // A label that did not reach the printer is not printed.
            impressa = false;
            CancelarEtiqueta(etiqueta, dataBaseNameThread, QStringLiteral("04-Falha na impressão"));
        }
    }
    // The flag concerns the layout just rendered. Left set, it could make the next field-list
    // layout run on this state skip its print file.
    estado.Impressaodll = false;
    return impressa;
}

} // namespace

bool ImprimirLayoutEtiqueta(TEtiqueta& etiqueta, const QString& dataBaseNameThread, TEstadoEtiqueta& estado,
                            bool secundario)
{
    // The id is a double and only its whole part counts: 0.9 gives 0 and means no secondary
    // layout, 1 goes on. True here says that nothing failed, not that a label came out.
    if (secundario && std::trunc(etiqueta.idLayoutImpressaoSecundaria) < 1)
        return true;
    const double idLayout = secundario ? etiqueta.idLayoutImpressaoSecundaria : etiqueta.idLayoutImpressao;

    TQuery layout(dataBaseNameThread);
    abrirLayout(layout, idLayout);
    if (layout.IsEmpty()) {
        ReportarMensagem(estado,
                         QStringLiteral("Verifique a existência do Layout Informado(") +
                             FloatToStr(idLayout) + QStringLiteral(")!"),
                         20);
        // Leaves before etiquetaImpressa is assigned, so the state keeps the value it had.
        throw EAbortEtiqueta();
    }

    const bool impressa = layout.FieldByName(QStringLiteral("NOVO_LAYOUT")).AsInteger() == 1
                              ? imprimirModelo(etiqueta, estado, layout, idLayout)
                              : imprimirCampos(etiqueta, dataBaseNameThread, estado, layout, idLayout);
    estado.etiquetaImpressa = impressa;
    // Only a label that printed ends the outage; a later unreachable port is then told to the
    // operator again.
    if (impressa)
        EncerrarQuedaImpressora();
    return impressa;
}

void AtualizarRegistroAbate(const TEtiqueta& etiqueta, const QString& dataBaseNameThread)
{
    // Shared by all the UPDATEs below, so they select the same records. It ends without a
    // semicolon because only the block form needs one. Just the first four characters of the badge
    // count: 12345 and 12349 both match 1234.
    const QString condicoes = QStringLiteral("  WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) \n"
                                             "    AND DATA_ABATE = :DATA_ABATE \n"
                                             "    AND CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    TQuery registro(dataBaseNameThread);
    // Take three matching records. If two have IMPRIMIU 1, those two get SEGUNDA_VIA 1 and the
    // third is left alone. If none has it, the first UPDATE changes no row, SQL%NOTFOUND is true
    // and all three get IMPRIMIU 1.
    if (etiqueta.seta2ViaImpressa) {
        // Records already printed become second copies; with none, the records are marked printed.
        registro.SQL().SetText(QStringLiteral(" BEGIN \n"
                                              "   UPDATE VORMA_PEC.REGISTRO_ABATE \n"
                                              "      SET SEGUNDA_VIA = 1, \n"
                                              "          USUARIO_SEGUNDA_VIA = TRIM(USER) \n") +
                               condicoes +
                               QStringLiteral("\n      AND NVL(IMPRIMIU,0) = 1; \n"
                                              "   IF SQL%NOTFOUND THEN \n"
                                              "      UPDATE VORMA_PEC.REGISTRO_ABATE \n"
                                              "         SET IMPRIMIU = 1 \n") +
                               condicoes +
                               QStringLiteral("; \n"
                                              "   END IF; \n"
                                              " END; "));
    } else {
        registro.SQL().SetText(QStringLiteral(" UPDATE VORMA_PEC.REGISTRO_ABATE \n"
                                              "    SET IMPRIMIU = 1 \n") +
                               condicoes);
    }
    registro.ParamByName(QStringLiteral("CRACHA")).AsString(etiqueta.cracha);
    TParam& dataAbate = registro.ParamByName(QStringLiteral("DATA_ABATE"));
    dataAbate.DataType(ftDate);
    dataAbate.Value(etiqueta.dataAbate);
    TParam& empresa = registro.ParamByName(QStringLiteral("CODIGO_EMPRESA"));
    empresa.DataType(ftFloat);
    empresa.Value(etiqueta.codigoEmpresa);
    registro.ExecSQL();
}
