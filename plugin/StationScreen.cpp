/*
 * Hides the station class behind a plain QWidget for the launcher and the library's cleanup.
 */
#include "plugin/StationScreen.h"

#include "station/U_ProducaoAutomatizada.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlugin)

QWidget* CreateStationScreen()
{
    return TF_ProducaoAutomatizada::Create();
}

void ApplyStationOptions(QWidget& screen, int idLinha, bool iniciar)
{
    // The cast is unchecked, so the widget must come from CreateStationScreen.
    auto& station = static_cast<TF_ProducaoAutomatizada&>(screen);
    if (idLinha != 0 && !station.SelecionarLinha(idLinha))
        qCWarning(lcPlugin) << "the station cannot select line" << idLinha;
    // A refused line does not cancel the start, and a station already running is not started
    // again.
    if (iniciar && !station.Executando() && !station.Iniciar())
        qCWarning(lcPlugin) << "the station cannot start";
}

void FreeStationScreen()
{
    // The screen stops its reading thread as it closes.
    if (F_ProducaoAutomatizada) {
        F_ProducaoAutomatizada->close();
        delete F_ProducaoAutomatizada;
    }
}
