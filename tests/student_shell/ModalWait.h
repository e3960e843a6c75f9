#pragma once
// Acting on a modal dialog from inside its exec().

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs fn on the active modal widget once it is up (bounded).
inline void whenModalShown(std::function<void(QWidget *)> fn)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fn] {
        QWidget *w = QApplication::activeModalWidget();
        if (w || ++*tries > 200) {
            timer->stop();
            timer->deleteLater();
            if (w)
                fn(w);
        }
    });
    timer->start(10);
}
