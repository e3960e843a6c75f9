#pragma once
// The big note panel: a frameless tool window over the main window with the
// student's smart-pen layer and the teacher's layer, two pen arrows, a drag
// bar at the top and a bar with the pen status and the take-back button.

#include <QCursor>
#include <QPoint>
#include <QPointF>
#include <QWidget>

class NoteBoardPenArrow;
class NoteController;
class PenItem;
class QLabel;
class QPushButton;
struct GraphicsData;

class NoteBoardPanel : public QWidget {
    Q_OBJECT
public:
    explicit NoteBoardPanel(QWidget *parent = nullptr);

    void setCourseId();
    void setController(NoteController *controller);
    void onExternalData(int role, const GraphicsData &data, bool isReplay);
    void handleSmartPenPoint(int phase, float fx, float fy);
    void clearViewer();
    void setPageId(int page);
    void setLayersVisible(bool visible);
    void raiseSecondArea();
    void showStatusText(bool show, const QString &text);
    void updateLayers();
    void setDrawAllowed(bool allowed) { m_drawAllowed = allowed; }
    bool drawAllowed() const { return m_drawAllowed; }

    PenItem *ownLayer() const { return m_ownLayer; }
    PenItem *teacherLayer() const { return m_teacherLayer; }
    NoteBoardPenArrow *ownArrow() const { return m_ownArrow; }
    NoteBoardPenArrow *teacherArrow() const { return m_teacherArrow; }
    QWidget *topArea() const { return m_topArea; }
    QWidget *secondArea() const { return m_secondArea; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QLabel *statusLabel() const { return m_textLabel; }
    bool dragging() const { return m_dragging; }

    virtual void onInkTabletStatus(int) {}
    virtual void onPageNumChanged(int) {}
    virtual void onRecNewPageMsg() {}
    virtual void onPeerInkTabletStatus(int) {}

public slots:
    void on_narrowBtn_clicked();
    void onSmartPenStatus(int status);
    void onTeacherPointCallback(QPointF point);

signals:
    void notifyTakeBackNote();
    void notifyClearScreen(int curPage);
    void notifyAddNewPage();
    void notifyInkTablet(int status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    NoteController *m_controller = nullptr;
    PenItem *m_ownLayer = nullptr;
    PenItem *m_teacherLayer = nullptr;

private:
    void setupUi();

    QWidget *m_topArea = nullptr;
    QLabel *m_dragLabel = nullptr;
    QWidget *m_secondArea = nullptr;
    QLabel *m_tipLabel = nullptr;
    QPushButton *m_narrowBtn = nullptr;
    QLabel *m_textLabel = nullptr;
    NoteBoardPenArrow *m_ownArrow = nullptr;
    NoteBoardPenArrow *m_teacherArrow = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_drawAllowed = false;
    int m_smartPenStatus = -1;
    QCursor m_pencil;
};

class StuNoteBoardPanel : public NoteBoardPanel {
    Q_OBJECT
public:
    explicit StuNoteBoardPanel(QWidget *parent = nullptr);

    void onInkTabletStatus(int status) override;
    void onRecNewPageMsg() override;
};
