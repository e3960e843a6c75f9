#pragma once
// Qt 5.15's JSON reader loses the memory of a member's object or array value
// when a later member of the same object has the same key. Text from pages,
// services and chat members is checked with this before it is parsed, so a
// long lesson of such messages cannot grow the process.

#include <QByteArray>

namespace zor::json {

// True when some object in the JSON text repeats a key whose earlier value is
// an object or an array. Reads the text once, never parses values; text that
// is not JSON gives false (the reader then reports its own error).
bool repeatsContainerKey(const QByteArray &text);

}  // namespace zor::json
