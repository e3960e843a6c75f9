#pragma once
// The picture menus that drop down from the tool bar: a grid of picture
// buttons reporting the clicked index. The tool bar gives each index its
// meaning.

#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QStringList>
#include <QVector>

class QGridLayout;
class StyledToolItem;

class EditorMore : public QMenu {
    Q_OBJECT
public:
    explicit EditorMore(QWidget *parent = nullptr);

    // Replaces the buttons: min(pictures, tooltips) of them, `count` per row
    // (horizontal) or per column.
    void setItems(const QList<QPixmap> &pictures, const QStringList &tooltips, int count, bool horizontal);
    StyledToolItem *buttonAt(int index) const;
    int buttonCount() const { return m_buttons.size(); }

signals:
    void buttonClicked(int index);

public slots:
    void onButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void addButton(int index, const QPixmap &picture, const QString &tooltip, int row, int column);
    // The name the buttons carry ("btn_<class>_<index>").
    virtual QString menuClassName() const { return QString::fromLatin1(metaObject()->className()); }

    QGridLayout *m_grid = nullptr;
    QList<StyledToolItem *> m_buttons;
};

// The six menus of the bar, each with its own pictures and tooltips.
class EraserToolWidget : public EditorMore {
    Q_OBJECT
public:
    explicit EraserToolWidget(QWidget *parent = nullptr);

private:
    void initItems();
};

class MoreLineWidget : public EditorMore {
    Q_OBJECT
public:
    explicit MoreLineWidget(QWidget *parent = nullptr);

private:
    void initItems();
};

class MoreLineWidthWidget : public EditorMore {
    Q_OBJECT
public:
    explicit MoreLineWidthWidget(QWidget *parent = nullptr);

private:
    void initItems();
};

class MoreToolWidget : public EditorMore {
    Q_OBJECT
public:
    explicit MoreToolWidget(QWidget *parent = nullptr);

private:
    void initItems();
};

class WidgetDashStyle : public EditorMore {
    Q_OBJECT
public:
    explicit WidgetDashStyle(QWidget *parent = nullptr);

private:
    void initItems();
};

class WidgetFontSizeStyle : public EditorMore {
    Q_OBJECT
public:
    explicit WidgetFontSizeStyle(QWidget *parent = nullptr);

private:
    void initItems();
};

// The subject drawings menu: rows of split pictures.
class MoreGraphicsWidget : public QMenu {
    Q_OBJECT
public:
    explicit MoreGraphicsWidget(QWidget *parent = nullptr);
    void setItems(const QList<QPixmap> &pictures, const QStringList &names, int columns);
    int buttonCount() const { return m_buttons.size(); }
    StyledToolItem *buttonAt(int index) const { return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr; }

signals:
    void buttonClicked(int index);

public slots:
    void onButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addButton(const QPixmap &picture, const QString &tooltip, int row, int column);

    QGridLayout *m_grid = nullptr;
    QVector<int> m_rowWidths;
    QVector<int> m_rowHeights;
    QList<StyledToolItem *> m_buttons;
};
