#pragma once
// The small note board on the right column: the student's smart-pen layer
// and the teacher's layer on a white 320 x 428 canvas, two pen arrows, the
// pen status bar and the button that moves the notes out to the big panel.

#include "QHori.h"

#include <QColor>
#include <QCursor>
#include <QPointF>
#include <QRect>

class NoteBoardPenArrow;
class NoteController;
class PenItem;
class QLabel;
class QPushButton;
struct GraphicsData;

class NarrowNoteBoard : public QHoriWidget {
    Q_OBJECT
public:
    static constexpr int kCanvasWidth = 320;
    static constexpr int kCanvasHeight = 428;

    explicit NarrowNoteBoard(QWidget *parent = nullptr);

    void initBoards();
    void onExternalData(int role, const GraphicsData &data, bool isReplay);
    void handleSmartPenPoint(int phase, float fx, float fy);
    void setPageId(int page);
    void setPenColor(const QColor &color);
    void setController(NoteController *controller) { m_controller = controller; }
    void raiseZoomButton();
    void updateLayers();
    void setDrawAllowed(bool allowed) { m_drawAllowed = allowed; }
    bool drawAllowed() const { return m_drawAllowed; }
    void onRecNewPageMsg();
    void onInkTabletStatus(int status);

    PenItem *ownLayer() const { return m_ownLayer; }
    PenItem *teacherLayer() const { return m_teacherLayer; }
    NoteBoardPenArrow *ownArrow() const { return m_ownArrow; }
    NoteBoardPenArrow *teacherArrow() const { return m_teacherArrow; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QLabel *statusLabel() const { return m_textLabel; }
    QPushButton *zoomButton() const { return m_zoomBtn; }

public slots:
    void onSmartPenStatus(int status);
    void on_zoomBtn_clicked();
    void onTeacherPointCallback(QPointF point);
    void onClearScreen(int curPage);

signals:
    void notifyNoteBoardZoomMsg();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setupUi();
    PenItem *makeLayer(const QRect &rect);

    QPushButton *m_zoomBtn = nullptr;
    QWidget *m_topArea = nullptr;
    QLabel *m_tipLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    PenItem *m_ownLayer = nullptr;
    PenItem *m_teacherLayer = nullptr;
    NoteController *m_controller = nullptr;  // kept, not used
    NoteBoardPenArrow *m_ownArrow = nullptr;
    NoteBoardPenArrow *m_teacherArrow = nullptr;
    bool m_drawAllowed = false;
    int m_smartPenStatus = -1;
    QCursor m_pencil;
};
