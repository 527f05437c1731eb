/*
 * Builds a dialog that closes through a button, a context menu or Escape, and makes Enter move
 * through its controls. An application-wide event filter picks out Enter presses meant for the
 * focused control of this window and hands them to a handler that decides whether the key is
 * consumed.
 */
#include "dialogs/C_Form5.h"

#include "dialogs/TDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    QCoreApplication::processEvents();

    B_Sair = AdicionarBotao("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(Qt::Key_Escape);
    addAction(Sair1); // the shortcut works without the menu open
    // Menu and Escape go through the button's click, so disabling B_Sair blocks them too.
    connect(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the events of the whole application; other dialogs are windows of their own
    // and stay untouched.
    if (!widget || widget->window() != this)
        return false;
    // Only the first delivery: a key the control ignores comes here again from its parents.
    QWidget* focused = QApplication::focusWidget();
    if (widget != (focused ? focused : this))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    return EnterPressionado(widget);
}

// True when the key is consumed.
bool TF_Single_Form5::EnterPressionado(QWidget* focused)
{
    // Multi-line editors keep Enter for their line breaks.
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return false;
    if (auto* grid = qobject_cast<TDBGrid*>(focused)) {
        QAbstractItemModel* model = grid->model();
        if (model && model->columnCount() > 0) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            // Wraps within the row: with three columns, 2 goes to (2 + 1) % 3 = 0. Without a
            // current cell it starts at row 0, column 0.
            const int column = current.isValid() ? (current.column() + 1) % model->columnCount() : 0;
            grid->setCurrentIndex(model->index(row, column));
        }
        return false;
    }
    // Consuming the key keeps it from reaching QDialog, where Enter would press the default
    // button.
    focusNextChild();
    return true;
}
