// Replies and parameters from outside go through the masker before any log
// line: it must take any bytes and never let a marked secret through.

#include "SecretMask.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in(reinterpret_cast<const char *>(data), int(size));
    const QByteArray masked = zor::log::maskSecretsInJson(in);
    (void)zor::log::maskSecretsInText(QString::fromUtf8(in));
    // A token planted in a well-formed object never survives.
    const QByteArray planted = "{\"token\":\"PLANTED-9f3\",\"x\":" + in + "}";
    if (zor::log::maskSecretsInJson(planted).contains("PLANTED-9f3"))
        __builtin_trap();
    (void)masked;
    return 0;
}
