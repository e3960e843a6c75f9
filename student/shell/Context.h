#pragma once
// The student program's process-wide configuration holder. It has the shape
// of the classroom's holder but carries the student program's record.

#include "ContextData.h"

#include <QJsonValue>
#include <QMap>
#include <QObject>

class Context : public QObject {
    Q_OBJECT
public:
    static Context *instance();
    // Read and written directly, on the GUI thread.
    ContextData *data() { return &m_data; }

private:
    Context() = default;
    ContextData m_data;
    QMap<QString, QJsonValue> m_values;
};
