// The plug-in's tests run with a QApplication, as the plug-in runs inside a widget host.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests look at the boxes and answer them as an operator would: shown although offscreen.
    qputenv("VORMA_HEADLESS", "0");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
