#include "JsonGuard.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVector>

namespace zor::json {

namespace {

// A key as the reader sees it: escapes decoded. Keys without a backslash are
// taken as they stand; the rare escaped one is decoded by Qt on its own,
// where a one-member object cannot trigger the loss.
QByteArray decodedKey(const QByteArray &raw)
{
    if (!raw.contains('\\'))
        return raw;
    const QJsonDocument d = QJsonDocument::fromJson("[\"" + raw + "\"]");
    return d.isArray() ? d.array().at(0).toString().toUtf8() : raw;
}

struct Level {
    bool object = false;
    bool expectKey = false;
    QByteArray lastKey;
    QHash<QByteArray, bool> keys;  // key -> its value is a container
};

}  // namespace

bool repeatsContainerKey(const QByteArray &text)
{
    // Qt's reader refuses nesting deeper than this, so nothing deeper is
    // kept: the text's depth is only counted past it.
    constexpr int kReaderDepth = 1024;
    QVector<Level> stack;
    int deeper = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const char c = text.at(i);
        if (c == '"') {
            const int start = i + 1;
            for (++i; i < n && text.at(i) != '"'; ++i)
                if (text.at(i) == '\\')
                    ++i;
            if (i >= n)
                return false;
            if (deeper == 0 && !stack.isEmpty() && stack.last().object && stack.last().expectKey) {
                Level &top = stack.last();
                top.lastKey = decodedKey(text.mid(start, i - start));
                top.expectKey = false;
                if (top.keys.value(top.lastKey, false))
                    return true;
                top.keys.insert(top.lastKey, false);
            }
        } else if (c == '{' || c == '[') {
            if (stack.size() >= kReaderDepth) {
                ++deeper;
                continue;
            }
            if (!stack.isEmpty() && stack.last().object)
                stack.last().keys.insert(stack.last().lastKey, true);
            Level l;
            l.object = c == '{';
            l.expectKey = l.object;
            stack.append(l);
        } else if (c == '}' || c == ']') {
            if (deeper > 0) {
                --deeper;
                continue;
            }
            if (stack.isEmpty())
                return false;
            stack.removeLast();
        } else if (deeper > 0) {
            continue;
        } else if (c == ',') {
            if (!stack.isEmpty() && stack.last().object)
                stack.last().expectKey = true;
        }
    }
    return false;
}

}  // namespace zor::json
