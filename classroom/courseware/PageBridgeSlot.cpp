#include "PageBridgeSlot.h"

#include "VkBridge.h"

PageBridgeSlot::PageBridgeSlot(std::function<VkBridge *()> make) : m_make(std::move(make)), m_bridge(m_make()) {}

bool PageBridgeSlot::follow(const QUrl &url)
{
    const QUrl page = url.adjusted(QUrl::RemoveFragment);
    if (page == m_bridge->pageUrl())
        return false;
    const bool replace = !m_bridge->pageUrl().isEmpty();
    if (replace) {
        delete m_bridge;
        m_bridge = m_make();
    }
    m_bridge->setPageUrl(page);
    return replace;
}
