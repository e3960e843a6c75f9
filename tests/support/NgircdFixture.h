#pragma once
// A private ngircd on 127.0.0.1 for tests (its own config and folder, a free
// port, SIGTERM stop), over the development service's server runner. A start
// that fails prints the server's output.

#include "NgircdServer.h"

namespace zortest {

class NgircdFixture : public zor::dev::NgircdServer {
public:
    bool start(int timeoutMs = 20000);
};

}  // namespace zortest
