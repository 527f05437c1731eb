#pragma once

#include <QString>

// The line's conveyor supplier, read once from FORNECEDOR_ESTEIRA_AUTOMAT: a PLC ("Asuan"), a
// conveyor that connects to the station ("Torfresma"), a label applicator the station connects
// to ("Aplipack"), or any other text: the plain station with its serial reader and scale.
enum class TipoEsteira
{
    Asuan,
    Torfresma,
    Aplipack,
    LeitorSerial,
};

TipoEsteira TipoDaEsteira(const QString& fornecedor);
// The supplier's name as the line names it; empty for the plain station.
QString NomeDaEsteira(TipoEsteira tipo);
