/*
 * Tracks an outage: the atomic exchange reports each change of state once, and pauses run 250,
 * 500, 1000, then 2000 ms.
 */
#include "station/TQuedaLigacao.h"

#include <algorithm>

bool TQuedaLigacao::RegistrarFalha()
{
    if (emQueda.exchange(true))
        return false;
    espera = PrimeiraEspera;
    return true;
}

bool TQuedaLigacao::RegistrarRetorno()
{
    return emQueda.exchange(false);
}

std::chrono::milliseconds TQuedaLigacao::ProximaEspera()
{
    const auto atual = espera;
    espera = std::min(espera * 2, EsperaMaxima);
    return atual;
}
