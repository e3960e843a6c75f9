#pragma once
// The about box: product logo, name and the installed version from
// config.ini. Deletes itself when closed.

#include "CustomDialogBase.h"

class QLabel;

class AboutDialog : public CustomDialogBase {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    void initUi();
    QString versionText() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_appName = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_spacer = nullptr;
};
