#pragma once
// After the first sign-in: reports processor and memory to the service,
// takes its verdict, checks the primary screen's resolution, and shows a
// small modal notice when either is below the recommendation.

#include "HardwareInfo.h"

#include <QDialog>
#include <QJsonValue>
#include <QSize>

#include <functional>

class QLabel;
class QPushButton;

class HardwareResultView : public QDialog {
    Q_OBJECT
public:
    explicit HardwareResultView(QWidget *parent = nullptr);

    // Sends the report to the configuration's "getDeviceScore" address.
    void postDeviceInfo();
    static QString getCpuName();
    static QString getMemoryText();
    // The text of the facts read for the last report.
    static QString getHardwareInfo();
    void showResult(bool display, int hardware, int width, int height, const QString &hardwareText);

    // 1 meets the recommendation ("达标", "建议"), 0 does not ("不达标"), -1 unknown.
    static int hardwareVerdict(const QJsonValue &reply);
    static bool displaySupported(const QSize &screen);
    // The primary screen in device pixels; replaceable by tests.
    static std::function<QSize()> &screenSource();
    // Fills the notice for a verdict; false when nothing needs showing.
    bool prepareNotice(int hardware, const QSize &screen);

    QLabel *label(const char *name) const;
    int reportsSent() const { return m_reports; }

public slots:
    void onCheckedDeviceResult(bool ok, QJsonValue data, QString errMsg);
    void slotIKnow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_reports = 0;
};
