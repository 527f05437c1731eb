/*
 * Runs three lines side by side on one database. prepararLinhas has to come first, since the other
 * methods walk the lines it creates and todas is true for an empty list. iniciarEstacoes then
 * starts the processes and waits for their conveyors, and TearDown ends those still running.
 */
#include "tests/stations/TresLinhasTorfresma.h"

#include "harness/AguardarEventos.h"

#include <algorithm>

const QString TresLinhasTorfresma::transacaoOk = QStringLiteral("200: Transação OK");

void TresLinhasTorfresma::prepararLinhas(int caixas, const std::function<int(int)>& primeiraPreEtiqueta,
                                         int gramas)
{
    QSqlDatabase db = erp.open(QStringLiteral("preparo"));
    linhas.reserve(3);
    for (int id : {1, 5, 6}) {
        auto& linha = linhas.emplace_back();
        linha.id = id;
        // A failed assertion leaves only this function, so a caller with more to do checks
        // HasFatalFailure.
        ASSERT_TRUE(linha.preparar(db, caixas, primeiraPreEtiqueta(id), gramas, transacaoOk))
            << linha.impressora->errorString().toStdString();
    }
}

void TresLinhasTorfresma::TearDown()
{
    for (auto& linha : linhas)
        linha.encerrar();
}

bool TresLinhasTorfresma::iniciarEstacoes(bool guardarSaida)
{
    for (auto& linha : linhas) {
        linha.iniciar(erp.dir(), guardarSaida);
        // A started process need not be listening yet; the wait after the loop covers that.
        if (!linha.host->waitForStarted()) {
            ADD_FAILURE() << linha.estacao.toStdString() << ": " << linha.host->errorString().toStdString();
            return false;
        }
        linha.esteira->conectar();
    }
    const auto conectadas = [&] { return todas([](auto& l) { return l.esteira->conectado(); }); };
    // A stopped station ends the wait early.
    aguardarEventos([&] { return conectadas() || algumaParou(); }, 30000);
    if (!conectadas())
        ADD_FAILURE() << "a station ended before it listened, or did not listen within 30 s";
    return conectadas();
}

bool TresLinhasTorfresma::todas(const std::function<bool(const LinhaEstacao&)>& condicao) const
{
    return std::all_of(linhas.begin(), linhas.end(), condicao);
}

bool TresLinhasTorfresma::algumaParou() const
{
    return std::any_of(linhas.begin(), linhas.end(), [](const LinhaEstacao& l) { return l.parou(); });
}
