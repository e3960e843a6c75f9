#pragma once
// Modal message box of the kit: a title (optional), a text and zero, one or
// two buttons.

#include "CustomDialogBase.h"

class QLabel;
class QPushButton;

class MessageBoxW : public CustomDialogBase {
    Q_OBJECT
public:
    explicit MessageBoxW(QWidget *parent = nullptr);
    ~MessageBoxW() override;

    // buttonMode: 0 no buttons, 1 one button (okText), anything else two
    // buttons (okText, cancelText). Returns 1 when a confirming button was
    // pressed, 0 otherwise.
    static int showMessage(QWidget *parent, const QString &title, const QString &text, int buttonMode,
                           const QString &okText, const QString &cancelText);

    // Prepares a box as showMessage does, without running it.
    void prepare(const QString &title, const QString &text, int buttonMode,
                 const QString &okText, const QString &cancelText);

    QLabel *messageLabel() const;
    QWidget *buttonRow() const;
    QPushButton *okButton() const;
    QPushButton *ok1Button() const;
    QPushButton *cancelButton() const;

public slots:
    void onOkClicked();
    void onCancelClicked();

private:
    struct Form;
    std::unique_ptr<Form> m_box;
};
