#pragma once
// An engine that records every call in order, with scripted device lists.

#include <RtcEngine.h>

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <cstring>

class FakeDeviceList : public rtc::IDeviceCollection {
public:
    struct Device {
        QByteArray name;
        QByteArray id;
        bool readable = true;
    };
    QVector<Device> devices;
    QList<int> selected;
    QList<int> readTried;

    int getCount() override { return devices.size(); }
    bool setDevice(int index) override
    {
        selected << index;
        return true;
    }
    bool getDevice(int index, char *name, int nameSize, char *id, int idSize) override
    {
        readTried << index;
        if (index < 0 || index >= devices.size() || !devices.at(index).readable)
            return false;
        qstrncpy(name, devices.at(index).name.constData(), uint(nameSize));
        qstrncpy(id, devices.at(index).id.constData(), uint(idSize));
        return true;
    }
};

class FakeEngine : public rtc::IRTCEngine {
public:
    QStringList calls;
    int initResult = 0;
    QByteArray token;
    rtc::IRTCEngineEventHandler *handler = nullptr;
    rtc::IRTCVideoFrameObserver *observer = nullptr;
    FakeDeviceList video, playback, recording;

    void clear()
    {
        calls.clear();
        video = playback = recording = FakeDeviceList();
    }
    rtc::IDeviceCollection *getVideoDevices() override { return &video; }
    rtc::IDeviceCollection *getPlaybackDevices() override { return &playback; }
    rtc::IDeviceCollection *getRecordingDevices() override { return &recording; }
    int initWithToken(const char *t, int flags) override
    {
        token = t;
        calls << QStringLiteral("init(%1)").arg(flags);
        return initResult;
    }
    void joinRoom() override { calls << "join"; }
    void leaveRoom() override { calls << "leave"; }
    void enableLocalVideo(bool on) override { calls << QStringLiteral("enableLocalVideo(%1)").arg(on); }
    void enableLocalAudio(bool on) override { calls << QStringLiteral("enableLocalAudio(%1)").arg(on); }
    void muteLocalVideo(bool on) override { calls << QStringLiteral("muteLocalVideo(%1)").arg(on); }
    void muteLocalAudio(bool on) override { calls << QStringLiteral("muteLocalAudio(%1)").arg(on); }
    void enableVideo(bool on) override { calls << QStringLiteral("enableVideo(%1)").arg(on); }
    void setVideoBitrate(int k) override { calls << QStringLiteral("bitrate(%1)").arg(k); }
    void setVideoFrameRate(int f) override { calls << QStringLiteral("fps(%1)").arg(f); }
    bool setEngineSwitch(bool on) override
    {
        calls << QStringLiteral("switch(%1)").arg(on);
        return true;
    }
    void registerVideoFrameObserver(rtc::IRTCVideoFrameObserver *o) override
    {
        observer = o;
        calls << "observer";
    }
    void registerEventHandler(rtc::IRTCEngineEventHandler *h) override
    {
        handler = h;
        calls << "handler";
    }
};
