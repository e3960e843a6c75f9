#pragma once
// The classroom's frameless dialog: a translucent 8-px margin with a soft
// shadow, a dark body, a 40-px title band with a centred title and three small
// title buttons. Dragging the top strip moves it.

#include <QColor>
#include <QDialog>
#include <QPoint>

class QLabel;
class PixmapButton;

class CustomDialogBase : public QDialog
{
    Q_OBJECT
public:
    explicit CustomDialogBase(QWidget *parent = nullptr);

    void setTitle(const QString &text);
    void setMinButtonVisible(bool visible);
    void setMaxButtonVisible(bool visible);

    QWidget *titleBar() const { return m_titleBar; }
    QLabel *titleLabel() const { return m_titleLabel; }
    PixmapButton *minButton() const { return m_min; }
    PixmapButton *maxButton() const { return m_max; }
    PixmapButton *closeButton() const { return m_close; }
    bool isDragging() const { return m_dragging; }

public slots:
    void onMin();
    void onMax();
    void onClose();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    PixmapButton *m_min = nullptr;
    PixmapButton *m_max = nullptr;
    PixmapButton *m_close = nullptr;
    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    QColor m_bodyColor{QStringLiteral("#353535")};
    QColor m_bandColor{QStringLiteral("#4C4C4C")};
};
