/*
 * Builds a box number from a database sequence, the company's mask and, if configured, the factory
 * code of the production line. The line is read first for its code, then for its company, whose
 * parameter row decides the mask and the suffix. The two stages catch their exceptions separately,
 * so a failed read of the factory code does not by itself prevent a number.
 */
#include "labels/GerarNumeroCaixa.h"

#include "database/DatabaseHelpers.h"
#include "database/TQuery.h"
#include "runtime/FloatText.h"
#include "runtime/FormatFloat.h"

#include <exception>

namespace {

const QString mascaraPadrao = QStringLiteral("00000000");

void lerCodigoFabrica(const QString& baseDados, double idLinhaProducao, QString& codigoFabrica)
{
    try {
        TQuery query(baseDados);
        query.SQL().Add(QStringLiteral(" select /*PRG #8214*/ lp.codigo_fabrica "));
        query.SQL().Add(QStringLiteral("   from vorma_pcp.linha_producao lp "));
        query.SQL().Add(QStringLiteral("  where lp.id_linha_producao = :id_linha_producao "));
        query.ParamByName(QStringLiteral("id_linha_producao")).AsFloat(idLinhaProducao);
        query.Open();
        codigoFabrica = query.FieldByName(QStringLiteral("codigo_fabrica")).AsString();
    } catch (const std::exception&) {
        // The code stays as it was.
    }
}

} // namespace

// With the default mask, a sequence value of 1234 gives "00001234"; if the company prints its code
// and the line's code is "12", the result is "00001234012".
QString GerarNumeroCaixa(const QString& baseDados, double idLinhaProducao, QString& codigoFabrica)
{
    lerCodigoFabrica(baseDados, idLinhaProducao, codigoFabrica);
    try {
        const QVariant empresa =
            RetornaValorCampo(QStringLiteral("VORMA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                              QStringLiteral("ID_LINHA_PRODUCAO"), QString(), QVariant(idLinhaProducao));

        TQuery parametros(baseDados);
        parametros.SQL().Add(QStringLiteral(" select /*PRG #8214*/ p.*, e.sif, p.imprime_empresa "));
        parametros.SQL().Add(
            QStringLiteral("   from vorma_pcp.parametro_numero_etiqueta p, vorma_fis.empresa e "));
        parametros.SQL().Add(QStringLiteral("  where p.codigo_empresa = e.codigo_empresa "));
        parametros.SQL().Add(QStringLiteral("    and e.codigo_empresa = :codigo_empresa "));
        parametros.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(StrToFloat(empresa.toString()));
        parametros.Open();
        QString mascara;
        bool imprimeEmpresa = false;
        // A company without a parameter row is not an error: the mask stays empty, which selects
        // the default one, and no suffix is added.
        if (!parametros.IsEmpty()) {
            mascara = parametros.FieldByName(QStringLiteral("formato_numero_caixa")).AsString();
            imprimeEmpresa = parametros.FieldByName(QStringLiteral("imprime_empresa")).AsInteger() == 1;
        }

        // Drawn only after the parameters are read, so a failure in those reads uses up no number.
        const double valor = RetornaProximaSequencia(QStringLiteral("VORMA_PCP.SQ_NUMERO_CAIXA"));
        QString numero = FormatFloat(mascara.isEmpty() ? mascaraPadrao : mascara, valor);
        // The conversion needs a numeric factory code; an exception from it ends in the catch
        // below, with the number already drawn.
        if (imprimeEmpresa)
            numero += FormatFloat(QStringLiteral("000"), StrToFloat(codigoFabrica));
        return numero;
    } catch (const std::exception&) {
        return QString();
    }
}
