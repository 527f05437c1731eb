#pragma once

#include "station/LinhaStatus.h"

#include <QObject>
#include <QStringList>
#include <algorithm>

// The status texts the station's threads ask for from now on, as they ask: the status line shows
// them later and may skip some (at most ten a second), so a step of the turn is told by its
// request, not by the text shown.
class PedidosStatus
{
public:
    explicit PedidosStatus(LinhaStatus* status)
    {
        QObject::connect(status, &LinhaStatus::pedido, &contexto,
                         [this](const QString& texto) { textos << texto; });
    }

    bool Houve(const QString& texto) const { return textos.contains(texto); }
    template <typename Condicao> int Quantos(Condicao condicao) const
    {
        return int(std::count_if(textos.begin(), textos.end(), condicao));
    }

private:
    QStringList textos;
    QObject contexto; // the requests still on their way when the object ends go with it
};
