#include "support/ModalDriver.h"
#include "support/SkipListener.h"

#include <QApplication>

#include <gtest/gtest.h>

// GoogleTest programs run with a QApplication, so that message boxes and widgets work headless.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ModalDriver::guardUnattendedModals();
    ::testing::InitGoogleTest(&argc, argv);
    auto *skips = new SkipListener(QCoreApplication::applicationName().toStdString());
    ::testing::UnitTest::GetInstance()->listeners().Append(skips); // owned by GoogleTest from here on
    const int result = RUN_ALL_TESTS();
    return result == 0 && skips->failsTheRun() ? 1 : result;
}
