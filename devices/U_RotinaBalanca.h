#pragma once

#include "runtime/TDateTime.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Reads the weight out of a scale's text frames. The frame layout (weight position and length,
// implied decimals, stability character) comes from the properties; each processed frame updates
// Peso, PesoEstavel and StringProcessada, and a frame that cannot be read leaves the last good
// weight and its stability in place. For network scales it also reassembles frames out of the
// chunks a socket delivers. Owned and used by one thread; raises nothing and shows nothing.
class TBalanca
{
public:
    TBalanca() = default;

    // One frame, given as a variant holding text.
    void processarString(const QVariant& stringBalanca);
    // Appends a network chunk to the reassembly buffer; the next complete frame (the characters
    // after the start character), or empty.
    QString geraStringLeitura(const QString& str);

    // A new weighing begins: no frame of it has given a weight yet, and the reassembly buffer's
    // text, which came before it, is dropped. The weights and counters carry over.
    void NovaPesagem();
    // Whether a frame since NovaPesagem gave a weight of its own; until then Peso is an earlier
    // weighing's.
    bool PesoLidoNaPesagem() const { return pesoLidoNaPesagem; }

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void SetPosicaoCaracterEstabilizacao(qint16 valor) { FPosicaoCaracterEstabilizacao = valor; }
    QString CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void SetCaracterPesoEstavel(const QString& valor) { FCaracterPesoEstavel = valor; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void SetPosicaoInicioPeso(qint16 valor) { FPosicaoInicioPeso = valor; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void SetTamanhoPeso(qint16 valor) { FTamanhoPeso = valor; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void SetCasasDecimaisPeso(qint16 valor) { FCasasDecimaisPeso = valor; }
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void SetUtilizaEstabilizacaoBalanca(qint16 valor) { FUtilizaEstabilizacaoBalanca = valor; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void SetQuantidadeVerificacoesPeso(qint16 valor) { FQuantidadeVerificacoesPeso = valor; }
    bool StringProcessada() const { return FStringProcessada; }
    void SetStringProcessada(bool valor) { FStringProcessada = valor; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void SetUtilizaProtocoloPrt1(bool valor) { FUtilizaProtocoloPrt1 = valor; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void SetProtocoloCapturaPeso(qint16 valor) { FProtocoloCapturaPeso = valor; }
    qint32 CaracterInicioString() const { return FCaracterInicioString; }
    void SetCaracterInicioString(qint32 valor) { FCaracterInicioString = valor; }
    TDateTime UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void SetUltimaLeituraBalanca(TDateTime valor) { FUltimaLeituraBalanca = valor; }
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void SetTamanhoBuffer(qint16 valor) { FTamanhoBuffer = valor; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void SetFormaEnvioPeso(qint16 valor) { FFormaEnvioPeso = valor; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void SetPosicaoInicioIndicadorPesagem(qint16 valor) { FPosicaoInicioIndicadorPesagem = valor; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void SetTamanhoIndicadorPesagem(qint16 valor) { FTamanhoIndicadorPesagem = valor; }

    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }

protected:
    qint16 FPosicaoCaracterEstabilizacao = 0; // 1-based
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0; // 1-based
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;           // implied decimals of the weight field
    qint16 FUtilizaEstabilizacaoBalanca = 0; // 1: stability character; 0: repeated readings
    qint16 FQuantidadeVerificacoesPeso = 0;  // repetitions needed when FUtilizaEstabilizacaoBalanca is 0
    double FPesoAnterior = 0;                // last accepted weight
    double FPesoAnteriorChecagem = 0;        // weight of the previous frame, capture protocol 2
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;            // the last frame was accepted
    bool FPesoEstavelAnterior = false;         // stability of the last accepted weight
    bool FUtilizaProtocoloPrt1 = false;        // every accepted weight counts as stable
    qint16 FProtocoloCapturaPeso = 0;          // 2: capture protocol 2; otherwise positional
    QString FStringSerial;                     // reassembly buffer
    qint32 FCaracterInicioString = 0;          // character code that starts a network frame
    TDateTime FUltimaLeituraBalanca = 0;       // set by the caller
    qint16 FTamanhoBuffer = 0;                 // exact frame length; 0: no length check, 25 for reassembly
    qint16 FFormaEnvioPeso = 0;                // 1: weighing-sequence mode
    qint16 FPosicaoInicioIndicadorPesagem = 0; // 1-based
    qint16 FTamanhoIndicadorPesagem = 0;       // found anew in each frame

private:
    qint32 QuantidadeVezesPesoVerificado = 0; // consecutive frames repeating the previous weight
    qint32 QuantidadeChecagemPeso = 0;        // the same for capture protocol 2
    double vSeqPesagemAnterior = 0;
    bool pesoLidoNaPesagem = false;

    // The stability character of the frame is the configured one.
    bool CaracterEstabilizacaoEstavel(const QString& texto) const;
    float FatorDecimal() const;
    // `lido` tells whether the frame's own field gave the weight (not the last accepted one).
    double ExtrairPeso(const QString& texto, bool& lido) const;
    double ExtrairSequenciaPesagem(const QString& texto);
    double ExtrairPesoProtocolo2(const QString& texto, bool& lido);

    void Restaurar();
    void ContarRepeticao(qint32& contador, bool repetiu);
    bool DecidirEstabilidade(const QString& texto) const;
    void ConfirmarProtocolo2();
};
