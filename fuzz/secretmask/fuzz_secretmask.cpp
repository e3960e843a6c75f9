// Replies and parameters from outside go through the masker before any log
// line: it must take any bytes, and a value under a credential key must never
// come out, whatever surrounds it.
//
// The input's first byte picks a key, a quoting of key and value and a cut
// point; the rest is split there into text before and after one planted
// pair (never inside an escape sequence the text before leaves open). The
// pair is masked twice, with two different values of the same shape: a
// value that comes out in the first run but not in the second came from the
// plant (the surrounding bytes cannot have produced it).

#include "SecretMask.h"

#include <QByteArray>
#include <QString>

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace {

const char *const kKeys[] = {"token", "psPwd", "appKey", "password", "oltoken", "Cookie", "access_token",
                             "Authorization"};

// Key and value quoting, value shape: <K> the key, <V> the value, <U> the
// key partly written with \u escapes, <W> the key all escaped as it stands in
// JSON held in a string (\\u0074...). Then the legal variants: whitespace of
// every kind around the colon, escaped keys, JSON held in string values,
// repeated keys, cookie headers, percent-encoded query strings.
const char *const kForms[] = {
    R"("<K>":"<V>")", R"("<K>": "<V>")", "'<K>':'<V>'", "<K>=<V>", "<K>: <V>", R"("<K>":<V>)",
    R"("<K>":{"a":"<V>"})", R"("<K>":["x","<V>"])", "'<K>':{'a':'<V>'}", R"(\"<K>\":\"<V>\")", "<K>='<V>'",
    R"("<K>":"<V>)", R"("<K>":{"a":[1,{"b":"<V>)", R"("<K>":{"a":"<V>","b":{"c":"<V>"}})",
    "\"<K>\":\n\"<V>\"",
    "\"<K>\" \t\r\n: \t\r\n{\"a\":\"<V>\"}",
    R"("<U>":"<V>")",
    "\"<U>\"\n:\n[\"<V>\"]",
    R"(\"<W>\":\"<V>\")",
    R"("d":"{\"<K>\":\n\"<V>\"}")",
    R"("d":"{\"<K>\"\r\n:\t\"<V>\"}")",
    R"("d":"{\"<W>\":\u000a\"<V>\"}")",
    R"("d":"{\"e\":\"{\\\"<K>\\\":\\n\\\"<V>\\\"}\"}")",
    "{\"r\":{},\"r\":{},\"<K>\":\n\"<V>\"}",
    "{\"r\":[],\"r\":[],\"<U>\"\r\n:\"<V>\"}",
    R"({"<K>":{},"<K>":"<V>"})",
    "Cookie: a=1; b=<V>\r\n",
    "Set-Cookie: a=1; Path=/\r\nCookie: a=1;b=\"<V>\";c=<V>",
    R"("h":"Cookie: a=1; b=\"<V>\"; c=<V>\r\nX: 1")",
    R"("u":"https://h/x?a%3D1%26<K>%3D<V>%26k%3D2")",
    "u=https%3A%2F%2Fh%2Fy%3Fa%3d1%26<K>%3d<V>",
    R"("u":"https://h/x?r=a%253D1%2526<K>%253D<V>%2526k%253D2")",
};
static_assert(sizeof(kForms) / sizeof(kForms[0]) <= 32, "the first byte reaches 32 forms");

QByteArray escapedKey(const QByteArray &key, const char *backslashes, bool every)
{
    QByteArray out;
    for (int i = 0; i < key.size(); ++i) {
        if (every || i % 2 == 0)
            out += backslashes + QByteArray("u00") + QByteArray::number(uchar(key.at(i)), 16).toUpper();
        else
            out += key.at(i);
    }
    return out;
}

QByteArray plant(const char *key, const char *form, const QByteArray &value)
{
    const QByteArray k(key);
    return QByteArray(form)
        .replace("<K>", k)
        .replace("<U>", escapedKey(k, "\\", false))
        .replace("<W>", escapedKey(k, "\\\\", true))
        .replace("<V>", value);
}

// Where an escape sequence left open at the end of text begins ("\\",
// "\\u", "\\u0a"), or text.size() when none is. A plant right behind one
// would lend it its first letters: in JSON "\\token" is a tab and "oken",
// "\\uabcappKey" one character and "ppKey", keys that name no credential.
int openEscapeAt(const QByteArray &text)
{
    int i = text.size();
    int hex = 0;
    while (hex < 3 && i > 0 && isxdigit(static_cast<unsigned char>(text.at(i - 1)))) {
        --i;
        ++hex;
    }
    if (i > 0 && text.at(i - 1) == 'u')
        --i;
    else
        i = text.size();
    int slashes = 0;
    while (i - slashes > 0 && text.at(i - slashes - 1) == '\\')
        ++slashes;
    return slashes % 2 == 1 ? i - 1 : text.size();
}

bool leaks(const QByteArray &text, const QByteArray &value)
{
    return zor::log::maskSecretsInJson(text).contains(value)
           || zor::log::maskSecretsInText(QString::fromUtf8(text)).toUtf8().contains(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in(reinterpret_cast<const char *>(data), int(size));
    (void)zor::log::maskSecretsInJson(in);
    (void)zor::log::maskSecretsInText(QString::fromUtf8(in));
    if (size < 2)
        return 0;

    const uint8_t pick = data[0];
    const QByteArray rest = in.mid(1);
    const char *key = kKeys[pick % (sizeof(kKeys) / sizeof(kKeys[0]))];
    const char *form = kForms[(pick / 8) % (sizeof(kForms) / sizeof(kForms[0]))];
    int cut = rest.size() * (pick % 7) / 6;
    cut = openEscapeAt(rest.left(cut));
    const QByteArray before = rest.left(cut);
    const QByteArray after = rest.mid(cut);

    static const QByteArray a = "Qv7PLANTa9", b = "Qv7PLANTb9";
    const QByteArray withA = before + plant(key, form, a) + after;
    const QByteArray withB = before + plant(key, form, b) + after;
    if (leaks(withA, a) && !leaks(withB, a))
        __builtin_trap();
    return 0;
}
