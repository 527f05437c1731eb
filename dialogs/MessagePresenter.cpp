/*
 * Holds the shared presenter behind a mutex and forwards messages to it on the user-interface
 * thread.
 */
#include "dialogs/MessagePresenter.h"

#include "dialogs/QtMessagePresenter.h"
#include "runtime/TThread.h"

#include <QDialog>
#include <mutex>

namespace {

std::mutex presenterMutex;
std::shared_ptr<MessagePresenter> installedPresenter;

// Creates the Qt presenter on first use. Installing a null pointer therefore brings back the
// default at the next call.
std::shared_ptr<MessagePresenter> presenterInUse()
{
    std::lock_guard lock(presenterMutex);
    if (!installedPresenter)
        installedPresenter = std::make_shared<QtMessagePresenter>();
    return installedPresenter;
}

} // namespace

int MessagePresenter::showModal(QDialog& dialog)
{
    return dialog.exec();
}

MessagePresenter& CurrentMessagePresenter()
{
    return *presenterInUse();
}

void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter)
{
    std::lock_guard lock(presenterMutex);
    installedPresenter = std::move(presenter);
}

int PresentMessage(const MessageRequest& request)
{
    // Held for the whole call, so that a replacement meanwhile does not free it under our feet.
    const std::shared_ptr<MessagePresenter> presenter = presenterInUse();
    // Cancel is the answer unless the presenter returns another one. The lambda writes to this
    // local by reference, which relies on Synchronize returning only after it has run.
    int result = MessageRequest::Cancel;
    TThread::Synchronize(nullptr, [&] { result = presenter->present(request); });
    return result;
}
