#pragma once
// Base of the whiteboard codec.

#include "GraphicsData.h"

#include <QObject>

class GraphicsDataInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void sendEncodeDataToExternal(QByteArray data);

public slots:
    virtual void encode(const GraphicsData &data) = 0;
    virtual GraphicsData decode(const QByteArray &data) = 0;
};
