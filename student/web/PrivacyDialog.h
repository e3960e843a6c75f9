#pragma once
// A small frameless window that shows the user agreement (kind 4) or the
// privacy policy (any other kind) in a web view. The view has no page bridge
// and refuses every permission; it loads only an https address of the
// service.

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QWebEngineView;

class PrivacyDialog : public QWidget {
    Q_OBJECT
public:
    explicit PrivacyDialog(int type, QWidget *parent = nullptr);

    int type() const { return m_type; }
    // The address the view was asked to load; empty when it was refused.
    QUrl documentUrl() const { return m_documentUrl; }
    QWebEngineView *view() const { return m_view; }

signals:
    void sigClosed();

private slots:
    void on_pushButton_clicked(bool checked = false);

private:
    int m_type;
    QUrl m_documentUrl;
    QLabel *m_bar = nullptr;
    QPushButton *m_close = nullptr;
    QWidget *m_container = nullptr;
    QWebEngineView *m_view = nullptr;
};
