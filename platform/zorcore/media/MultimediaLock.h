#pragma once
// Qt Multimedia's plugin layer is shared by the whole process and is not
// thread-safe: its media service provider, the camera and audio device lists
// and GStreamer's start-up. Two threads entering it at once (a sound being
// built on the sound thread while the device dialog lists the cameras on the
// GUI thread) corrupt the heap. Every thread holds this lock while it lists
// devices or builds a player, camera or audio stream.

#include <QRecursiveMutex>

namespace zor::media {

QRecursiveMutex &multimediaLock();

}  // namespace zor::media
