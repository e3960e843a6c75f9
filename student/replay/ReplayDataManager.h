#pragma once
// The timeline of a recording's board data. Without downloaded data (the
// running program never has any) it reports the default page and draws
// nothing.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

namespace replay {

class MainQuickWidget;

struct StatusData {
    QString pageName;
    int yOffset = 0;
    int pageWidth = 960;
    int pageHeight = 720;
};

class ReplayDataManager : public QObject {
    Q_OBJECT
public:
    explicit ReplayDataManager(QObject *parent = nullptr) : QObject(parent) {}
    void setTimeSegments(const QList<QPair<qint64, qint64>> &segments) { m_segments = segments; }
    StatusData getStatusByProgress(qint64 ms) const
    {
        Q_UNUSED(ms);
        return StatusData();
    }
    void showData(const StatusData &, MainQuickWidget *) {}

private:
    QList<QPair<qint64, qint64>> m_segments;
};

}  // namespace replay
