#pragma once
// Result dialog of an entry by plan; the classroom does not show it.

#include <QDialog>

class LiveListDialog : public QDialog {
    Q_OBJECT
public:
    explicit LiveListDialog(QWidget *parent = nullptr);

public slots:
    void enterRoomResult(bool index, QString message);
    void on_pushButton_close_clicked();
    void onMoved(int x, int y);
};
