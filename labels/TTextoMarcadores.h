#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// A template being filled, with the position of every "<<" in it: placeholders begin with "<<",
// so they are looked for only there instead of along the whole text.
class TTextoMarcadores
{
public:
    explicit TTextoMarcadores(const QString& texto);

    // `marcador` starts with "<<"; true when it occurs with its exact case.
    bool Contem(QStringView marcador) const;
    // Every occurrence of `marcador` (starting with "<<") in any case, left to right and without
    // overlap, replaced by `valor`, as QString::replace does.
    void Substituir(QStringView marcador, QStringView valor);

    const QString& Texto() const { return texto; }

private:
    // Appends to the text being rebuilt, keeping its "<<" positions.
    void JuntarNaEmenda(QChar primeiro);
    void CopiarTrecho(qsizetype de, qsizetype ate, size_t& proximoInicio);
    void CopiarValor(QStringView valor);

    QString texto;
    std::vector<qsizetype> inicios;
    // The text being rebuilt and its positions, kept for their capacity.
    QString proximo;
    std::vector<qsizetype> proximosInicios;
};
