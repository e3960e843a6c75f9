#pragma once
// The process-wide owner of the pen device library: makes the device and its
// call-back object on first use and turns the library's call-backs (on the
// library's thread) into Qt signals, which reach the GUI thread queued.

#include "InkTablet.h"

#include <QMetaType>
#include <QObject>
#include <QString>

Q_DECLARE_METATYPE(inkt::DeviceStatus)
Q_DECLARE_METATYPE(inkt::PenStatus)

class InkTabletEventCallBackImpl : public IInkTabletEventCallBack {
public:
    void onDeviceStatus(inkt::DeviceStatus status, std::string deviceName) override;
    void onPenStatus(inkt::PenStatus status) override;
    void onPenPoint(int x, int y) override;
    void onBoardSize(int w, int h) override;
};

class InkTabletExtersion : public QObject {
    Q_OBJECT
public:
    InkTabletExtersion();
    ~InkTabletExtersion() override;

    static InkTabletExtersion *instance();

    // Makes the device and the call-back object when missing and starts the
    // library; false when the library cannot run (no pen this lesson).
    bool initInkTabletSDK();
    // Starts the device and reads its size and name; zero and empty
    // without a device.
    inkt::DeviceInfo getDeviceInfo();
    void stopInkTablet();
    void releaseInkTablet();

    // From the call-back object, on the library's thread.
    void onInkTabletStatus(inkt::DeviceStatus status, const QString &deviceName);

signals:
    void inkTabletStatusSignal(inkt::DeviceStatus deviceStatus, QString deviceName);
    void smartPenStateSignal(inkt::PenStatus penState);
    void smartPenPointSignal(int x, int y);
    void inkTabletSize(int w, int h);

private:
    IInkTabletEventCallBack *m_callback = nullptr;
    inkt::InkTablet *m_device = nullptr;
};
