#pragma once

#include "dialogs/C_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

// The single list window: a "Sair" button (and Escape) closes it, and Enter works as Tab except
// in a multi-line text box (left alone) and in a TDBGrid (selects the next column, wrapping).
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

protected:
    // Keyboard preview: sees the keys of every control of the window before the control does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnterPressionado(QWidget* focused);
};
