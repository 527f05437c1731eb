/*
 * Collects the settings of a line and station into one plain value. CarregarConfiguracaoEstacao
 * finds the line's row, opens the dependent queries and passes them to LerConfiguracaoEstacao,
 * which a caller with queries already open can use directly. The result holds values only, so it
 * outlives the queries.
 */
#include "station/TConfiguracaoEstacao.h"

#include "database/TQuery.h"
#include "station/ConsultasEstacao.h"

namespace {

bool TemLinha(TQuery& consulta)
{
    return consulta.Active() && !consulta.IsEmpty();
}

} // namespace

// empresa must stand on the line's row, because its fields are read without a check. The other
// three queries may be closed or empty; their settings then keep the defaults of the struct.
TConfiguracaoEstacao LerConfiguracaoEstacao(TConsultasConfiguracao q, const QString& nomeEstacao)
{
    TConfiguracaoEstacao c;
    c.esteira = TipoDaEsteira(q.empresa.FieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).AsString());
    c.imprimeEtiquetaErro = q.empresa.FieldByName(QStringLiteral("imprime_etiqueta_erro")).AsInteger();
    c.idLinhaProducao = q.empresa.FieldByName(QStringLiteral("id_linha_producao")).AsInteger();
    c.codigoEmpresa = q.empresa.FieldByName(QStringLiteral("codigo_empresa")).AsFloat();
    c.descricao = q.empresa.FieldByName(QStringLiteral("descricao")).AsString();
    if (TemLinha(q.processo)) {
        c.almoxarifadoProcesso = q.processo.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).AsFloat();
        c.idProcesso = q.processo.FieldByName(QStringLiteral("ID_PROCESSO")).AsFloat();
        c.agruparProcesso = q.processo.FieldByName(QStringLiteral("AGRUPAR")).AsString();
        // Strictly more than one: a value of 1 leaves the flag false, 2 sets it.
        c.utilizaProcessoProducao =
            q.processo.FieldByName(QStringLiteral("POSSUI_PROCESSO_IRMAO")).AsFloat() > 1;
    }
    c.nomeEstacao = nomeEstacao;
    if (TemLinha(q.parametrosProducao))
        c.portaImpressora = q.parametrosProducao.FieldByName(QStringLiteral("PORTA_IMPRESSORA_1")).AsString();
    if (TemLinha(q.linhasAplipack)) {
        c.temLinhaAplipack = true;
        c.hostAplipack = q.linhasAplipack.FieldByName(QStringLiteral("host_automatizacao")).AsString();
        c.portaAplipack = q.linhasAplipack.FieldByName(QStringLiteral("port_automatizacao")).AsInteger();
    }
    return c;
}

std::optional<TConfiguracaoEstacao> CarregarConfiguracaoEstacao(int idLinhaProducao,
                                                                const QString& nomeEstacao)
{
    using namespace ConsultasEstacao;
    const auto empresa = NovaConsulta(Q_Empresa());
    empresa->Open();
    // Walks the rows until the line's own is current, and leaves the query there for
    // LerConfiguracaoEstacao to read. Reaching the end means that the line is not among the rows.
    while (!empresa->Eof() &&
           empresa->FieldByName(QStringLiteral("id_linha_producao")).AsInteger() != idLinhaProducao)
        empresa->Next();
    if (empresa->Eof())
        return std::nullopt;
    // Taken from the row just found, since the station's parameters are looked up by company as
    // well as by station name.
    const double codigoEmpresa = empresa->FieldByName(QStringLiteral("codigo_empresa")).AsFloat();

    const auto linhasAplipack = NovaConsulta(Q_ValidaTodasLinhasAplipack());
    linhasAplipack->Open();
    const auto processo = NovaConsulta(Q_Processo());
    processo->ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsInteger(idLinhaProducao);
    processo->Open();
    const auto parametrosProducao = NovaConsulta(Q_ParametrosProducao());
    parametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(codigoEmpresa);
    parametrosProducao->ParamByName(QStringLiteral("NOME_ESTACAO")).AsString(nomeEstacao);
    parametrosProducao->Open();
    return LerConfiguracaoEstacao({*empresa, *processo, *parametrosProducao, *linhasAplipack}, nomeEstacao);
}
