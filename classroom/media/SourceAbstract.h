#pragma once
// Bases of the classroom's media sources: a source starts and stops; a video
// source also offers its current picture.

#include <QImage>
#include <QObject>

class SourceAbstract : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SourceAbstract() override = default;

public slots:
    virtual int start() { return 0; }
    virtual void stop() {}
};

class VideoSourceAbstract : public SourceAbstract
{
    Q_OBJECT
public:
    using SourceAbstract::SourceAbstract;

public slots:
    virtual QImage currentImage() { return QImage(); }
};

class AudioSourceAbstract : public SourceAbstract
{
    Q_OBJECT
public:
    using SourceAbstract::SourceAbstract;
};
