#include "labels/TTextoMarcadores.h"

#include <utility>

namespace {

void acrescentarInicios(QStringView trecho, qsizetype deslocamento, std::vector<qsizetype>& inicios)
{
    for (qsizetype i = trecho.indexOf(u'<'); i >= 0 && i + 1 < trecho.size(); i = trecho.indexOf(u'<', i + 1))
        if (trecho[i + 1] == u'<')
            inicios.push_back(deslocamento + i);
}

char16_t minusculaAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Two ASCII characters fold to their ASCII lower case; anything else is left to Qt's comparison.
// From the end, where names that share a prefix differ.
bool igualEmQualquerCaixa(QStringView trecho, QStringView marcador)
{
    for (qsizetype i = trecho.size() - 1; i >= 0; --i) {
        const char16_t a = trecho[i].unicode();
        const char16_t b = marcador[i].unicode();
        if (a >= 0x80 || b >= 0x80)
            return trecho.compare(marcador, Qt::CaseInsensitive) == 0;
        if (minusculaAscii(a) != minusculaAscii(b))
            return false;
    }
    return true;
}

} // namespace

TTextoMarcadores::TTextoMarcadores(const QString& texto) : texto(texto)
{
    acrescentarInicios(this->texto, 0, inicios);
}

bool TTextoMarcadores::Contem(QStringView marcador) const
{
    Q_ASSERT(marcador.startsWith(u"<<"));
    const QStringView atual(texto);
    for (const qsizetype inicio : inicios) {
        if (inicio + marcador.size() > atual.size())
            return false;
        if (atual.sliced(inicio, marcador.size()) == marcador)
            return true;
    }
    return false;
}

// No character but '<' folds to '<', so a match in any case also starts at a "<<".
void TTextoMarcadores::Substituir(QStringView marcador, QStringView valor)
{
    Q_ASSERT(marcador.startsWith(u"<<"));
    const QStringView atual(texto);
    qsizetype copiado = 0;
    size_t proximoInicio = 0;
    bool substituiu = false;
    for (const qsizetype inicio : inicios) {
        if (inicio + marcador.size() > atual.size())
            break;
        if (inicio < copiado || !igualEmQualquerCaixa(atual.sliced(inicio, marcador.size()), marcador))
            continue;
        if (!substituiu) {
            proximo.resize(0);
            proximo.reserve(atual.size() + valor.size());
            proximosInicios.clear();
            substituiu = true;
        }
        CopiarTrecho(copiado, inicio, proximoInicio);
        CopiarValor(valor);
        copiado = inicio + marcador.size();
    }
    if (!substituiu)
        return;
    CopiarTrecho(copiado, atual.size(), proximoInicio);
    std::swap(texto, proximo);
    std::swap(inicios, proximosInicios);
}

// A "<<" made of the last character so far and the first one appended.
void TTextoMarcadores::JuntarNaEmenda(QChar primeiro)
{
    if (primeiro == u'<' && !proximo.isEmpty() && proximo.at(proximo.size() - 1) == u'<')
        proximosInicios.push_back(proximo.size() - 1);
}

// The positions of the current text that fall wholly inside the piece move along with it.
void TTextoMarcadores::CopiarTrecho(qsizetype de, qsizetype ate, size_t& proximoInicio)
{
    if (de == ate)
        return;
    JuntarNaEmenda(texto.at(de));
    const qsizetype deslocamento = proximo.size() - de;
    while (proximoInicio < inicios.size() && inicios[proximoInicio] < de)
        ++proximoInicio;
    for (; proximoInicio < inicios.size() && inicios[proximoInicio] + 1 < ate; ++proximoInicio)
        proximosInicios.push_back(inicios[proximoInicio] + deslocamento);
    proximo.append(QStringView(texto).sliced(de, ate - de));
}

void TTextoMarcadores::CopiarValor(QStringView valor)
{
    if (valor.isEmpty())
        return;
    JuntarNaEmenda(valor.front());
    acrescentarInicios(valor, proximo.size(), proximosInicios);
    proximo.append(valor);
}
