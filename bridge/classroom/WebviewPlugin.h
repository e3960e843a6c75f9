#pragma once
// Receives the page script's ready message.

#include "VkPlugin.h"

class WebviewPlugin : public VkPlugin
{
    Q_OBJECT
public:
    static WebviewPlugin *instance();
    explicit WebviewPlugin(QObject *parent = nullptr);
    QString exec(VkJSRequest *request, VkCallbackContext *context) override;

signals:
    void sigWebViewReady(QString status);
};
