#pragma once
// POST over CurlPipe (libcurl, one thread per transfer). Built when the
// CurlPipe library is part of the build.

#include "HttpTransport.h"

#include <memory>

namespace zor::network {

// Null when CurlPipe is not built in or libcurl cannot be set up.
std::shared_ptr<HttpTransport> createCurlTransport();
// libcurl's global tear-down, when a curl transport was made.
void cleanupCurlTransport();

}  // namespace zor::network
