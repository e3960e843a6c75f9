#pragma once
// The application menu under the title bar's menu button: "检查更新" and
// "关于我们", on a dark rounded panel with an arrow pointing at the button.

#include <QWidget>

class QListWidget;

class SystemMenu : public QWidget {
    Q_OBJECT
public:
    explicit SystemMenu(QWidget *parent = nullptr);

    void popupAt(const QPoint &globalPos);
    QListWidget *list() const { return m_list; }

    // Runs the about box the menu opens (modal).
    static void execAbout();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onItemClicked();

private:
    void addRow(const QString &icon, const QString &text, const char *textName);
    QListWidget *m_list = nullptr;
};
