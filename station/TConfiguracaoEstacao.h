#pragma once

#include "station/TipoEsteira.h"

#include <QString>
#include <optional>

class TQuery;

// What a reading thread needs of its line and station, read when the station starts: the line's
// row of Q_Empresa, its process (Q_Processo), the station's printer and the user's first Aplipack
// line (for "TODAS").
struct TConfiguracaoEstacao
{
    TipoEsteira esteira = TipoEsteira::LeitorSerial;
    int idLinhaProducao = 0;
    double codigoEmpresa = 0;
    QString descricao;
    int imprimeEtiquetaErro = 0;

    double almoxarifadoProcesso = 0;
    double idProcesso = 0;
    QString agruparProcesso;
    bool utilizaProcessoProducao = false;

    QString nomeEstacao;
    QString portaImpressora; // PORTA_IMPRESSORA_1 of the station's scale parameters

    bool temLinhaAplipack = false;
    QString hostAplipack;
    int portaAplipack = 0;
};

// The queries the configuration is read from, each open on its current row.
struct TConsultasConfiguracao
{
    TQuery& empresa;
    TQuery& processo;
    TQuery& parametrosProducao;
    TQuery& linhasAplipack;
};

TConfiguracaoEstacao LerConfiguracaoEstacao(TConsultasConfiguracao consultas, const QString& nomeEstacao);

// The same without a screen: the queries run for the line and the station; nothing when the user
// may not run the line.
std::optional<TConfiguracaoEstacao> CarregarConfiguracaoEstacao(int idLinhaProducao,
                                                                const QString& nomeEstacao);
