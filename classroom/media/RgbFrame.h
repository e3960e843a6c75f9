#pragma once
// A converted video frame (24-bit RGB, bytes R, G, B, rows of 3 x width
// bytes) lent from a small per-user pool. Copies share the bytes; the buffer
// goes back to its pool when the last copy is destroyed, so a frame can cross
// queued signals without being overwritten by the next one.

#include <QImage>
#include <QMetaType>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class RgbFramePool;

namespace rgbframe_detail {
struct Slot {
    RgbFramePool *pool = nullptr;
    std::unique_ptr<uchar[]> data;
    size_t capacity = 0;
    int width = 0;
    int height = 0;
    std::atomic<int> refs{0};
};
}  // namespace rgbframe_detail

class RgbFrame {
public:
    RgbFrame() = default;
    RgbFrame(const RgbFrame &other);
    RgbFrame(RgbFrame &&other) noexcept : m_slot(other.m_slot) { other.m_slot = nullptr; }
    RgbFrame &operator=(RgbFrame other) noexcept
    {
        std::swap(m_slot, other.m_slot);
        return *this;
    }
    ~RgbFrame();

    bool isNull() const { return !m_slot; }
    int width() const { return m_slot ? m_slot->width : 0; }
    int height() const { return m_slot ? m_slot->height : 0; }
    int bytesPerLine() const { return 3 * width(); }
    const uchar *bits() const { return m_slot ? m_slot->data.get() : nullptr; }
    // A read-only RGB888 picture over the bytes, valid while this frame lives;
    // copy or scale it before letting the frame go.
    QImage view() const;

private:
    friend class RgbFramePool;
    explicit RgbFrame(rgbframe_detail::Slot *slot) : m_slot(slot) {}
    uchar *writableBits() const { return m_slot->data.get(); }

    rgbframe_detail::Slot *m_slot = nullptr;
};
Q_DECLARE_METATYPE(RgbFrame)

// The pool of one user: a fixed number of buffers, grown only when frames
// grow. Acquire runs on one thread; frames may be released on any.
class RgbFramePool {
public:
    static constexpr int kSlots = 3;
    // Owned through dispose(): the pool lives on until its last frame is gone.
    static RgbFramePool *create();
    void dispose();

    // A free buffer of w x h, or a null frame (counted) when every buffer is
    // still held by a receiver.
    RgbFrame acquire(int width, int height);
    uchar *bitsOf(const RgbFrame &frame) const { return frame.writableBits(); }
    quint64 dropped() const { return m_dropped.load(); }

private:
    friend class RgbFrame;
    RgbFramePool();
    void ref() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void unref();

    rgbframe_detail::Slot m_slots[kSlots];
    std::atomic<int> m_refs{1};
    std::atomic<quint64> m_dropped{0};
};
