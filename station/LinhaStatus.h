#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <mutex>

class QLineEdit;

// The station's status line as the threads of the station change it: any thread asks for a
// text, the newest one is shown on the UI thread, only when it differs from the one shown and at
// most ten times a second (a turn asks twice). A text the screen sets itself (Definir) is shown
// at once and drops the texts asked for before it. Without a line (a headless station) the text
// is only kept and told.
class LinhaStatus final : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervaloMinimoMs = 100;

    explicit LinhaStatus(QLineEdit* linha, QObject* parent = nullptr);
    LinhaStatus(const QString& inicial, QObject* parent);

    // Any thread.
    void Pedir(const QString& texto);
    // UI thread.
    void Definir(const QString& texto);
    // How often the line's text was set since the object was made (UI thread).
    quint64 Pinturas() const { return pinturas; }
    // The text shown (UI thread).
    QString Texto() const;

signals:
    // Every text asked for, shown or not, on the asking thread.
    void pedido(const QString& texto);
    // Each text shown, on the UI thread.
    void mostrado(const QString& texto);

private:
    void aplicar();
    void mostrar(const QString& texto);

    QPointer<QLineEdit> linha;
    QString textoSemLinha; // shown where there is no line
    QTimer espera;
    QElapsedTimer desdeUltima;
    std::mutex mutex;
    QString ultimoPedido;
    bool temPedido = false;
    bool agendado = false;
    quint64 pinturas = 0;
};
