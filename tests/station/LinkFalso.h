#pragma once

#include "station/LinkEsteira.h"

#include <QList>
#include <QPair>

// A conveyor link of the test's own: the test hands it messages with their connection, and it
// keeps the replies the station sends, with the connection each went to.
class LinkFalso final : public LinkEsteira
{
public:
    LinkFalso() : LinkEsteira(nullptr) {}

    void Entregar(const QString& texto, quint64 origem)
    {
        recebido.Push(texto, origem);
        emit textoRecebido(texto);
    }

    void Fechar() override { aberto = false; }
    bool Ativo() const override { return aberto; }
    bool Responder(quint64 origem, const QString& texto) override
    {
        respostas.append({origem, texto});
        return true;
    }

    QList<QPair<quint64, QString>> respostas;

private:
    bool aberto = true;
};
