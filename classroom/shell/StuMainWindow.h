#pragma once
// SEAM: the classroom's main window as far as start-up and the other parts
// of the program reach it (instance(), init(), onEnterRoomResult). Its form,
// modules and reactions come with the main window itself.

#include <QMainWindow>
#include <QString>

class StuMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StuMainWindow(QWidget *parent = nullptr);
    ~StuMainWindow() override;

    // The one main window; null before it is made.
    static StuMainWindow *instance();

    // Set-up after the window is shown.
    void init();

public slots:
    void onEnterRoomResult(bool state, const QString &msg);
};
