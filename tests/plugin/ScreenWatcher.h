#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Closes, while a plug-in call runs its modal loop, every station screen and message box that
// becomes visible, and remembers what it saw.
class ScreenWatcher
{
public:
    ScreenWatcher()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
        timer.start();
    }

    // Screens and messages still open when the call returned (modeless) are closed here.
    void closeRemaining() { look(); }

    int screensShown = 0;
    QStringList messages;

private:
    void look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                messages << box->text();
                box->done(QMessageBox::Ok);
            } else if (widget->objectName() == u"F_ProducaoAutomatizada") {
                ++screensShown;
                widget->close();
            }
        }
    }

    QTimer timer;
};
