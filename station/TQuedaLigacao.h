#pragma once

#include <atomic>
#include <chrono>

// An outage of a link (the PLC, the database) as one event: its first failure is reported, the
// later ones are not; the link is tried again after 250 ms, then after twice the previous pause, at
// most 2 s apart.
class TQuedaLigacao
{
public:
    static constexpr std::chrono::milliseconds PrimeiraEspera{250};
    static constexpr std::chrono::milliseconds EsperaMaxima{2000};

    // May be asked from another thread than the one that registers.
    bool EmQueda() const { return emQueda; }
    // A failed read; true when it begins an outage.
    bool RegistrarFalha();
    // The link answered; true when it ends an outage.
    bool RegistrarRetorno();
    // The pause before the next attempt; each call doubles the following one up to the maximum.
    std::chrono::milliseconds ProximaEspera();

private:
    std::atomic<bool> emQueda{false};
    std::chrono::milliseconds espera = PrimeiraEspera;
};
