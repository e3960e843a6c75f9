#pragma once
// Acting on a modal dialog from inside its exec().

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs fn on the active modal widget once it is up; gives up after
// maxTries looks 10 ms apart.
inline void whenModalShown(std::function<void(QWidget *)> fn, int maxTries = 500)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fn, maxTries] {
        QWidget *w = QApplication::activeModalWidget();
        if (w || ++*tries > maxTries) {
            timer->stop();
            timer->deleteLater();
            if (w)
                fn(w);
        }
    });
    timer->start(10);
}
