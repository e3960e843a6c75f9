#pragma once
// Bases of the classroom's media sources.

#include <QImage>
#include <QObject>

class SourceAbstract : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    virtual int start() { return 0; }
    virtual void stop() {}
};

class VideoSourceAbstract : public SourceAbstract {
    Q_OBJECT
public:
    using SourceAbstract::SourceAbstract;
public slots:
    virtual QImage currentImage() { return QImage(); }
};

class AudioSourceAbstract : public SourceAbstract {
    Q_OBJECT
public:
    using SourceAbstract::SourceAbstract;
};
