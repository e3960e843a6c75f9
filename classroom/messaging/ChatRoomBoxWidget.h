#pragma once
// One chat message of the class chat: a fixed-width bubble with an optional
// time line, the sender's name and the text, left for other people and right
// for the student's own messages. Face codes ("[e]em_7[e]") become pictures.
//
// The text is always shown as text: it is HTML-escaped before the face codes
// become <img> tags, and the browser loads only the face pictures.

#include <QMenu>
#include <QSize>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

class QLabel;

// The text part of a bubble; reports plain left clicks (no selection).
class ChatTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ChatTextBrowser(QWidget *parent = nullptr);

    // Only the compiled-in face pictures load; every other picture is blank,
    // never a file's contents.
    QVariant loadResource(int type, const QUrl &name) override;
    static bool isFaceResource(const QUrl &name);

signals:
    void textClicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int m_pressButtons = 0;
};

// The small pop-up above a bubble: an empty rounded box with a pointer.
class ChatBoxMenu : public QMenu {
    Q_OBJECT
public:
    explicit ChatBoxMenu(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;
};

class ChatRoomBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChatRoomBoxWidget(QWidget *parent = nullptr);

    void setMsg(const QString &name, const QString &msg, bool own, const qint64 &time);
    void setHistoryItemMsg(const QString &name, const QString &msg, bool own, const qint64 &time);
    void setTimeVisible(bool visible);
    bool isSelf() const { return m_own; }
    static QString replaceFaces(const QString &text);
    QSize fittedSize(bool withTime) const;

    // The time line follows the side of the previous live bubble across the
    // process; a new chat room starts it afresh.
    static void resetTimeLine();

    QLabel *timeLabel() const { return m_time; }
    QLabel *nameLabel() const { return m_name; }
    QWidget *messageBox() const { return m_msgWidget; }
    ChatTextBrowser *browser() const { return m_browser; }

signals:
    void ban(QString nick, QString name);
    void release(QString nick, QString name);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private slots:
    void setLineHeight(int h);
    void onPraice();
    void onBan();
    void onReleaseBan();
    void openMenu();

private:
    void fillCommon(const QString &name, const QString &msg, bool own, qint64 time);
    void fillNameAndBox(const QString &name, const QString &msg, bool own);

    QLabel *m_time = nullptr;
    QWidget *m_infoWidget = nullptr;
    QLabel *m_name = nullptr;
    QWidget *m_meSpace = nullptr;
    QWidget *m_otherSpace = nullptr;
    QWidget *m_msgWidget = nullptr;
    ChatTextBrowser *m_browser = nullptr;
    ChatBoxMenu m_menu;
    ChatBoxMenu m_menu2;
    bool m_own = false;
    int m_pressButtons = 0;
};

// The text elided at the right when it is at least maxWidth wide in font.
QString elideText(const QFont &font, const QString &text, int maxWidth);
