#pragma once
// What the right column shows while the notes are moved out to the big
// panel: a short text and the button that takes them back.

#include <QWidget>

class QPushButton;

class NoteRemovBoardPanel : public QWidget {
    Q_OBJECT
public:
    explicit NoteRemovBoardPanel(QWidget *parent = nullptr);
    QPushButton *takebackButton() const { return m_takeback; }

public slots:
    void on_takebackBtn_clicked();

signals:
    void notifyTakebackNote();

private:
    QPushButton *m_takeback = nullptr;
};
