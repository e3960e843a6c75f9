#pragma once
// Frameless, translucent dialog base of the sign-in screens, moved by a
// left-button drag anywhere on it; and the prompt box every sign-in message
// appears in (one text, one accept button, a close button), run modally.

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class QToolButton;

class LoginDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialogBase(QWidget *parent = nullptr);

public slots:
    // Opens http(s) links on the configured hosts in the browser; others are
    // refused with a log line.
    void onLinkActivated(const QString &link);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_offset;
};

class LoginPromptDialog : public LoginDialogBase {
    Q_OBJECT
public:
    explicit LoginPromptDialog(QWidget *parent = nullptr);

    void setPrompt(const QString &text, const QString &buttonText);
    QString promptText() const;
    QString buttonText() const;
    QPushButton *acceptButton() const { return m_accept; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_prompt = nullptr;
    QPushButton *m_accept = nullptr;
    QToolButton *m_close = nullptr;
};

#include <functional>

// Runs a prompt box modally and returns its result (QDialog::Accepted or
// Rejected). Tests stand in for the modal run.
namespace LoginPrompt {
using Runner = std::function<int(QWidget *parent, const QString &text, const QString &buttonText)>;
int run(QWidget *parent, const QString &text, const QString &buttonText);
void setRunner(Runner runner);
}  // namespace LoginPrompt
