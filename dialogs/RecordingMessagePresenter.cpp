/*
 * Answers messages and forms without an operator: both entry points log what they are given and
 * return the configured answer, with one mutex guarding the log, the answer and the inspector.
 */
#include "dialogs/RecordingMessagePresenter.h"

#include "runtime/TThread.h"

#include <QDialog>

int RecordingMessagePresenter::present(const MessageRequest& request)
{
    std::lock_guard lock(mutex);
    recordedMessages.push_back({request, TThread::IsUiThread()});
    return answer;
}

int RecordingMessagePresenter::showModal(QDialog& dialog)
{
    std::function<void(QDialog&)> inspect;
    {
        // The lock ends before the inspector runs: the mutex isn't recursive, so an inspector
        // calling setAnswer or messages would otherwise deadlock. An answer it sets is the one
        // returned below.
        std::lock_guard lock(mutex);
        recordedForms.push_back({dialog.objectName(), dialog.windowTitle()});
        inspect = inspector;
    }
    if (inspect)
        inspect(dialog);
    std::lock_guard lock(mutex);
    return answer;
}

void RecordingMessagePresenter::setAnswer(int value)
{
    std::lock_guard lock(mutex);
    answer = value;
}

void RecordingMessagePresenter::setFormInspector(std::function<void(QDialog&)> value)
{
    std::lock_guard lock(mutex);
    inspector = std::move(value);
}

std::vector<RecordingMessagePresenter::Message> RecordingMessagePresenter::messages() const
{
    std::lock_guard lock(mutex);
    return recordedMessages;
}

std::vector<RecordingMessagePresenter::ShownForm> RecordingMessagePresenter::shownForms() const
{
    std::lock_guard lock(mutex);
    return recordedForms;
}

void RecordingMessagePresenter::clear()
{
    std::lock_guard lock(mutex);
    recordedMessages.clear();
    recordedForms.clear();
}
