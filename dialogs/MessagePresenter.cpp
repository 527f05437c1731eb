/*
 * Carries message requests from the calling thread to the installed presenter and tracks open
 * modal dialogs so that they can be closed from outside. PresentMessage runs the presenter through
 * TThread::Synchronize; a dialog shown through showModal is listed while its exec runs. A shared
 * flag, set by DismissMessages and cleared by ResumeMessages, makes showModal reject new dialogs
 * without showing them.
 */
#include "dialogs/MessagePresenter.h"

#include "dialogs/QtMessagePresenter.h"
#include "runtime/TThread.h"

#include <QDialog>
#include <QGuiApplication>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcOperator, "dialogs.operator")

namespace {

std::mutex presenterMutex;
std::shared_ptr<MessagePresenter> installedPresenter;
std::atomic<bool> dismissing{false};
QList<QPointer<QDialog>> openBoxes; // user-interface thread

bool withoutDisplay()
{
    // 1 forces the absent answer and 0 the present one, even on the offscreen platform; with any
    // other value, or none, the platform name decides.
    const QByteArray setting = qgetenv("VORMA_HEADLESS");
    if (setting == "1")
        return true;
    if (setting == "0")
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

std::shared_ptr<MessagePresenter> presenterInUse()
{
    std::lock_guard lock(presenterMutex);
    // Created on first use, and again after a null presenter was set.
    if (!installedPresenter)
        installedPresenter = std::make_shared<QtMessagePresenter>();
    return installedPresenter;
}

} // namespace

int MessagePresenter::showModal(QDialog& dialog)
{
    if (OperatorAbsent()) {
        qCWarning(lcOperator).noquote() << "form answered as dismissed, nobody to answer it:"
                                        << dialog.windowTitle();
        return QDialog::Rejected;
    }
    openBoxes.append(&dialog);
    const int result = dialog.exec();
    openBoxes.removeAll(&dialog);
    return result;
}

int DismissedResult(const MessageRequest& request)
{
    return request.kind == MessageRequest::Kind::Confirmation ? MessageRequest::No : MessageRequest::Ok;
}

bool OperatorAbsent()
{
    return dismissing || withoutDisplay();
}

void DismissMessages()
{
    // Set before the boxes close, so that code resuming after one of them cannot open another
    // through showModal.
    dismissing = true;
    for (const QPointer<QDialog>& box : std::as_const(openBoxes))
        if (box)
            box->done(QDialog::Rejected);
}

void ResumeMessages()
{
    dismissing = false;
}

int OpenMessageBoxes()
{
    // An entry whose dialog was destroyed reads as null and must not be counted.
    openBoxes.removeAll(nullptr);
    return int(openBoxes.size());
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
    int result = MessageRequest::Cancel;
    TThread::Synchronize(nullptr, [&] { result = presenter->present(request); });
    return result;
}
