#pragma once

#include <QString>

// A new box number: the next value of VORMA_PCP.SQ_NUMERO_CAIXA in the company's mask (default
// "00000000"), followed by the line's factory code as "000" when the company asks for it.
// codigoFabrica receives the line's factory code; it is left as it was when the line cannot be
// read. Returns an empty text on any failure (a drawn sequence value is then lost); never throws.
QString GerarNumeroCaixa(const QString& baseDados, double idLinhaProducao, QString& codigoFabrica);
