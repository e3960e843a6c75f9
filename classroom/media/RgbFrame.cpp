#include "RgbFrame.h"

RgbFrame::RgbFrame(const RgbFrame &other) : m_slot(other.m_slot)
{
    if (m_slot)
        m_slot->refs.fetch_add(1, std::memory_order_relaxed);
}

RgbFrame::~RgbFrame()
{
    if (m_slot && m_slot->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        m_slot->pool->unref();
}

QImage RgbFrame::view() const
{
    if (!m_slot)
        return QImage();
    return QImage(bits(), width(), height(), bytesPerLine(), QImage::Format_RGB888);
}

RgbFramePool::RgbFramePool()
{
    for (auto &slot : m_slots)
        slot.pool = this;
}

RgbFramePool *RgbFramePool::create() { return new RgbFramePool; }

void RgbFramePool::dispose() { unref(); }

void RgbFramePool::unref()
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

RgbFrame RgbFramePool::acquire(int width, int height)
{
    const size_t bytes = size_t(width) * size_t(height) * 3;
    for (auto &slot : m_slots) {
        if (slot.refs.load(std::memory_order_acquire) != 0)
            continue;
        if (slot.capacity < bytes) {
            slot.data.reset(new uchar[bytes]);
            slot.capacity = bytes;
        }
        slot.width = width;
        slot.height = height;
        slot.refs.store(1, std::memory_order_relaxed);
        ref();
        return RgbFrame(&slot);
    }
    m_dropped.fetch_add(1, std::memory_order_relaxed);
    return RgbFrame();
}
