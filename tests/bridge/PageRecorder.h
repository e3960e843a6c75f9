#pragma once
// A bridge standing in for one page: records every script text it would run.

#include "VkBridge.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <memory>

struct PageRecorder
{
    explicit PageRecorder(const QUrl &url = QUrl())
        : bridge(std::make_unique<VkBridge>())
    {
        bridge->setPageUrl(url);
        QObject::connect(bridge.get(), &VkBridge::sigResponse, bridge.get(),
                         [this](const QString &script) { scripts.append(script); });
    }
    QString last() const { return scripts.isEmpty() ? QString() : scripts.last(); }

    std::unique_ptr<VkBridge> bridge;
    QStringList scripts;
};
