#pragma once
// A fixed notice card with a large icon and two lines of text; its owner
// places, shows and deletes it.

#include <QWidget>

class QLabel;

class NotifyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NotifyWidget(QWidget *parent = nullptr);

    void setIcon(const QString &path);
    void setText1(const QString &text);
    void setText2(const QString &text);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *text1Label() const { return m_label1; }
    QLabel *text2Label() const { return m_label2; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
};
