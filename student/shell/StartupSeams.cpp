#include "StartupSeams.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

namespace StartupSeams {

StartupChain::Updater updater()
{
    StartupChain::Updater u;
    u.checkout = [](int) { qInfo() << "[StartupSeams][updater] no updater in this build; nothing to check"; };
    u.state = [] { return 2; };
    u.checkOnStartup = [] {};
    return u;
}

bool isAgreed()
{
    qInfo() << "[StartupSeams][isAgreed] no consent dialog in this build; step skipped";
    return true;
}

void showProtocolDialog() {}

void registerQmlTypes()
{
    qInfo() << "[StartupSeams][registerQmlTypes] no QML types to register in this build";
}

namespace {
// Stands where the web window will be: a plain window that ends the program
// when closed, since closing windows alone never quits it.
class EmptyMainWindow : public QWidget {
public:
    EmptyMainWindow()
    {
        setObjectName(QStringLiteral("WebMainWindow"));
        setWindowTitle(QStringLiteral("zorjw1v1_Student"));
        resize(1280, 720);
    }
protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        QCoreApplication::quit();
    }
};
}  // namespace

QWidget *createMainWindow() { return new EmptyMainWindow; }

}  // namespace StartupSeams
