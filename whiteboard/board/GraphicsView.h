#pragma once
// The board on screen: a quick widget showing the board scene
// ("qrc:/res/main.qml": courseware image and page at the bottom, shape
// elements above) with two free-hand pen layers laid over it, the student's
// own layer (mouse strokes, sent through the codec) and the other party's
// (received strokes only, never sends). It applies received records of the
// page shown, runs undo and redo of the page, routes the tool mode and keeps
// the layers sized and scrolled with the courseware.

#include "GraphicsData.h"
#include "QHori.h"

#include <QPixmap>
#include <QPointer>
#include <QPointF>
#include <QQuickWidget>
#include <QSize>
#include <QString>

class GraphicsDataInterface;
#include "MainHelper.h"
class PenItem;
class QQuickItem;

class GraphicsView : public QHoriQuickWidget {
    Q_OBJECT
public:
    GraphicsView(QWidget *parent, int roleType);
    ~GraphicsView() override;

    // The multisample count for the scene: the context's GL_MAX_SAMPLES,
    // 0 without a context, at most 8.
    static int getGLMaxSamples();
    void loadQmlFile();
    // The scene's courseware web view control ("webEngineviewQMLObj"), null
    // before the scene has loaded.
    QObject *webEngineviewQML() const { return m_webEngineviewQML; }

    void setDataPackage(GraphicsDataInterface *codec);
    void setCoursewareId(const QByteArray &id);
    void setPageId(const QByteArray &id);
    void setRoleType(int roleType) { m_roleType = roleType; }
    QSize boardSize() const { return m_boardSize; }
    void setCoursewareSize(const QSize &size);
    void setFittedCoursewareSize(const QSize &size, bool freeCanvas);
    void setContentOffset(int x, int y);
    void clearBoard(bool sendClear, bool clearImages);
    void restoreInsertImage(QString coursewareId, QString pageId);
    void onExternalGraphicData(int role, const GraphicsData &data, bool isReplay);
    void onHandWriteData(int type, int x, int y);
    void addExternalImage(const QImage &image);
    void addExternalImageEx(const QImage &image, const QString &url);
    void showCoursewareImage(const QImage &image);
    int getItemId();
    void deleteSelectedItem();
    void setToolMode(const QString &mode);
    void setFontSize(int value);

    // Where a picture of w x h lands on the board (centred, or fitted
    // keeping its aspect ratio when it does not fit).
    static QRectF imagePlacement(const QSize &image, const QSize &board);

    PenItem *penItem() const { return m_penItem; }
    PenItem *otherPenItem() const { return m_otherPenItem; }
    QQuickItem *rootItem() const { return m_rootItem; }
    MainHelper *mainHelper() const { return m_mainHelper; }
    QString courseId() const { return m_courseId; }
    QString pageId() const { return m_pageId; }
    QString toolMode() const { return m_mode; }
    // The courseware image last shown with its frame (null before).
    QImage shownCoursewareImage() const { return m_shownImage; }

signals:
    void otherRolePoint(QPointF point);
    void otherLaserPoint(QPointF point);
    void modeChanged(QString mode);
    void sigMainQmlComplete();

public slots:
    void onQmlLoadCompleted();
    void onClearRedoStack();
    void onSentMesgToQml(QString str);
    void onchangModelQml(bool b_enable);
    void showbackborad();
    void swithcosetype(QString typr);
    QString getCurrentItem();
    void onActiveFocusItemChanged();
    void slot_undoGraphic();
    void slot_redoGraphic();
    void setLineWidth(int lineWidth);
    void setEraseWidth(int earseWidth);
    void setBoardColor(QColor color);
    void onUpdateGraphicItem(GraphicsData data);
    void onUpdateGraphicItemNoSave(GraphicsData data, bool bSave);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void completeOwnRecord(GraphicsData &copy) const;
    void setRootProperty(const char *name, const QVariant &value);

    QQuickItem *m_pptVideo = nullptr;
    PenItem *m_penItem = nullptr;
    PenItem *m_otherPenItem = nullptr;
    QPointer<MainHelper> m_mainHelper;
    QQuickItem *m_rootItem = nullptr;
    QSize m_boardSize;
    QString m_courseId;
    QString m_pageId;
    QString m_mode;
    Qt::KeyboardModifiers m_modifiers;
    QPixmap m_shadowPixmap;
    int m_roleType = 0;
    QObject *m_webEngineviewQML = nullptr;
    int m_contentX = 0;
    int m_contentY = 0;
    QImage m_shownImage;
};
