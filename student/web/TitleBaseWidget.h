#pragma once
// Base of the program's dark title bars: the minimise, maximise, close and
// refresh buttons in a row. Their pictures come from the style sheets, keyed
// by the object names.

#include <QPoint>
#include <QSize>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

class TitleBaseWidget : public QWidget {
    Q_OBJECT
public:
    explicit TitleBaseWidget(QWidget *parent = nullptr);

    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_minButton = nullptr;
    QPushButton *m_maxButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    const QSize m_buttonSize{20, 20};

protected:
    QPushButton *makeButton(const char *name, const QString &tooltip);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPos;
};
