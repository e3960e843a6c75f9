#pragma once
// The bridge of the document a web view shows. Plug-ins bind their events to
// a bridge, so when the view goes to another document the old bridge goes
// and a new one serves the new page: nothing meant for the old page reaches
// it. A change of the fragment alone keeps the bridge.

#include <QUrl>

#include <functional>

class VkBridge;

class PageBridgeSlot
{
public:
    // make() returns a new bridge owned by the view (its parent).
    explicit PageBridgeSlot(std::function<VkBridge *()> make);

    VkBridge *bridge() const { return m_bridge; }
    // The view shows `url`; true when the bridge was replaced.
    bool follow(const QUrl &url);

private:
    std::function<VkBridge *()> m_make;
    VkBridge *m_bridge = nullptr;
};
