#pragma once

#include "dialogs/MessagePresenter.h"

#include <QString>
#include <functional>
#include <mutex>
#include <vector>

// A presenter for tests: records every message and every form shown, answers at once with a
// configurable result. Thread-safe; install it with SetMessagePresenter.
class RecordingMessagePresenter : public MessagePresenter
{
public:
    struct Message
    {
        MessageRequest request;
        bool onUiThread = false;
    };
    struct ShownForm
    {
        QString objectName;
        QString caption;
    };

    explicit RecordingMessagePresenter(int answer = MessageRequest::Ok) : answer(answer) {}

    int present(const MessageRequest& request) override;
    // Records the form, lets the inspector look at it while it is alive, and answers.
    int showModal(QDialog& dialog) override;

    void setAnswer(int value);
    // Called with each form shown, before the answer is given.
    void setFormInspector(std::function<void(QDialog&)> inspector);

    std::vector<Message> messages() const;
    std::vector<ShownForm> shownForms() const;
    void clear();

private:
    mutable std::mutex mutex;
    int answer;
    std::function<void(QDialog&)> inspector;
    std::vector<Message> recordedMessages;
    std::vector<ShownForm> recordedForms;
};
