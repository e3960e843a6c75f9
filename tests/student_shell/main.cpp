#include "TestSuites.h"

#include <QApplication>
#include <QtTest>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    int failed = 0;
    for (auto make : {makeSettingsTest, makeConfigReplyTest, makeStartupStepsTest, makeStartupChainTest, makeDialogKitTest, makeConsentTest}) {
        std::unique_ptr<QObject> t(make());
        failed += QTest::qExec(t.get(), argc, argv);
    }
    return failed;
}
