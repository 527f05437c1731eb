#pragma once

#include <QString>

// Text to number with the regional settings: with the comma as decimal separator the points
// (thousands) are dropped first; with another separator the text is converted as it is. Padrao
// when the text is no number.
double TextoParaNumero(const QString& Texto, double Padrao);

// The characters "0" to "9" of a text, in their order.
QString SomenteNumeros(const QString& Texto);
