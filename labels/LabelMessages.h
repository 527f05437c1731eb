#pragma once

#include <QString>
#include <functional>

// How the label job's messages reach the operator: whoever runs the jobs sets how they are shown
// (the station: its standard message box, the job waiting for the Ok). Without a handler a
// message is only logged. Any thread.
using LabelMessageHandler = std::function<void(const QString& text, int fontSize, bool errorSound)>;

void SetLabelMessageHandler(LabelMessageHandler handler);
void ShowLabelMessage(const QString& text, int fontSize, bool errorSound);
