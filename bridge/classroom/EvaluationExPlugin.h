#pragma once
// The in-class evaluation page reports that it is done: close its dialog.

#include "VkPlugin.h"

class EvaluationExPlugin : public VkPlugin
{
    Q_OBJECT
public:
    static EvaluationExPlugin *instance();
    explicit EvaluationExPlugin(QObject *parent = nullptr);
    QString exec(VkJSRequest *request, VkCallbackContext *context) override;

signals:
    void sigCloseEvaltuationDlg();
};
