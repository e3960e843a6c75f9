#pragma once
// The smart pen in the classroom: keeps the tablet's size, the mode and the
// pen phase, sends each pen point either to the courseware board (course
// mode, while the teacher lets the student draw on the courseware) or to the
// note boards (note mode, the default), reports device status changes to the
// note module and posts status reports to the operation log service.

#include "InkTabletExtersion.h"

#include <QObject>
#include <QString>

class InkTabletData : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kLogPath = "/api/live2/log/log/jwoperation";
    static constexpr const char *kLogTag = "InkTabletConStatus";

    explicit InkTabletData(QObject *parent = nullptr);
    ~InkTabletData() override;

    void setWriteToCourse(bool toCourse);
    // type 1: a status change; 2: the first note-mode write.
    void upLoadWriteInfo(int status, QString deviceName, int type);

    // The report body as posted, before the type's own fields.
    QJsonObject reportBase() const;
    // The log service address, or empty when the service has no https host.
    static QString logUrl();

    bool connected() const { return m_connected; }
    bool courseMode() const { return m_courseMode; }
    uint tabletWidth() const { return m_width; }
    uint tabletHeight() const { return m_height; }
    int penPhase() const { return m_penPhase; }
    int lastReportedStatus() const { return m_lastReportedStatus; }

public slots:
    void onRecInkTabletConnStatus(inkt::DeviceStatus deviceStatus, QString deviceName);
    void onRecSmartPenStatus(inkt::PenStatus penState);
    void onRecSmartPenPointMsg(int x, int y);
    void onRecInkTabletSize(int w, int h);

signals:
    void notifyInkTabletStatus(int status);
    void notifyInkTabletPos(int x, int y);
    void notifySmartPenStatus(int status);

private:
    void init();
    void readDeviceInfo();
    void orient(uint boardWidth, uint boardHeight);
    void handleNotePoint(int x, int y);
    void handleCoursePoint(int x, int y);
    void phaseStep();
    bool sizeKnown();
    void post(const QJsonObject &body);

    int m_penPhase = -1;
    uint m_width = 0;
    uint m_height = 0;
    QString m_infoName;
    int m_lastReportedStatus = -1;
    QString m_deviceName;
    bool m_firstWriteReported = false;
    bool m_uploadArmed = false;
    int m_lastDeviceStatus = -1;
    bool m_courseMode = false;
    bool m_connected = false;
    bool m_zeroSizeLogged = false;
};
