/*
 * Builds the empty shell that the search dialogs fill in. The constructor stacks the tool-bar
 * panel over an empty client layout; after that AdicionarBotao appends buttons in call order and
 * descendants add their controls through ClientLayout(). Every widget gets a Qt parent and is
 * freed with the dialog, so no destructor is needed.
 */
#include "dialogs/C_Global_Form5.h"

#include <QFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    // A plain child frame paints no background of its own; without auto-fill the white set in the
    // palette below would not show.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* toolBarLayout = new QVBoxLayout(Panel_ToolBar);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    toolBarLayout->setSpacing(0);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    toolBarLayout->addWidget(Panel_TopToolBar);
    toolBarLayout->addWidget(ToolBar1);
    toolBarLayout->addStretch();
    toolBarLayout->addWidget(Bevel_Panel);
    formLayout->addWidget(Panel_ToolBar);

    clientLayout = new QVBoxLayout;
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    // The stretch of 1 hands all height beyond the fixed 37 pixels to the client area when the
    // window grows.
    formLayout->addLayout(clientLayout, 1);
}

QToolButton* TF_Global_Form5::AdicionarBotao(const char* objectName, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(objectName));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(70, 26);
    ToolBar1->addWidget(button);
    return button;
}
