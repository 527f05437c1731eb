/*
 * Carries one box through a turn of the station: the steps fill the fields in one after another,
 * and a later step reads what an earlier one left. vERRO doubles as the stop signal, since the
 * thread starts its next step only while Sound() holds. Three fields at the end outlive the turn,
 * so their values must not be taken as belonging to the current box.
 */
#pragma once

#include <QString>
#include <QVariant>

// The box being produced in one turn of the reading thread, with the turn's error text.
struct TDadosCiclo
{
    QString FRetorno;
    QString vERRO;
    QString FCodigoProduto;
    QString FNumeroCaixa;
    QString FTemperatura;
    QString FTipoLinha;
    QString FPecas;
    QString FPeso;
    QString FSequencialProduto;
    double Peso_Gravar = 0;
    double p_tara = 0;
    double peso_minimo = 0;
    double peso_maximo = 0;
    double peca_minima = 0;
    double peca_maxima = 0;
    double vPesoPadraoReal = 0;
    double pesopadraoMinimo = 0;
    double pesopadraoMaximo = 0;
    QString Operacao;
    QString v_origem;
    QString Origem;
    QString numero_op;
    double generica = 0;
    double vIdProcesso = 0;
    double idioma_padrao = 0;
    double idioma = 0;
    double codigo_almoxarifado = 0;
    QVariant data_producao;
    QVariant data_impressa;
    QVariant data_Validade;
    QVariant data_abate;
    QVariant p_data;
    QString sexo;
    double tipo_movimento = 0;
    QString v_especieMovimento;
    QVariant parametro_lote;
    QString operacao_lote;
    QVariant numero_lote;
    double p_pesoCarretilha = 0;
    double p_pesoGancheira = 0;
    double peso_embalagem_externa = 0;
    double tara_embalagem = 0;
    double taraAgregada = 0;
    double peso_embalagem_agregado = 0;
    int vUtilizaEmbalagemPlastica = 0;
    bool utilizaControlePC = false;
    double vIdLoteEntrada = 0;
    bool producao = false;
    bool reprocessa = false;
    bool reimpressao = false;
    bool reclassifica = false;
    // When this is invalid, null or empty, IdentificarCaixa fills it from the setting of the same
    // name, with 0 if that is null too.
    QVariant utiliza_rendimento;

    // Not cleared between turns: the box's line from its pre-label, the pre-label's company.
    int vLinhaProducao = 0;
    double codigoEmpresaPreEtiqueta = 0;
    // Read once from the line's row when the thread is constructed; only the value 1 makes a
    // failed turn print an error label.
    int vImprimiEtiquetaErro = 0;

    bool Sound() const { return vERRO.isEmpty(); }

    // LimparDadosCiclo's part of the record.
    void Limpar();
};
