#pragma once

#include "harness/ClienteEsteira.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QList>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

// One Torfresma line of the plant with its station: an erp-host process on the line, its label
// printer and its conveyor client.
struct LinhaEstacao
{
    int id = 0;
    int ordem = 0;
    QString estacao;
    quint16 porta = 0;
    QStringList textos;
    QList<int> preEtiquetas;
    std::unique_ptr<ZplPrinterSimulator> impressora = std::make_unique<ZplPrinterSimulator>();
    std::unique_ptr<QProcess> host = std::make_unique<QProcess>();
    std::unique_ptr<ClienteEsteira> esteira;
    QStringList ambiente; // more "NAME=value" for erp-host

    // The line and its station on the database (line `id`, station parameters `10 + id`), with
    // `caixas` pre-labels from `primeiraPreEtiqueta` and their conveyor texts of `gramas`; false
    // when the printer did not start.
    bool preparar(QSqlDatabase db, int caixas, int primeiraPreEtiqueta, int gramas,
                  const QString& respostaEsperada);
    // Starts erp-host on the line, offscreen; its standard error goes to the test's unless kept.
    void iniciar(const QString& pastaBanco, bool guardarSaida = false);
    bool parou() const { return host->state() == QProcess::NotRunning; }
    // SIGTERM, then SIGKILL when it has not ended within 30 s.
    void encerrar();
};
