// The station tests run with a QApplication on the offscreen platform.
#include "dialogs/U_MensagemPadrao.h"
#include "labels/LabelMessages.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The label job's messages as the station shows them.
    SetLabelMessageHandler(MostrarMensagemPadrao);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
