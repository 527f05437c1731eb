/*
 * Turns the supplier text of a line into a conveyor kind and back; the match is exact and
 * case-sensitive, so "Asuan" gives the PLC kind while "asuan" falls through to the plain serial
 * station.
 */
#include "station/TipoEsteira.h"

TipoEsteira TipoDaEsteira(const QString& fornecedor)
{
    if (fornecedor == u"Asuan")
        return TipoEsteira::Asuan;
    if (fornecedor == u"Torfresma")
        return TipoEsteira::Torfresma;
    if (fornecedor == u"Aplipack")
        return TipoEsteira::Aplipack;
    return TipoEsteira::LeitorSerial;
}

QString NomeDaEsteira(TipoEsteira tipo)
{
    switch (tipo) {
    case TipoEsteira::Asuan:
        return QStringLiteral("Asuan");
    case TipoEsteira::Torfresma:
        return QStringLiteral("Torfresma");
    case TipoEsteira::Aplipack:
        return QStringLiteral("Aplipack");
    case TipoEsteira::LeitorSerial:
        break;
    }
    return {};
}
