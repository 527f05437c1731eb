/*
 * Creates the station screen and either leaves it to the host's event loop or runs a nested loop
 * until the screen is destroyed. Both ways need a connection attached by DBSync. On the modal path
 * the screen exists before the clock check, so a refusal or an exception has to free it.
 */
#include "plugin/StationLauncher.h"

#include "database/DatabaseHelpers.h"
#include "database/U_Datamodule_Library.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/MessagePresenter.h"
#include "plugin/ClockCheck.h"
#include "plugin/StationScreen.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

namespace {

void checkSynchronised()
{
    const TDataModule_Library* module = DataModule_Library();
    if (!module || module->Database1.HostConnectionName().isEmpty())
        throw std::logic_error("DBSync has not been called");
}

bool serverClockAgrees()
{
    const TDateTime server = RetornaDataServidor();
    if (ClocksAgree(server, Now()))
        return true;
    MessageRequest warning;
    warning.kind = MessageRequest::Kind::Warning;
    warning.caption = QStringLiteral("Aviso");
    warning.text = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
    PresentMessage(warning);
    return false;
}

// Queued, so that it runs once the show has been processed, inside the modal loop if any.
void applyOptionsWhenShown(QWidget* screen, int idLinha, bool iniciar)
{
    if (idLinha == 0 && !iniciar)
        return;
    // The screen is the timer's context object: if it is destroyed first, Qt drops the call and
    // the captured pointer is not used.
    QTimer::singleShot(0, screen, GuardedSlot([screen, idLinha, iniciar] {
                           ApplyStationOptions(*screen, idLinha, iniciar);
                       }));
}

// The screen frees itself when closed: the modal loop ends with it.
void showModal(QWidget* screen)
{
    QEventLoop loop;
    QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen->setWindowModality(Qt::ApplicationModal);
    screen->show();
    loop.exec(QEventLoop::DialogExec);
}

} // namespace

void OpenStation(bool modal, int idLinha, bool iniciar)
{
    checkSynchronised();
    QPointer<QWidget> screen = CreateStationScreen();
    if (!modal) {
        screen->show();
        applyOptionsWhenShown(screen, idLinha, iniciar);
        return;
    }
    try {
        if (serverClockAgrees()) {
            // Queued before showModal, which returns only when the screen is gone.
            applyOptionsWhenShown(screen, idLinha, iniciar);
            showModal(screen);
        }
    } catch (...) {
        FreeStationScreen();
        throw;
    }
    // Needed when the clock check refused and the screen was never shown; after a normal close
    // there is no screen left to free.
    FreeStationScreen();
}
