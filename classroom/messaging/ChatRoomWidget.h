#pragma once
// The class chat's page: the message list with its paced display and
// new-message hint, the input row, and the frame the page draws around them.
//
// Incoming and sent messages wait in a queue and are shown one per timer
// tick; while the mouse rests over a full list they keep waiting (at most
// 200) and the hint shows, until the mouse leaves or the hint is clicked.
// At most 100 live bubbles are laid out; older ones are reused.

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

class ChatRoomBoxWidget;
class PixmapButton;
class QStackedWidget;
class QVBoxLayout;

struct ChatTask {
    QString nick;
    QString name;
    QString msg;
    bool own = false;
};
Q_DECLARE_METATYPE(ChatTask)

// The list's scroll area: reports the mouse entering and leaving, and holds
// the new-message hint at its bottom-right corner.
class ChatScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ChatScrollArea(QWidget *parent = nullptr);
    void setHintVisible(bool visible);
    bool isMouseInside() const { return m_mouseInside; }
    PixmapButton *hintButton() const { return m_hint; }

signals:
    void enterChange(bool enter);

public slots:
    void showMoreClick();

protected:
    void enterEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    bool m_mouseInside = false;
    PixmapButton *m_hint = nullptr;
};

// The input field: Return sends, at most 200 characters, reports its rows.
class ChatTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit ChatTextEdit(QWidget *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void enterPressed();
    void rowsChanged(int rows);

public slots:
    void onTextChanged();

private:
    int m_rows = 1;
};

class ChatRoomWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChatRoomWidget(QWidget *parent = nullptr);

    void addMessage(const QString &nick, const QString &name, const QString &msg, bool own);
    void addHistoryMessage(const QString &nick, const QString &name, const QString &msg, qint64 time, bool own);
    bool scheduleNext();

    ChatScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *contents() const { return m_contents; }
    ChatTextEdit *input() const { return m_input; }
    PixmapButton *sendButton() const { return m_sendBtn; }
    QWidget *bottomWidget() const { return m_bottom; }
    QWidget *inputWidget() const { return m_inputWidget; }
    QList<ChatRoomBoxWidget *> shownBubbles() const { return m_shown; }
    int pendingCount() const;

signals:
    void scrollValueChanged(int value);
    void moveInputWidget(int offset);

private slots:
    void onSendRequest();
    void taskTimeOut();
    void solveTask(ChatTask task);
    void enterDo(bool enter);
    void onInputRowsChanged(int rows);

private:
    ChatScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_msgBoxLayout = nullptr;
    QWidget *m_bottom = nullptr;
    QWidget *m_inputWidget = nullptr;
    ChatTextEdit *m_input = nullptr;
    PixmapButton *m_sendBtn = nullptr;

    QList<ChatRoomBoxWidget *> m_shown;
    QList<ChatRoomBoxWidget *> m_pool;
    ChatRoomBoxWidget *m_lastHistory = nullptr;
    QList<ChatTask> m_pending;
    QTimer m_taskTimer;
    QMutex m_roomMutex;
    bool m_follow = false;
    const int m_oneRowHeight = 45;
    const int m_largestHeight = 113;
    const int m_textMargin = 20;
};

// The chat page in the right-hand stack: the room inside a frame of lines.
class ChatAreaWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChatAreaWidget(QWidget *parent = nullptr);

    void addMessage(const QString &nick, const QString &name, const QString &msg, bool own);
    void addHistoryMessage(const QString &nick, const QString &name, const QString &msg, qint64 time, bool own);
    void scrollToBottom();
    // The panel has no element for the online count.
    void setOnlineCount(int) {}

    ChatRoomWidget *room() const { return m_room; }
    int inputAreaHeight() const { return m_inputAreaHeight; }

signals:
    void scrollValueChanged(int value);

public slots:
    void onRepaintRect(int offset);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    ChatRoomWidget *m_room = nullptr;
    QStackedWidget *m_stack = nullptr;
    int m_inputAreaHeight = 56;
};
