#pragma once

#include "station/ReceiveCell.h"

#include <atomic>

// What the station keeps across its reading threads (the 25-minute renewal makes a new one).
struct TEstadoTurno
{
    // The last conveyor text the threads consumed, and its reply: the same text sent again gets
    // that reply again instead of making a new box. Written by the running thread only.
    ReceiveCell vControleValor;
    ReceiveCell vRespostaControle; // empty while none

    // The thread stopped on an error: the station goes back to its stopped state.
    std::atomic<bool> vErroThread{false};
    // A thread that ends is followed by a new one (the hidden restart option, taken at each start).
    std::atomic<bool> vReiniciaThread{false};
    std::atomic<bool> reiniciaThreadMarcado{false};
};
