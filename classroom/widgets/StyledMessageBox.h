#pragma once
// The classroom's modal question box: a message and up to three buttons, with
// the main window dimmed while it waits.

#include "CustomDialogBase.h"

#include <QPointer>

class QLabel;
class QToolButton;

class StyledMessageBox : public CustomDialogBase
{
    Q_OBJECT
public:
    // Results: the bit of the button that closed the box, or Closed.
    enum Result { Closed = 1, Button1 = 2, Button2 = 4, Button3 = 8 };

    explicit StyledMessageBox(QWidget *parent = nullptr);
    ~StyledMessageBox() override;

    // `buttons` is a mask: 2 shows btn_1 with text1, 4 btn_2 with text2, 8
    // btn_3 with text3. Returns 2, 4 or 8 for the button pressed, 1 when the
    // box was closed any other way.
    static int showMessage(const QString &title, const QString &text, int buttons,
                           const QString &text1 = QString(), const QString &text2 = QString(),
                           const QString &text3 = QString());

    int result() const { return m_result; }
    QWidget *mask() const { return m_mask; }
    QLabel *infoLabel() const { return m_info; }
    QToolButton *button(int index) const;

public slots:
    void on_btn_1_clicked();
    void on_btn_2_clicked();
    void on_btn_3_clicked();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void finish(int result);

    QPointer<QWidget> m_mask;
    int m_result = Closed;
    QLabel *m_info = nullptr;
    QToolButton *m_buttons[3] = {nullptr, nullptr, nullptr};
};
