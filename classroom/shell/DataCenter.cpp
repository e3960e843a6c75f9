#include "DataCenter.h"

#include "Context.h"
#include "SingleApp.h"

#include <QCoreApplication>

namespace {
SingleApp *runningSingleApp()
{
    return qobject_cast<SingleApp *>(QCoreApplication::instance());
}
}  // namespace

DataCenter *DataCenter::instance()
{
    static DataCenter center;
    return &center;
}

DataCenter::DataCenter()
{
    loadTurnPageCount();
}

void DataCenter::loadTurnPageCount()
{
    if (SingleApp *app = runningSingleApp()) {
        // The same text SingleApp::writeTurnPageCount keys by: the plan id as
        // the start parameter gave it, zero-padded or not a number included.
        m_turnPagePlanId = Context::instance()->data().planId;
        m_turnPageCount = app->readTurnPageCount(m_turnPagePlanId);
    }
}

void DataCenter::setPlanId(int v)
{
    m_planId = v;
    // The counter is kept per lesson: a new lesson brings its own count.
    if (Context::instance()->data().planId != m_turnPagePlanId)
        loadTurnPageCount();
}
