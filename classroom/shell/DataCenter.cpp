#include "DataCenter.h"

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
    if (SingleApp *app = runningSingleApp())
        m_turnPageCount = app->readTurnPageCount();
}

void DataCenter::setPlanId(int v)
{
    const bool changed = v != m_planId;
    m_planId = v;
    // The counter is kept per lesson: a new plan id brings its own count.
    if (changed) {
        if (SingleApp *app = runningSingleApp())
            m_turnPageCount = app->readTurnPageCount(QString::number(v));
    }
}
