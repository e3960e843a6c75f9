#pragma once
// The tab bar above the right-hand column: "学生笔记" (notes) and "聊天"
// (chat) with a red underline under the current tab and the chat's unread
// badge. Classroom modules may add their own buttons; they are laid out on
// the bar in priority order, and those that do not fit go behind a "more"
// button with a drop-down menu.

#include "IPresenter.h"

#include <QMenu>
#include <QPointer>
#include <set>
#include <tuple>

class PixmapButton;
class QPushButton;

class InteractButtonManager : public IPresenter {
    Q_OBJECT
public:
    static InteractButtonManager *instance();

    bool create(const QJsonObject &config, QWidget *parent) override;
    bool start() override { return true; }
    bool stop() override { return true; }
    bool installTranslations() override { return true; }

    QPushButton *chatButton() const { return m_chatBtn; }
    QPushButton *badge() const { return m_badge; }
    PixmapButton *moreButton() const { return m_more; }
    QMenu *overflowMenu() { return &m_menu; }
    // Where showMenu opens the menu for a "more" button at the given top-left.
    QPoint menuPosition(const QPoint &moreTopLeft) const;

signals:
    void switchChatArea();
    void switchNoteArea();

public slots:
    void addButton(QPushButton *btn, int priority);
    void offlineMsgCount(int count);

private slots:
    void showMenu();

private:
    explicit InteractButtonManager(QObject *parent = nullptr);
    void layoutBar();
    void place(QWidget *w, QWidget *parent, const QPoint &centre);

    struct Entry {
        QPointer<QPushButton> button;
        int priority;
        int order;
        bool operator<(const Entry &o) const { return std::tie(priority, order) < std::tie(o.priority, o.order); }
    };
    QMenu m_menu;
    std::set<Entry> m_buttons;
    int m_count = 0;
    QPushButton *m_chatBtn = nullptr;
    QPushButton *m_badge = nullptr;
    QWidget *m_bar = nullptr;
    PixmapButton *m_more = nullptr;
};
