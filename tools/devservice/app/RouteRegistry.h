#pragma once
// Endpoints of the development service register themselves, one source file
// per area under routes/:
//
//   ZOR_DEV_ROUTES(roomRoutes)
//   {
//       service.route("POST", "/api/x", [&service](const zor::http::Request &req) {
//           return zor::http::Response::json(R"({"code":0})");
//       });
//   }

#include <QList>

namespace zor::dev {

class DevService;
using RouteInstaller = void (*)(DevService &service);

struct RouteSet {
    const char *name;
    RouteInstaller install;
};

// Adds a set of routes to every service started later. Returns a dummy value
// so that it can run as a static initialiser.
int registerRouteSet(const char *name, RouteInstaller install);
QList<RouteSet> routeSets();

}  // namespace zor::dev

#define ZOR_DEV_ROUTES(fn)                                                                      \
    static void fn(zor::dev::DevService &service);                                              \
    [[maybe_unused]] static const int fn##_registered = zor::dev::registerRouteSet(#fn, &fn);    \
    static void fn(zor::dev::DevService &service)
