#pragma once
// Base of the panels a web view host lays over a page that is loading or
// failed to load: frameless, translucent, painting its own dark card.

#include <QWidget>

class WebLoadBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WebLoadBaseWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
