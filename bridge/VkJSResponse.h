#pragma once
// A reply or listen event to a page. toString() writes the five members as
// compact JSON in ascending key order, which pages rely on.

#include <QJsonObject>
#include <QObject>
#include <QString>

class VkJSResponse : public QObject
{
    Q_OBJECT
public:
    explicit VkJSResponse(QObject *parent = nullptr);

public slots:
    QString getCallbackId() const;
    void setCallbackId(QString callbackId);
    void setData(QJsonObject data);
    QJsonObject getData() const;
    int getStatus() const;
    void setStatus(int status);
    int getComplete() const;
    void setComplete(int complete);
    QString getErrorMessage() const;
    void setErrorMessage(QString errorMessage);
    QString toString() const;

private:
    QString m_callbackId;
    int m_status = 1;
    int m_complete = 1;
    QString m_errorMessage;
    QJsonObject m_data;
};
