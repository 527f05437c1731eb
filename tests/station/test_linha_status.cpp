// The status line as the threads ask for texts: the newest shown, repaints bounded.
#include "station/LinhaStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <thread>

namespace {

void processarPor(int ms)
{
    QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A worker thread asks for two texts per turn over many turns at once: the line shows the last
// one, set a handful of times instead of once per text, and a text equal to the shown one sets
// nothing.
TEST(LinhaStatus, showsTheNewestTextAtMostTenTimesASecond)
{
    QLineEdit linha;
    LinhaStatus status(&linha);
    int pedidos = 0;
    QObject::connect(&status, &LinhaStatus::pedido, &status, [&pedidos] { ++pedidos; });
    std::thread trabalho([&status] {
        for (int turno = 0; turno < 2000; ++turno) {
            status.Pedir(QStringLiteral("Lendo Peso..."));
            status.Pedir(QStringLiteral("ERP Disponível - Aguardando... %1").arg(turno));
        }
    });
    trabalho.join();
    processarPor(3 * LinhaStatus::IntervaloMinimoMs);
    EXPECT_EQ(linha.text(), QStringLiteral("ERP Disponível - Aguardando... 1999"));
    EXPECT_LE(status.Pinturas(), 3u);
    EXPECT_EQ(pedidos, 4000) << "every text is told to the listeners";

    const quint64 antes = status.Pinturas();
    status.Pedir(linha.text());
    processarPor(3 * LinhaStatus::IntervaloMinimoMs);
    EXPECT_EQ(status.Pinturas(), antes);
}

// The screen's own text is shown at once and a thread's text asked for before it never covers it.
TEST(LinhaStatus, theScreensTextDropsTheTextsAskedBefore)
{
    QLineEdit linha;
    LinhaStatus status(&linha);
    status.Pedir(QStringLiteral("ERP Disponível - Aguardando..."));
    status.Definir(QStringLiteral("Parado"));
    EXPECT_EQ(linha.text(), QStringLiteral("Parado"));
    processarPor(3 * LinhaStatus::IntervaloMinimoMs);
    EXPECT_EQ(linha.text(), QStringLiteral("Parado"));

    status.Pedir(QStringLiteral("Lendo Peso..."));
    processarPor(3 * LinhaStatus::IntervaloMinimoMs);
    EXPECT_EQ(linha.text(), QStringLiteral("Lendo Peso...")) << "a text asked for later is shown";
}

} // namespace
