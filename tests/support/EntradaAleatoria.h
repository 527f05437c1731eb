#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

// Random input for the fuzz tests, from a fixed seed so that every run feeds the same texts.
class EntradaAleatoria
{
public:
    explicit EntradaAleatoria(std::uint32_t semente) : gerador(semente) {}

    int inteiro(int minimo, int maximo)
    {
        return std::uniform_int_distribution<int>(minimo, maximo)(gerador);
    }
    double real(double minimo, double maximo)
    {
        return std::uniform_real_distribution<double>(minimo, maximo)(gerador);
    }
    bool chance(int porCento) { return inteiro(0, 99) < porCento; }

    QChar caracterDe(const QString& alfabeto) { return alfabeto[inteiro(0, int(alfabeto.size()) - 1)]; }
    QString elementoDe(const QStringList& lista) { return lista[inteiro(0, int(lista.size()) - 1)]; }

    QString textoDe(const QString& alfabeto, int tamanho)
    {
        QString texto;
        texto.reserve(tamanho);
        for (int i = 0; i < tamanho; ++i)
            texto += caracterDe(alfabeto);
        return texto;
    }

    // Any UTF-16 code unit, lone surrogates and control characters included.
    QString textoQualquer(int tamanho)
    {
        QString texto;
        texto.reserve(tamanho);
        for (int i = 0; i < tamanho; ++i)
            texto += QChar(char16_t(inteiro(0, 0xFFFF)));
        return texto;
    }

    // Mostly the characters that numbers and frames are made of, with some of everything else.
    QString textoNumerico(int tamanho)
    {
        static const QString alfabeto = QStringLiteral("0123456789000000,.,.+-eE g%[]U \r\n");
        QString texto;
        for (int i = 0; i < tamanho; ++i)
            texto += chance(90) ? caracterDe(alfabeto) : QChar(char16_t(inteiro(1, 0x2FF)));
        return texto;
    }

    // A few random edits: characters replaced, inserted, deleted, a piece repeated or cut off.
    QString mutar(QString texto, const QString& alfabeto)
    {
        const int edicoes = inteiro(1, 4);
        for (int e = 0; e < edicoes; ++e) {
            const int posicao = texto.isEmpty() ? 0 : inteiro(0, int(texto.size()) - 1);
            switch (inteiro(0, 4)) {
            case 0:
                if (!texto.isEmpty())
                    texto[posicao] = caracterDe(alfabeto);
                break;
            case 1:
                texto.insert(posicao, caracterDe(alfabeto));
                break;
            case 2:
                texto.remove(posicao, inteiro(1, 3));
                break;
            case 3:
                texto.insert(posicao, texto.mid(posicao, inteiro(1, 8)));
                break;
            default:
                texto.truncate(posicao);
                break;
            }
        }
        return texto;
    }

private:
    std::mt19937 gerador;
};
