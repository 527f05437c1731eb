#include <QCoreApplication>
#include <cstring>
#include <gtest/gtest.h>

int lerCaixaSemAplicacao();

int main(int argc, char** argv)
{
    // The library in a host that has no QCoreApplication (test_opc.cpp).
    if (argc == 2 && std::strcmp(argv[1], "--without-application") == 0)
        return lerCaixaSemAplicacao();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
