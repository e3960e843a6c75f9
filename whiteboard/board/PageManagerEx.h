#pragma once
// The courseware board of the classroom: creates the board view inside the
// courseware area, keeps it 4:3 and centred there, knows the courseware and
// page shown, redraws a page from the page store on every switch and asks
// the scribble worker for what it does not have yet (the whole page on the
// first visit, only newer packets later). Live packets of the page shown are
// drawn, others only stored. It also moves the other party's pen arrow.

#include "GraphicsData.h"
#include "GraphicsView.h"
#include "PagePenArrow.h"

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

class QTimer;
class QWidget;

struct CoursewareInfo {
    QString coursewareId;
    QString pageId;
    int width = 0;
    int height = 0;
    int yOffset = 0;
};

class PageManagerEx : public QObject {
    Q_OBJECT
public:
    // A replay whose end marker never arrives releases the board after this
    // long without packets.
    static constexpr int kReplayStallMs = 10000;

    static PageManagerEx *instance();
    explicit PageManagerEx(QObject *parent = nullptr);
    ~PageManagerEx() override;

    void setRoleType(const int &roleType);
    void setParentWidget(QWidget *container);
    void initId(const QString &liveId, const QString &userId);

    void updateCoursewareInfo(const QString &coursewareId, const QString &pageId, int width, int height,
                              int yOffset);
    void reqRecoveryCurrentPageData();
    void drawRemoteData(int role, const GraphicsData &data, bool isReplay);

    void showStudentDefaultPptImage();
    void showDefultPage(const QImage &image);
    void recoverScribble();

    GraphicsView *quickWidget() const { return m_quickWidget; }
    QSize getCoursewareSize() const;
    QSize getQuickWidgetSize() const;
    QString getCurPageId() const { return m_curPageId; }
    QString getCurCoursewareId() const { return m_curCoursewareId; }
    QRect getParentGlobalRect() const;
    void setFontSize(int value);
    PagePenArrow *penArrow() const { return m_penArrow; }
    int appliedOffset() const { return m_appliedOffset; }
    bool freeCanvas() const { return m_freeCanvas; }
    CoursewareInfo coursewareInfo(const QString &key) const { return m_coursewareInfos.value(key); }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void setCurCourseware(QString coursewareId, QString pageId, bool reloadDataIgnoreChanged);
    void setCurCourseware(QString coursewareId, QString pageId) { setCurCourseware(coursewareId, pageId, false); }
    void UpdateCurCoursewareInfo(QJsonObject obj, bool reLoadCacheScribbleData);
    void UpdateCurCoursewareInfo(QJsonObject obj) { UpdateCurCoursewareInfo(obj, false); }
    void setCurCoursewareSize(QString coursewareId, QSize size, bool freeCanvas);
    void setCurCoursewareYOffset(QString coursewareId, int yOffset);
    void reLoadCacheScribbleDataImpl();
    void onReplayStuScriibleData(PacketContent content, int scribbleType);
    void onReplayScriibleData(int role, GraphicsData content, int scribbleType);
    void onHandWriteData(int status, int x, int y);
    void showOtherPenArrowPoint(QPointF data);
    void showLaswerPenArrowPoint(QPointF data);
    void otherPptImagesShow(int uid, QImage images);
    void addExternalImage(QImage image);
    void addExternalImageEx(QImage image, QString url);
    void onsentmessgTojsA(QString str);
    void onCurCoursewareInfo(QString coursewareKey, QJsonObject obj);
    void onCurCoursewareInfo1(QJsonObject obj);

signals:
    void reqReplayScribbleData(int type, QString liveId, QString courseId, QString pageIndex);
    void reqReplayRemoteScribbleData(QString courseId, QString pageIndex, int msgId);
    void notifyShowWelcome();
    // A board view was made (the tool bar module attaches to it).
    void quickWidgetCreated(GraphicsView *view, int roleType);
    void sendCurPageInfo();
    void notifyPostCourseIdAndPageId(QByteArray courseId, QByteArray pageId);
    void sigShowBlackBoard(QString strId, int width, int height, int yOffset, int nColor, QString strCurrentPage,
                           qlonglong timestamp);
    // A page's state was taken from JSON: the undo and redo history counts
    // of the page now shown, for the tool bar's buttons.
    void curPageHistory(int undoCount, int redoCount);
    void logToUpload(QString name, QJsonObject obj);
    void onsetChangeSliderPage();
    void notifyShowDefultPage();
    void notifyIPresenter();

private:
    void createQuickWidget();
    void layoutBoard();
    void setReplayTransparent(bool on, const char *why);
    void reapplyYOffset();
    void redrawFromStore();

    // Both go with the main window's page area.
    QPointer<GraphicsView> m_quickWidget;
    QPointer<QWidget> m_container;
    QString m_liveId;
    QString m_userId;
    QString m_curCoursewareId;
    QString m_curPageId;
    bool m_freeCanvas = false;
    int m_yOffset = 0;
    int m_appliedOffset = 0;
    QStringList m_requestedPages;
    QPointer<PagePenArrow> m_penArrow;
    QSize m_containerSize{0, 0};
    QSize m_boardSize;
    QMap<QString, CoursewareInfo> m_coursewareInfos;
    QString m_coursewareKey;
    QSize m_defaultCoursewareSize{960, 720};
    int m_roleType = 1;
    int m_boardColor = 0;
    QTimer *m_replayStall = nullptr;
};
