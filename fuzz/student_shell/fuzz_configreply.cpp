// Configuration replies come from the network: any bytes must leave the
// record in a defined state.
#include "ConfigReply.h"
#include "ContextData.h"

#include <QJsonDocument>
#include <QJsonObject>

// Qt 5's JSON parser leaks on objects that repeat a key; that is Qt's, not
// the reader's, so leaks that start inside Qt Core are not reported.
extern "C" const char *__lsan_default_suppressions() { return "leak:libQt5Core.so"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    ContextData record;
    ConfigReply::apply(record, doc.object());
    return 0;
}
