/*
 * Gives links that take no replies their default answer, false.
 */
#include "station/LinkEsteira.h"

bool LinkEsteira::Responder(quint64, const QString&)
{
    return false;
}
