#pragma once
// Answers every request with a fixed text; shows nothing.

#include "VkPlugin.h"

class ToastPlugin : public VkPlugin
{
    Q_OBJECT
public:
    static ToastPlugin *instance();
    explicit ToastPlugin(QObject *parent = nullptr);
    QString exec(VkJSRequest *request, VkCallbackContext *context) override;
};
