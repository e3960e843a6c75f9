#pragma once
// A button drawn from state pictures: normal, hover, pressed and disabled.

#include <QColor>
#include <QPixmap>
#include <QPushButton>

class PixmapButton : public QPushButton {
    Q_OBJECT
public:
    explicit PixmapButton(QWidget *parent = nullptr);

    void setNormalPixmap(const QPixmap &pixmap);
    void setHoverPixmap(const QPixmap &pixmap);
    void setPressedPixmap(const QPixmap &pixmap);
    // Cuts a horizontal strip into four equal frames: normal, hover, pressed,
    // disabled. Columns left over by the integer division are ignored.
    void setStatePixmaps(const QPixmap &strip);

    QPixmap currentPixmap() const { return m_current; }
    QColor currentTextColor() const { return m_textColor; }

signals:
    void enter();
    void leave();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_normal, m_hover, m_pressed, m_disabled, m_current;
    QColor m_textColor;
    QColor m_normalTextColor{QStringLiteral("#646464")};
    QColor m_pressedTextColor;
};
