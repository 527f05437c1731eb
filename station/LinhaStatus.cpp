/*
 * Keeps the newest status text under a lock and shows it on the UI thread at a limited rate. Pedir
 * stores the text and queues aplicar, which waits out the interval through espera or passes the
 * text to mostrar; Definir goes there directly.
 */
#include "station/LinhaStatus.h"

#include <QLineEdit>

LinhaStatus::LinhaStatus(QLineEdit* linha, QObject* parent) : QObject(parent), linha(linha)
{
    espera.setSingleShot(true);
    connect(&espera, &QTimer::timeout, this, &LinhaStatus::aplicar);
}

LinhaStatus::LinhaStatus(const QString& inicial, QObject* parent) : LinhaStatus(nullptr, parent)
{
    textoSemLinha = inicial;
}

QString LinhaStatus::Texto() const
{
    return linha ? linha->text() : textoSemLinha;
}

void LinhaStatus::Pedir(const QString& texto)
{
    // Emitted before locking, so that a slot may itself call Pedir.
    emit pedido(texto);
    std::lock_guard<std::mutex> lock(mutex);
    ultimoPedido = texto;
    temPedido = true;
    if (agendado)
        return;
    agendado = true;
    QMetaObject::invokeMethod(this, &LinhaStatus::aplicar, Qt::QueuedConnection);
}

void LinhaStatus::Definir(const QString& texto)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        temPedido = false;
        ultimoPedido.clear();
    }
    mostrar(texto);
}

void LinhaStatus::aplicar()
{
    // agendado stays true while the timer runs, so further requests only replace the text. At 30
    // ms after the last change it waits 70 ms more.
    if (desdeUltima.isValid() && desdeUltima.elapsed() < IntervaloMinimoMs) {
        espera.start(int(IntervaloMinimoMs - desdeUltima.elapsed()));
        return;
    }
    QString texto;
    {
        std::lock_guard<std::mutex> lock(mutex);
        agendado = false;
        if (!temPedido)
            return;
        texto = ultimoPedido;
        temPedido = false;
    }
    mostrar(texto);
}

void LinhaStatus::mostrar(const QString& novo)
{
    if (Texto() == novo)
        return;
    if (linha)
        linha->setText(novo);
    else
        textoSemLinha = novo;
    ++pinturas;
    desdeUltima.start();
    emit mostrado(novo);
}
