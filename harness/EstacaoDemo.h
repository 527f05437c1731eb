#pragma once

#include "database/DatabaseHelpers.h"
#include "harness/PlantaDemo.h"
#include "harness/PortaLivre.h"
#include "runtime/TDateTime.h"
#include "station/LinhaStatus.h"
#include "station/TConfiguracaoEstacao.h"
#include "station/TLogCicloDoDia.h"
#include "station/TTurnoEstacao.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <memory>

// On the demo plant made before it: station DEMO-STATION printing to a loopback ZPL printer and
// the Torfresma line moved to a free port. The station's turn runs there without a screen: its
// status line and the day's log of its line as the screen would show them.
class EstacaoDemo
{
public:
    EstacaoDemo()
    {
        porta = portaLivre();
        PlantaDemo::exec(
            QStringLiteral(
                "update vorma_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 1")
                .arg(porta));
        impressoraIniciada = impressora.start();
        PlantaDemo::exec(
            QStringLiteral("update vorma_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%1'")
                .arg(impressora.port()));
    }

    ~EstacaoDemo()
    {
        if (turno)
            turno->Fechar();
        turno.reset();
    }

    EstacaoDemo(const EstacaoDemo&) = delete;
    EstacaoDemo& operator=(const EstacaoDemo&) = delete;

    // Starts the station's turn on the line, for this station; false when it did not start.
    bool iniciarTurno(int idLinha)
    {
        const auto configuracao = CarregarConfiguracaoEstacao(idLinha, RetornaNomeEstacao());
        if (!configuracao)
            return false;
        const TDateTime hoje = DateOf(RetornaDataServidor());
        logDoDia = std::make_unique<TLogCicloDoDia>([hoje, idLinha] {
            return TLogCicloDoDia::Filtro{hoje, idLinha};
        });
        turno = std::make_unique<TTurnoEstacao>(status);
        QObject::connect(turno.get(), &TTurnoEstacao::linhasLogGravadas, logDoDia.get(),
                         &TLogCicloDoDia::Pedir);
        QObject::connect(turno.get(), &TTurnoEstacao::inicioAbortado, logDoDia.get(),
                         &TLogCicloDoDia::Acrescentar);
        logDoDia->Ler();
        return turno->Iniciar(*configuracao);
    }

    quint16 porta = 0;
    ZplPrinterSimulator impressora;
    bool impressoraIniciada = false;
    LinhaStatus status{QStringLiteral("Parado"), nullptr};
    std::unique_ptr<TLogCicloDoDia> logDoDia;
    std::unique_ptr<TTurnoEstacao> turno;
};
