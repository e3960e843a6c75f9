#pragma once
// Asking a person for help: the student ticks problem types, may add up to
// 100 characters of description and presses "求助"; the request goes to the
// configured help service and the dialog shows a confirmation page or a
// network hint. The classroom's top bar makes one and never shows it.
//
// The request goes only to an https address (setting [manualHelp]
// requestUrl) and carries no headers of its own.

#include <QDialog>
#include <QJsonValue>
#include <QMap>
#include <QPoint>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QWidget;
class PixmapButton;

class ManualHelpDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxText = 100;

    explicit ManualHelpDialog(QWidget *parent = nullptr);
    ~ManualHelpDialog() override;

    void setRequestAddress(const QString &url) { m_requestUrl = url; }
    QString requestAddress() const { return m_requestUrl; }
    void setClientVersion(const QString &v) { m_clientVersion = v; }
    void setCourseId(const QString &id) { m_courseId = id; }
    void setUserType(int type) { m_userType = type; }

    // The request body for the ticked types and the question, keys sorted.
    QByteArray requestBody(const QString &types, const QString &question) const;

    QTextEdit *textEdit() const { return m_text; }
    QLabel *warningLabel() const { return m_warning; }
    QLabel *counterLabel() const { return m_counter; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    QPushButton *sendButton() const { return m_send; }
    QStackedWidget *pages() const { return m_pages; }
    QWidget *titleWidget() const { return m_title; }
    QCheckBox *problemBox(int code) const { return m_problems.value(QString::number(code) + QLatin1Char(',')); }

public slots:
    void sendSeekHelp();
    void closeDialog();
    void onTextChanged();
    void onManualHelpSubmitToServerFinished(bool stat, QJsonValue jsonValue, QString errMsg);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void initProblemTypes();
    void initTextDecorations();
    void postHelpRequest(const QString &types, const QString &question);
    void setCounter(int used);
    void showWarning(const QString &text);

    QWidget *m_frame = nullptr;
    QWidget *m_title = nullptr;
    PixmapButton *m_close = nullptr;
    QStackedWidget *m_pages = nullptr;
    QTextEdit *m_text = nullptr;
    QLabel *m_warning = nullptr;
    QPushButton *m_send = nullptr;
    QPoint m_pressPos;
    bool m_dragging = false;
    QString m_clientVersion;
    QString m_courseId;
    QString m_requestUrl;
    int m_userType = 0;
    QMap<QString, QCheckBox *> m_problems;
    QLabel *m_counter = nullptr;
    QLabel *m_placeholder = nullptr;
    QString m_lastText;
};
