#pragma once
// The panel shown over a page that failed to load: a reload and an exit
// button, each reported as its own signal.

#include "WebLoadBaseWidget.h"

class QLabel;
class QPushButton;

class WebLoadErrorWidget : public WebLoadBaseWidget
{
    Q_OBJECT
public:
    explicit WebLoadErrorWidget(QWidget *parent = nullptr);

    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *exitButton() const { return m_exit; }

signals:
    void sigReload();
    void sigExit();

public slots:
    void onButtonClicked();

private:
    QLabel *m_text = nullptr;
    QPushButton *m_reload = nullptr;
    QPushButton *m_exit = nullptr;
};
