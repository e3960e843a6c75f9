#pragma once
// Picture buttons of the classroom: state pixmaps with an optional text on top,
// a variant without the eye-protection mix-in, and an on/off switch.

#include "QHori.h"

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

// The pixmap states and text settings shared by PixmapButton and QBinaryButton.
struct ButtonPictures
{
    QPixmap normal;
    QPixmap hover;
    QPixmap pressed;
    QPixmap disabled;
    QPixmap selected;
    QPixmap current;
    QColor currentTextColor;
    QColor normalTextColor{QStringLiteral("#646464")};
    QColor pressTextColor;
    int textOffsetX = 0;
    int textOffsetY = 0;
    int textAlignment = Qt::AlignCenter;
    bool isSelected = false;

    // Paints the button; `selectedWhenDisabled` tells whether a disabled,
    // selected button still shows its selected picture.
    void paint(QPushButton *button, bool selectedWhenDisabled);
};

class PixmapButton : public QHoriButton
{
    Q_OBJECT
public:
    explicit PixmapButton(QWidget *parent = nullptr);

    void setNormalPixmap(const QPixmap &p);
    void setAutoPixmap(const QPixmap &p);
    void setHoverPixmap(const QPixmap &p) { m_pics.hover = p; }
    void setPressedPixmap(const QPixmap &p) { m_pics.pressed = p; }
    void setDisabledPixmap(const QPixmap &p) { m_pics.disabled = p; }
    void setSelectedPixmap(const QPixmap &p) { m_pics.selected = p; }
    void setButtonEnabled(bool enabled);
    void setSelected(bool selected);
    bool isSelected() const { return m_pics.isSelected; }

    void setNormalTextColor(const QColor &c) { m_pics.normalTextColor = c; }
    void setPressTextColor(const QColor &c) { m_pics.pressTextColor = c; }
    void setTextOffset(int x, int y) { m_pics.textOffsetX = x; m_pics.textOffsetY = y; }
    void setTextAlignment(int alignment) { m_pics.textAlignment = alignment; }

    static void setColorPixmap(PixmapButton *button, const QColor &colour, int w, int h);

    const ButtonPictures &pictures() const { return m_pics; }
    // How many times the button asked for a repaint.
    int repaintRequests() const { return m_repaints; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void requestRepaint();
    void showState(const QPixmap &pixmap, const QColor &textColor);

    ButtonPictures m_pics;
    int m_repaints = 0;
};

class QBinaryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QBinaryButton(QWidget *parent = nullptr);

    void setNormalPixmap(const QPixmap &p);
    void setSelectedPixmap(const QPixmap &p) { m_pics.selected = p; }
    void setDisabledPixmap(const QPixmap &p) { m_pics.disabled = p; }
    void setSelected(bool selected);
    bool isSelected() const { return m_pics.isSelected; }

    const ButtonPictures &pictures() const { return m_pics; }

protected:
    void paintEvent(QPaintEvent *e) override;

    ButtonPictures m_pics;
};

class QSwitchButton : public QBinaryButton
{
    Q_OBJECT
public:
    explicit QSwitchButton(QWidget *parent = nullptr);

    void setToggle(bool checked);
    bool isToggled() const { return m_checked; }
    double knobX() const { return m_knobX; }
    bool isStepping() const { return m_timer.isActive(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void toggled(bool checked);

public slots:
    void onTimeout();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void setPicture(const char *path);

    bool m_checked = false;
    double m_knobX = 8;
    short m_height = 16;
    short m_margin = 3;
    QTimer m_timer;
};
