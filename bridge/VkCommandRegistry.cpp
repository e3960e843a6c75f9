#include "VkCommandRegistry.h"

namespace {
VkCommandRegistry *s_active = nullptr;
}

VkCommandRegistry::VkCommandRegistry(QObject *parent) : QObject(parent) { s_active = this; }

VkCommandRegistry::~VkCommandRegistry()
{
    if (s_active == this)
        s_active = nullptr;
}

VkCommandRegistry *VkCommandRegistry::active() { return s_active; }
