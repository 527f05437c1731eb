/*
 * Holds the process's one label message handler and passes messages to it, on the thread that
 * calls ShowLabelMessage.
 */
#include "labels/LabelMessages.h"

#include <QLoggingCategory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcImpressao)

namespace {

std::mutex handlerMutex;
LabelMessageHandler currentHandler;

} // namespace

void SetLabelMessageHandler(LabelMessageHandler handler)
{
    std::lock_guard lock(handlerMutex);
    currentHandler = std::move(handler);
}

void ShowLabelMessage(const QString& text, int fontSize, bool errorSound)
{
    // Copied so that the mutex is free during the call: the handler may wait for the operator's
    // Ok.
    LabelMessageHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = currentHandler;
    }
    if (!handler) {
        qCWarning(lcImpressao).noquote() << "label job message, nobody to show it to:" << text;
        return;
    }
    handler(text, fontSize, errorSound);
}
