/*
 * Tracks an outage and doubles the wait between retries, from PrimeiraEspera up to EsperaMaxima,
 * starting over with each new outage.
 */
#include "station/U_ProducaoAutomatizada_QuedaPLC.h"

#include <algorithm>

bool TQuedaPLC::RegistrarFalha()
{
    if (emQueda)
        return false;
    emQueda = true;
    espera = PrimeiraEspera;
    return true;
}

bool TQuedaPLC::RegistrarRetorno()
{
    const bool fim = emQueda;
    emQueda = false;
    return fim;
}

std::chrono::milliseconds TQuedaPLC::ProximaEspera()
{
    const auto atual = espera;
    espera = std::min(espera * 2, EsperaMaxima);
    return atual;
}
