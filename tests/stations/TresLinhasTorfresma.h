#pragma once

#include "harness/TempErpDatabase.h"
#include "tests/stations/LinhaEstacao.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Three Torfresma lines of the demo plant (1, 5 and 6), each with its station's process, printer
// and conveyor, on one development database.
class TresLinhasTorfresma : public ::testing::Test
{
protected:
    static const QString transacaoOk;

    // Every line with `caixas` pre-labels from `primeiraPreEtiqueta(id)` (0: the line's default)
    // and their texts of `gramas`; a test failure when a printer does not start.
    void prepararLinhas(int caixas, const std::function<int(int)>& primeiraPreEtiqueta, int gramas);
    void TearDown() override;

    // Starts every station and connects its conveyor; false, with a test failure, when one did
    // not start or ended before it listened.
    bool iniciarEstacoes(bool guardarSaida = false);

    bool todas(const std::function<bool(const LinhaEstacao&)>& condicao) const;
    bool algumaParou() const;

    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    std::vector<LinhaEstacao> linhas;
};
