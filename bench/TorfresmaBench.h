#pragma once

#include "erp/development/DemoHistory.h"
#include "erp/development/DemoPreLabels.h"
#include "harness/EstacaoDemo.h"
#include "harness/PlantaDemo.h"

#include <QList>
#include <QMap>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A whole production turn timed from outside: a conveyor client on a thread of its own sends a
// box text and waits for the station's reply; the printer simulator stamps when each label's bytes
// arrive; the development database reports when each box record was inserted.
struct TurnosMedidos
{
    int caixas = 0;
    int falhas = 0; // replies other than "200: Transação OK"
    double segundos = 0;
    double cpuMsPorCaixa = 0;       // CPU time of the whole process (station, printer, client) per box
    std::vector<double> respostaMs; // conveyor text sent -> reply read
    std::vector<double> registroEtiquetaMs; // lote_entrada insert done -> label bytes at the printer
};

// Statements run for the boxes of a counting run, by the thread that ran them.
struct ComandosContados
{
    int caixas = 0;
    QMap<QString, int> enviados; // statements and PL/SQL blocks the system sent
    QMap<QString, int> sqlite;   // statements SQLite ran for them (inside blocks and built-ins too)
    qint64 compilacoes = 0;      // statements SQLite compiled meanwhile (erp::compiledStatements)
    int conexoesAbertas = 0;
};

// The demo plant with the station running on the Torfresma line: weighing window 0 ms, fresh
// pre-labels of product 1001 and an order item that never closes. With a history, the plant's
// past production is written first.
class BancadaTorfresma
{
public:
    explicit BancadaTorfresma(int preEtiquetas,
                              const std::optional<erp::DemoHistory>& historia = std::nullopt);

    // Wall time the history took to write; 0 without one.
    double segundosHistoria() const { return segundosPreenchimento; }
    // The development database's folder.
    QString pastaBanco() const { return planta.erp.dir(); }
    // Rows of the tables the station reads and writes most, and today's log rows of line 1.
    std::vector<std::pair<QString, qint64>> linhasDasTabelas();
    // Box records of the order item that never closes, which every turn produces into.
    qint64 caixasDoItem();

    // Starts the station's turn on line 1, without a screen; false when it or its printer did not start.
    bool iniciar();
    // Runs the next `caixas` pre-labels through the station, one turn after the other; each
    // statement SQLite finishes meanwhile also goes to `observador` when given.
    TurnosMedidos produzir(int caixas, const std::function<void(const char*)>& observador = {});
    ComandosContados contarComandos(int caixas);
    // CPU time of the whole process over `segundos` with the station waiting, in % of one core.
    double cpuParado(int segundos);

private:
    void rodarCliente(const QStringList& textos, TurnosMedidos& medidos);

    PlantaDemo planta;
    EstacaoDemo estacao;
    double segundosPreenchimento = 0;
    QList<erp::FreshPreLabel> frescas; // the pre-labels of the turns, in turn
    qsizetype proxima = 0;
};
