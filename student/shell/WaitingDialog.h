#pragma once
// A small busy indicator: an animated picture and a text.

#include <QDialog>

class QLabel;
class QTimer;

class WaitingDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget *parent = nullptr);
    int frame() const { return m_frame; }

public slots:
    void hideDialog();
    void onTimeout();

private:
    QLabel *m_image;
    QLabel *m_text;
    QTimer *m_timer;
    int m_frame = 1;
};
