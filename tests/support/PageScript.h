#pragma once
// Runs a script in a web page and waits (bounded) for its result.

#include "Wait.h"

#include <QVariant>
#include <QWebEnginePage>

namespace zortest {

inline QVariant evalJs(QWebEnginePage *page, const QString &script, int timeoutMs = 5000)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    waitUntil([&] { return done; }, timeoutMs);
    return result;
}

}  // namespace zortest
