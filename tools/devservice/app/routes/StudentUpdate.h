#pragma once
// The student program's version answer and its update package. The run
// variable ZOR_DEV_UPDATE_TYPE picks "optional", "forced" or "silent" (unset:
// no update); ZOR_DEV_UPDATE_VERSION the offered version (default: the
// asking version with its last part plus one); ZOR_DEV_UPDATE_BROKEN serves
// a broken variant: "signature", "md5" or "truncated". The package is the
// programs' folder (or ZOR_DEV_UPDATE_SOURCE) packed under "<version>/" and signed with the build's
// development key (update-keys/ beside the programs' folder).

#include "HttpServer.h"

namespace zor::dev {
class DevService;
bool isStudentVersionRequest(const http::Request &req);
http::Response studentVersionReply(DevService &service, const http::Request &req);
}  // namespace zor::dev
