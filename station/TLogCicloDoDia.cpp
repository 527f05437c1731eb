/*
 * Keeps the cycle log's model up to date with few reads. Ler replaces the rows and notes in
 * ultimoIdLido how far the log has been read; Acrescentar fetches only rows beyond that id. Pedir
 * merges requests through a single-shot timer that ends in Acrescentar.
 */
#include "station/TLogCicloDoDia.h"

#include "dialogs/ExceptionGuard.h"
#include "station/ConsultasEstacao.h"
#include "station/TModeloLogCiclo.h"

#include <algorithm>

TLogCicloDoDia::TLogCicloDoDia(FonteFiltro filtro, QObject* parent)
    : QObject(parent), filtro(std::move(filtro)), modelo(new TModeloLogCiclo(this))
{
    ConsultasEstacao::DefinirSql(MainTable, ConsultasEstacao::MainTable());
    ConsultasEstacao::DefinirSql(Q_LogNovasLinhas, ConsultasEstacao::Q_LogNovasLinhas());
    timerLinhas.setSingleShot(true);
    connect(&timerLinhas, &QTimer::timeout, this, GuardedSlot([this] {
        ultimaLeituraLinhas = std::chrono::steady_clock::now();
        Acrescentar();
    }));
}

void TLogCicloDoDia::Ler()
{
    const Filtro atual = filtro();
    // Taken before the rows: a row written meanwhile is read now or by the next turn's refresh.
    TQuery ultimo;
    ultimo.SQL().Assign(ConsultasEstacao::Q_UltimoIdLog());
    ultimo.ParamByName(QStringLiteral("data_criacao")).AsDate(atual.data);
    ultimo.Open();
    // Bound to the date alone, so rows of other lines count too: the mark moves on even when the
    // chosen line has no row.
    const qint64 ultimoId =
        static_cast<qint64>(ultimo.FieldByName(QStringLiteral("id_producao_automatica")).AsFloat());
    ultimo.Close();

    MainTable.Close();
    MainTable.ParamByName(QStringLiteral("data_criacao")).AsDate(atual.data);
    MainTable.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(atual.linha);
    MainTable.Open();
    modelo->Carregar(MainTable);
    filtroMostrado = atual;
    ultimoIdLido = std::max(ultimoId, modelo->MaiorId());
}

void TLogCicloDoDia::Acrescentar()
{
    const Filtro atual = filtro();
    // A day without rows so far costs nothing to read whole, and gives the key to read on from.
    if (!filtroMostrado || filtroMostrado->data != atual.data || filtroMostrado->linha != atual.linha ||
        ultimoIdLido == 0) {
        Ler();
        return;
    }
    Q_LogNovasLinhas.Close();
    Q_LogNovasLinhas.ParamByName(QStringLiteral("data_criacao")).AsDate(atual.data);
    Q_LogNovasLinhas.ParamByName(QStringLiteral("id_linha_producao")).AsInteger(atual.linha);
    Q_LogNovasLinhas.ParamByName(QStringLiteral("id_producao_automatica")).AsFloat(double(ultimoIdLido));
    Q_LogNovasLinhas.Open();
    modelo->Acrescentar(Q_LogNovasLinhas);
    Q_LogNovasLinhas.Close();
    // A read that brings nothing must not move the mark back, hence the maximum of both.
    ultimoIdLido = std::max(ultimoIdLido, modelo->MaiorId());
}

void TLogCicloDoDia::Pedir()
{
    // The read already scheduled will pick up this request's rows as well.
    if (timerLinhas.isActive())
        return;
    using namespace std::chrono;
    const auto desde = duration_cast<milliseconds>(steady_clock::now() - ultimaLeituraLinhas).count();
    // Last read 300 ms ago: 1000 - 300 gives a wait of 700 ms. Last read 5 s ago: -4000 is clamped
    // to 0, so the read follows at once.
    timerLinhas.start(int(std::clamp<qint64>(IntervaloLinhasLogMs - desde, 0, IntervaloLinhasLogMs)));
}
