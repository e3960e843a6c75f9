#pragma once
// The courseware view model of the classroom: "201" teaching courseware
// through the teaching plug-in, "202" live cloud courseware through the live
// plug-in.

#include "BaseCourseVM.h"

#include <QList>

class TeachCloudCourseVM : public BaseCourseVM
{
    Q_OBJECT
public:
    explicit TeachCloudCourseVM(QObject *parent = nullptr);

    // A page-turn delay after a page reports loaded (ms).
    static constexpr int kPendingTurnDelayMs = 3000;

    void setSwitchCourseware(const QJsonObject &notice) override;
    void transferMessageSend(const QJsonObject &notice) override;

    struct PageHeight {
        int page = 0;
        int pageHeight = 0;
        QString pageId;
    };
    QList<PageHeight> pageHeights() const { return m_pageHeights; }
    QJsonObject pendingPageTurn() const { return m_pendingTurn; }

public slots:
    void OnShowPage(QJsonObject object) override;
    void OnScrollMsg(QJsonObject obj) override;
    void OnLoadWebRes(QJsonObject obj) override;
    void onSetLiveCourseHeight(int height) override;
    void updateLiveCourseWareInfo() override;
    void onMainCourseLoad() override;
    void onPageChanged(int pageIndex) override;
    void onPageTabChanged(QJsonObject obj) override;
    void sendPageTurning(const QJsonObject &turn);
    void updateTeachCourseWareInfo();
    void OnPageChange();

protected:
    int pageHeightAt(int page) const override;

private:
    void OnShowPageInfo(const QJsonObject &notice);
    bool applyPendingSwitch();

    QList<PageHeight> m_pageHeights;
    QJsonObject m_pendingTurn;
    QString m_coursewareType;
    int m_lastPage = -1;
    int m_lastLiveIndex = -1;
    int m_lastStep = -1;
    QJsonObject m_pending201;
    QJsonObject m_pendingSwitch;
};
