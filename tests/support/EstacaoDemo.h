#pragma once

#include "station/U_ProducaoAutomatizada.h"
#include "tests/support/PlantaDemo.h"
#include "tests/support/PortaLivre.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QPointer>

// On the demo plant made before it: station DEMO-STATION printing to a loopback ZPL printer, the
// Torfresma line moved to a free port, and the station screen as the plug-in creates it.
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
        if (tela)
            tela->close();
    }

    EstacaoDemo(const EstacaoDemo&) = delete;
    EstacaoDemo& operator=(const EstacaoDemo&) = delete;

    // Opens the screen on the line and starts the station; false when either step failed.
    bool abrirTela(int idLinha)
    {
        tela = TF_ProducaoAutomatizada::Create();
        tela->show();
        return tela->SelecionarLinha(idLinha) && tela->Iniciar();
    }

    quint16 porta = 0;
    ZplPrinterSimulator impressora;
    bool impressoraIniciada = false;
    QPointer<TF_ProducaoAutomatizada> tela;
};
