/*
 * Checks a box's piece count against fixed limits and against the pieces still available, setting
 * vERRO on a refusal and leaving it as it was otherwise.
 */
#include "station/Pecas.h"

#include "database/TQuery.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "station/ErrosEstacao.h"
#include "station/TDadosCiclo.h"

namespace Pecas {

void VerificarLimites(TDadosCiclo& ciclo)
{
    // The minimum is tested by a negated comparison, which also refuses a value that is not a
    // number.
    const double pecas = StrToFloat(ciclo.FPecas);
    // A maximum of 0 is a maximum too: the item then takes no box with pieces.
    if (!(pecas >= ciclo.peca_minima))
        ciclo.vERRO = ErrosEstacao::ERROR_0011;
    else if (pecas > ciclo.peca_maxima)
        ciclo.vERRO = ErrosEstacao::ERROR_0012;
}

void VerificarRestantes(TDadosCiclo& ciclo, TQuery& validarEtiqueta, double idItemTabelaPcp)
{
    const QString codigo = Trim(ciclo.FCodigoProduto);
    if (codigo.isEmpty() || !ciclo.utilizaControlePC)
        return;
    validarEtiqueta.Close();
    validarEtiqueta.ParamByName(QStringLiteral("CODIGO_PRODUTO")).AsString(codigo);
    validarEtiqueta.ParamByName(QStringLiteral("ID_ITEM_TABELA_PCP")).AsFloat(idItemTabelaPcp);
    validarEtiqueta.Open();
    // Without a row the remainder reads as 0, so a box with any piece is refused.
    const double restante = validarEtiqueta.FieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).AsFloat();
    if (!(StrToFloat(ciclo.FPecas) <= restante))
        ciclo.vERRO = ErrosEstacao::ERROR_0017;
}

} // namespace Pecas
