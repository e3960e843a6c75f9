#include "NgircdFixture.h"

#include <QDebug>

namespace zortest {

bool NgircdFixture::start(int timeoutMs)
{
    QString error;
    if (NgircdServer::start(timeoutMs, &error))
        return true;
    qWarning().noquote() << "ngircd fixture:" << error;
    return false;
}

}  // namespace zortest
