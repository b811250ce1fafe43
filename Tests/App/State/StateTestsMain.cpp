// SPDX-License-Identifier: MIT
// The state layer's objects live on a Qt event loop: the tests run on a
// QCoreApplication, which needs no display.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
