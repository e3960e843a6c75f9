#pragma once
// Base of the one-shot page commands, and "common.closeWindow" which both
// programs share.

#include <QJsonObject>
#include <QObject>
#include <QString>

class VkPluginBase : public QObject
{
    Q_OBJECT
public:
    explicit VkPluginBase(QObject *parent = nullptr);
    // Answers when the message has a callback id, then deletes itself later.
    virtual void exec(QJsonObject message);

protected:
    QString m_callbackId;
    int m_status = 1;
    bool m_result = true;
    QString m_errorMessage;
    QString m_data;
};

class VkPluginCloseWindow : public VkPluginBase
{
    Q_OBJECT
public:
    using VkPluginBase::VkPluginBase;
    void exec(QJsonObject message) override;
};
