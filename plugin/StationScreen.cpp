#include "plugin/StationScreen.h"

#include "dialogs/MessagePresenter.h"
#include "station/U_ProducaoAutomatizada.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlugin)

QWidget* CreateStationScreen()
{
    return TF_ProducaoAutomatizada::Create();
}

void ApplyStationOptions(QWidget& screen, int idLinha, bool iniciar)
{
    auto& station = static_cast<TF_ProducaoAutomatizada&>(screen);
    if (idLinha != 0 && !station.SelecionarLinha(idLinha))
        qCWarning(lcPlugin) << "the station cannot select line" << idLinha;
    if (iniciar && !station.Executando() && !station.Iniciar()) {
        qCWarning(lcPlugin) << "the station cannot start (its reason is logged before)";
        // Nobody is there to read the screen's message or to press "Iniciar" again.
        if (OperatorAbsent()) {
            qCWarning(lcPlugin) << "nobody at the screen: it closes and the host ends with code 1";
            screen.close();
            QCoreApplication::exit(1);
        }
    }
}

void FreeStationScreen()
{
    // The screen stops its reading thread as it closes.
    if (F_ProducaoAutomatizada) {
        F_ProducaoAutomatizada->close();
        delete F_ProducaoAutomatizada;
    }
}
