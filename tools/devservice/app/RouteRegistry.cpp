#include "RouteRegistry.h"

namespace zor::dev {

static QList<RouteSet> &registry()
{
    static QList<RouteSet> sets;
    return sets;
}

int registerRouteSet(const char *name, RouteInstaller install)
{
    registry().append({name, install});
    return registry().size();
}

QList<RouteSet> routeSets() { return registry(); }

}  // namespace zor::dev
