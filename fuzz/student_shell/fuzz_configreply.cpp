// Configuration replies come from the network: any bytes must leave the
// record in a defined state.
#include "ConfigReply.h"
#include "ContextData.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    ContextData record;
    ConfigReply::apply(record, doc.object());
    return 0;
}
