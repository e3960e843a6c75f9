// The classroom's start parameter comes from the command line or data.json:
// any bytes must read into a record, and mask for the log, without a crash.

#include "Context.h"
#include "StartParameter.h"

#include <QByteArray>
#include <QJsonObject>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    ContextRecord record;
    const QJsonObject object = startparam::parseObject(bytes);
    const StartParameter p = StartParameter::read(object, record);
    const QByteArray masked = startparam::masked(bytes);
    Q_UNUSED(p);
    Q_UNUSED(masked);
    return 0;
}
