// A host whose CTarnex outlives its application object: the statistics dialog CTarnex keeps between calls
// goes while the application object is still there, so that neither the application's end nor the later
// end of CTarnex touches a widget without an application. A program of its own, since it ends its
// application object itself.
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestConfig config(DialogDriver::sealIni(0));
    std::unique_ptr<CTarnex> t;
    QPointer<QWidget> kept;
    {
        QApplication app(argc, argv);
        t = std::make_unique<CTarnex>();
        DialogDriver::drive([&](QWidget *d) {
            kept = d;
            DialogDriver::click(d, "cmdCancel");
        });
        t->showComplex(QStringLiteral("SEALRESULTSTAT"), {}, {}, {}, {}, 0, 0, 4);
        if (!kept || kept->objectName() != QLatin1String("frmSealResultStat")) {
            std::puts("FAIL: the statistics dialog did not open");
            return 1;
        }
    }
    if (kept) {
        std::puts("FAIL: the kept dialog outlived the application object");
        return 1;
    }
    t.reset();
    std::puts("the kept dialog went with the application object");
    return 0;
}
