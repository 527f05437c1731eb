/*
 * Merges repeated failures into one outage with an atomic flag; its retry pauses run 250, 500,
 * 1000, 2000, 2000 ms.
 */
#include "station/TQuedaPLC.h"

#include <algorithm>

bool TQuedaPLC::RegistrarFalha()
{
    if (emQueda.exchange(true))
        return false;
    espera = PrimeiraEspera;
    return true;
}

bool TQuedaPLC::RegistrarRetorno()
{
    return emQueda.exchange(false);
}

std::chrono::milliseconds TQuedaPLC::ProximaEspera()
{
    const auto atual = espera;
    espera = std::min(espera * 2, EsperaMaxima);
    return atual;
}
