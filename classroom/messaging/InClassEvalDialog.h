#pragma once
// The in-class evaluation: a small frameless dialog holding the service's
// evaluation page, shown modally over the main window at class over. The
// page closes it through the evaluation plug-in; the student can close it
// with its close button. The header drags the dialog.
//
// The page's address is the start parameter's evaluation address completed
// with the student's identity, every value percent-encoded. It is loaded
// only when it is https on an origin of the bridge's allow-list: otherwise
// no dialog is shown.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

class QFrame;
class QLabel;
class PixmapButton;
class WebViewManager;

class InClassEvalDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 272;

    explicit InClassEvalDialog(QWidget *parent = nullptr);
    ~InClassEvalDialog() override;

    // The evaluation address of the running lesson.
    static QString getUrl();
    // base?token=..&channel=re_zor&appType=PC&uuid=..&AppverCode=..&markId=..
    static QUrl buildUrl(const QString &base, const QString &token, const QString &uid, int planId);
    // https on an origin of the bridge's allow-list.
    static bool urlAllowed(const QUrl &url);

    // What the main window does at class over: closes and deletes an earlier
    // dialog, makes a new one over `window`, closes it with a thank-you toast
    // when the page calls the evaluation plug-in, and runs it modally. False
    // (and nothing shown) when the address is refused.
    static bool runOver(QWidget *window);
    // The dialog runOver made, while it exists.
    static InClassEvalDialog *current();

    WebViewManager *webViewManager() const { return m_web; }
    QFrame *header() const { return m_header; }
    PixmapButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onClose();
    void onRefresh();
    void onHybridMessage(const QByteArray &message);

private:
    void buildForm();

    QFrame *m_header = nullptr;
    QLabel *m_title = nullptr;
    PixmapButton *m_close = nullptr;
    PixmapButton *m_refresh = nullptr;
    QFrame *m_webFrame = nullptr;
    WebViewManager *m_web = nullptr;
    int m_dragX = 0;
    int m_dragY = 0;
};
