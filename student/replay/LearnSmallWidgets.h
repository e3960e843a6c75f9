#pragma once
// Small widgets of the learning centre: the icon button with a caption
// (replay::ToolButton) and the combo box with its animated drop-down.

#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QPropertyAnimation;

namespace replay {

class ToolButton : public QPushButton {
    Q_OBJECT
public:
    explicit ToolButton(QWidget *parent = nullptr);
    void setCaption(const QString &caption) { m_caption = caption; update(); }
    bool hovered() const { return m_hover; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QPixmap m_normal;
    QPixmap m_hoverIcon;
    bool m_hover = false;
};

class ListItem : public QWidget {
    Q_OBJECT
public:
    ListItem(int index, const QString &text, QWidget *parent = nullptr);
signals:
    void selectedChanged(int index, QString text);
protected:
    void mousePressEvent(QMouseEvent *event) override;
private:
    int m_index;
    QString m_text;
};

class DropDownBox : public QWidget {
    Q_OBJECT
public:
    explicit DropDownBox(const QStringList &items, QWidget *parent = nullptr);
signals:
    void selectedChanged(int index, QString text);
};

class LComboBox : public QWidget {
    Q_OBJECT
public:
    explicit LComboBox(const QStringList &items, QWidget *parent = nullptr);
    QString currentText() const;
    bool isOpen() const { return m_open; }
    DropDownBox *dropDown() const { return m_dropDown; }

signals:
    void selectedChanged(int index);

public slots:
    void showPopup();
    void hidePopup();
    void onSelectedChanged(int index, QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPropertyAnimation *m_animation = nullptr;
    QLineEdit *m_line;
    DropDownBox *m_dropDown;
    bool m_open = false;
};

}  // namespace replay
