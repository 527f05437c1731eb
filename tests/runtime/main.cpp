#include <QCoreApplication>
#include <gtest/gtest.h>

// The thread tests need a UI thread: this one, owning the application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
