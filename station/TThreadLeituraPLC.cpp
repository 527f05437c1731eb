// The reading thread's link to the "Asuan" conveyor PLC.
#include "database/TDatabase.h"
#include "database/TQuery.h"
#include "dialogs/MessagePresenter.h"
#include "station/ErrosEstacao.h"
#include "station/LogCiclo.h"
#include "station/TThreadLeitura.h"
#include "station/U_ProducaoAutomatizada.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcCycle)

namespace {

// The PLC is asked again after this pause when no box is ready (its scan period).
constexpr std::chrono::milliseconds PeriodoLeituraPLC{50};

// The library's folder: the connection parameter "OPC LIBRARY FOLDER", else the host's folder.
QString PastaBibliotecaOPC(const QString& baseDados)
{
    const TDatabase* database = TDatabase::Find(baseDados);
    const QString pasta = database ? database->ParamValue(QStringLiteral("OPC LIBRARY FOLDER")) : QString();
    return pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
}

} // namespace

void TThreadLeitura::PrepararPLC()
{
    QtdeTagLeitura = ClienteOPC::QtdeTagLeitura;
    opc = std::make_unique<ClienteOPC>();
    try {
        opc->CarregarBiblioteca(PastaBibliotecaOPC(Q_Aux->DatabaseName()));
        TQuery& plc = tela.Q_ParametrosPLC;
        plc.Close();
        plc.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(codigoEmpresaLinha);
        plc.ParamByName(QStringLiteral("estacao")).AsString(estacaoEtiqueta.nomeTerminal);
        plc.Open();
        TagServer = plc.FieldByName(QStringLiteral("PLC_TAG_SERVER")).AsString();
        TagIdent = plc.FieldByName(QStringLiteral("PLC_TAG_IDENTIFICADOR")).AsString();
        TagRead = plc.FieldByName(QStringLiteral("PLC_TAG_READ_ITEM1")).AsString();
        TagWrite = plc.FieldByName(QStringLiteral("PLC_TAG_WRITE_ITEM1")).AsString();
    } catch (const std::exception& e) {
        qCWarning(lcCycle) << "PLC set-up failed:" << e.what();
        FalhaInicio(ErrosEstacao::ERROR_9994);
    }

    try {
        opc->ConectarServidorOPC(TagServer);
    } catch (const ErroOPC& e) {
        Advertir(e.Message());
        FalhaInicio(e.Message());
    }

    try {
        opc->MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
    } catch (const ErroOPC& e) {
        FalhaInicio(e.Message());
    }
}

QString TThreadLeitura::LerDadosPLC()
{
    if (quedaPLC.EmQueda() && !ReconectarPLC()) {
        Pausar(quedaPLC.ProximaEspera());
        return {};
    }
    QString leitura;
    try {
        leitura = opc->LerIdentificacaoCaixa();
    } catch (const ErroOPC& e) {
        IniciarQuedaPLC(e.Message());
        Pausar(quedaPLC.ProximaEspera());
        return {};
    }
    if (quedaPLC.RegistrarRetorno())
        EncerrarQuedaPLC();
    if (leitura.isEmpty()) {
        Pausar(PeriodoLeituraPLC);
        return {};
    }
    // Taken at once, so that the PLC lowers its ready item before it is read again.
    EscreverItemPronto(QStringLiteral("0"));
    // Only this thread writes vControleValor. A ready item raised again over the box last worked
    // through (it flickers, or the PLC missed the handshake) is no new box: it gets its turn's
    // handshake again.
    if (leitura == tela.vControleValor.Value()) {
        qCInfo(lcCycle).noquote() << "the PLC presented its last box again; taken and answered as before:"
                                  << leitura;
        Aguardando();
        Pausar(PeriodoLeituraPLC);
        return {};
    }
    tela.vControleValor.SetValue(leitura);
    tela.vRespostaControle.Clear();
    return leitura;
}

bool TThreadLeitura::ReconectarPLC()
{
    try {
        // The old connection's link is gone with the PLC: a new connection and new items.
        opc->DesconectarOPC();
        opc->ConectarServidorOPC(TagServer);
        opc->MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
        return true;
    } catch (const ErroOPC&) {
        return false;
    }
}

void TThreadLeitura::IniciarQuedaPLC(const QString& erro)
{
    if (!quedaPLC.RegistrarFalha())
        return;
    qCWarning(lcCycle) << "PLC outage:" << erro;
    GravarLog(LogCiclo::ErroConfiguracao(idLinhaSelecionada, erro));
    MostrarStatus(QStringLiteral("Sem comunicação com o PLC - Reconectando..."));
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::EncerrarQuedaPLC()
{
    qCInfo(lcCycle) << "PLC outage ended";
    GravarLog(LogCiclo::RetornoPLC(idLinhaSelecionada));
    MostrarStatus(QStringLiteral("Aguardando a pesagem..."));
    ExecutaBotaoAtualizar();
    // A PLC that restarted lost the station's ready state.
    Aguardando();
}

void TThreadLeitura::Pausar(std::chrono::milliseconds espera)
{
    std::unique_lock<std::mutex> lock(esperaPLC);
    acordarPLC.wait_for(lock, espera, [this] { return Terminated(); });
}

void TThreadLeitura::EscreverItemPronto(const QString& valor)
{
    if (opc && opc->Conectado() && !opc->EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, valor))
        qCWarning(lcCycle) << "PLC write item refused" << valor;
}

void TThreadLeitura::EncerrarPLC()
{
    if (!opc || !opc->Conectado())
        return;
    // The PLC is told first that the station no longer takes boxes.
    EscreverItemPronto(QStringLiteral("0"));
    opc->DesconectarOPC();
}
