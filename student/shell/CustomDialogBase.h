#pragma once
// Frameless dialog base of the student program: a light title bar with a
// close button, rounded corners, a painted shadow, dragging anywhere on the
// dialog, Escape ignored, and a shake when the user clicks on a window that
// this modal dialog blocks.

#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <memory>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class PixmapButton;

class CustomDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit CustomDialogBase(QWidget *parent = nullptr);
    ~CustomDialogBase() override;

    QWidget *centralWidget() const;
    QWidget *titleWidget() const;
    QLabel *titleLabel() const;
    PixmapButton *closeButton() const;

    void setTitle(const QString &text, const QString &styleSheet);
    void setTitleBarVisible(bool visible);
    void setCloseButtonVisible(bool visible);
    void setLayoutMargins(int left, int top, int right, int bottom);

    bool promptRunning() const { return m_promptRunning; }

    // Counts one "activation" of a window that a modal dialog blocks, at the
    // time nowMs of the shared clock. Returns true when the dialog must shake
    // (the fourth such event with gaps under 300 ms; the count wraps at 15).
    static bool countBlockedActivation(qint64 nowMs);
    static void resetBlockedActivations();

    static constexpr int kShadowWidth = 6;
    static constexpr int kShadowLayers = 6;

public slots:
    virtual void showDialogPrompt();

protected slots:
    virtual void onClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onDialogPromptFinished();

private:
    struct Form;
    class BlockedClickFilter;
    friend class BlockedClickFilter;
    void onBlockedClick();

    std::unique_ptr<Form> m_form;
    QPoint m_pressPos;
    bool m_dragging = false;
    bool m_promptRunning = false;
    QElapsedTimer m_clock;
    std::unique_ptr<BlockedClickFilter> m_clickFilter;
};
