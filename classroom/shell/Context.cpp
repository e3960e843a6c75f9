#include "Context.h"

#include "Utils.h"

Context *Context::instance()
{
    static Context context;
    return &context;
}

Context::Context()
{
    loadChatDefaults();
}

void Context::loadChatDefaults()
{
    const QString group = QStringLiteral("chat");
    m_record.psId = Utils::readConfigIni(group, QStringLiteral("psId")).toString();
    m_record.psPwd = Utils::readConfigIni(group, QStringLiteral("psPwd")).toString();
    m_record.appId = Utils::readConfigIni(group, QStringLiteral("appId")).toString();
    m_record.appKey = Utils::readConfigIni(group, QStringLiteral("appKey")).toString();
}
