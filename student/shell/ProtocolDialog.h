#pragma once
// The consent dialog shown before the main web window opens for the first
// time: the notice with links to the two agreements, "同意", "不同意" and a
// close button. Agree and disagree store the answer in setting.ini; closing
// stores nothing.

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;
class QTextBrowser;

class ProtocolDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProtocolDialog(QWidget *parent = nullptr);

    // Address a link target of the notice opens; empty for other targets.
    static QString documentUrlFor(const QUrl &target);

signals:
    void sigClose();

public slots:
    void onAnchorClicked(const QUrl &url);
    void onChangeUi();

private slots:
    void on_pbtn_Ikown_clicked(bool checked = false);
    void on_pbtn_agree_clicked(bool checked = false);
    void on_pbtn_back_clicked(bool checked = false);
    void on_pbtn_close_clicked(bool checked = false);
    void on_pbtn_disagree_clicked(bool checked = false);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setupForm();
    void fillNotice();

    QPushButton *m_agree = nullptr;
    QPushButton *m_disagree = nullptr;
    QPushButton *m_iKnow = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    QTextBrowser *m_text = nullptr;
    bool m_dragging = false;
    int m_offsetX = 0;
    int m_offsetY = 0;
};
