#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The frame of the library's list windows: a white tool-bar panel at the top (a 5-pixel spacer,
// the tool bar, a bottom rule) and the client area below it.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    // A flat tool-bar button of 70 × 26, appended to ToolBar1.
    QToolButton* AdicionarBotao(const char* objectName, const QString& text, const QString& hint);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Bevel_Panel;

protected:
    // Descendants put their controls here.
    QVBoxLayout* ClientLayout() const { return clientLayout; }

private:
    QVBoxLayout* clientLayout;
};
