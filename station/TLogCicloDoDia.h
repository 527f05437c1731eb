#pragma once

#include "database/TQuery.h"
#include "runtime/TDateTime.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class TModeloLogCiclo;

// The cycle log of a day and line as the station shows it (line 0: every line), read into its
// model: whole on demand, and the rows written since the last read after each turn. Headless: the
// screen's grid is one view of the model.
class TLogCicloDoDia final : public QObject
{
    Q_OBJECT

public:
    struct Filtro
    {
        TDateTime data;
        int linha = 0;
    };
    using FonteFiltro = std::function<Filtro()>;

    // `filtro` gives the day and line to read at each read.
    explicit TLogCicloDoDia(FonteFiltro filtro, QObject* parent = nullptr);

    TModeloLogCiclo& Modelo() { return *modelo; }

    // Reads the day's log again (the refresh button, a date change).
    void Ler();
    // Adds the log rows written since the last read; a changed date or line reads the day again.
    void Acrescentar();
    // The same, at most once per IntervaloLinhasLogMs: the rows of a burst of turns come together.
    void Pedir();

    static constexpr int IntervaloLinhasLogMs = 1000;

private:
    FonteFiltro filtro;
    TModeloLogCiclo* modelo;
    TQuery MainTable;
    TQuery Q_LogNovasLinhas;
    std::optional<Filtro> filtroMostrado;
    // The log rows up to this id have been read.
    qint64 ultimoIdLido = 0;
    QTimer timerLinhas;
    std::chrono::steady_clock::time_point ultimaLeituraLinhas;
};
