// Replies and parameters from outside go through the masker before any log
// line: it must take any bytes, and a value under a credential key must never
// come out, whatever surrounds it.
//
// The input's first byte picks a key and a cut point, the second a form of
// key and value; the rest is split there into text before and after one
// planted pair (never inside an escape sequence the text before leaves open). The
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

// Keys in the spellings a key is judged by after it is normalised: case,
// separators and brackets inside it, percent-encoded letters, other letters
// around the credential word.
const char *const kKeys[] = {"token",     "psPwd",      "appKey",         "password",
                             "oltoken",   "Cookie",     "access_token",   "Authorization",
                             "X-Api-Key", "app-key",    "user[password]", "%74oken",
                             "token\xe4\xbb\xa4\xe7\x89\x8c", "Proxy-Authorization", "client.Secret", "token[]"};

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
    // Headers whatever their scheme, folded lines; JSON held in a string with
    // an escaped quote in the value; percent-encoded JSON in a query value;
    // an address's password; header lists. The forms that depend on where a
    // line starts begin one.
    "\r\nAuthorization: Negotiate <V>\r\n",
    "\nProxy-Authorization: OAuth a=\"1\", b=\"<V>\"\n",
    "\r\n<K>: x\r\n\t<V>\r\n",
    "\r\nAuthorization:\r\n <V>",
    R"("d":"{\"<K>\":\"a\\\"<V>\"}")",
    R"("d":"{\"e\":\"{\\\"<K>\\\":\\\"a\\\\\\\"<V>\\\"}\"}")",
    "u=%7B%22<K>%22%3A%22<V>%22%7D",
    "u=%7B%22<K>%22%3A%22a%5C%22<V>%22%7D",
    "u=%257B%2522<K>%2522%253A%257B%2522a%2522%253A%2522<V>%2522%257D%257D",
    " http://u:<V>@h/",
    " https%3A%2F%2Fu%3A<V>%40h",
    "\n[\"<K>\", \"<V>\"]",
    "\n[{\"name\": \"<K>\", \"value\": \"<V>\"}]",
    "\n{\"value\":\"<V>\",\"Name\":\"<K>\"}",
    R"("<K> ":"<V>")",
};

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
// "\\u", "\\u0a", "%", "%2", "%25", "%25a"), or text.size() when none is.
// A plant right behind one would lend it its first letters: in JSON
// "\\token" is a tab and "oken", "\\uabcappKey" one character and "ppKey",
// "%aappKey" one character and "ppKey": keys that name no credential.
int openEscapeAt(const QByteArray &text)
{
    // A percent sign written as a JSON escape, with at most one hex digit
    // after it: the masker undoes such an escape in a key too.
    const int escapedPercent = text.toLower().lastIndexOf("u0025");
    if (escapedPercent > 0 && text.at(escapedPercent - 1) == '\\') {
        const int rest = text.size() - (escapedPercent + 5);
        if (rest == 0 || (rest == 1 && isxdigit(static_cast<unsigned char>(text.at(text.size() - 1))))) {
            int b = escapedPercent;
            while (b > 0 && text.at(b - 1) == '\\')
                --b;
            return b;
        }
    }
    const int percent = text.lastIndexOf('%');
    if (percent >= 0) {
        int k = percent + 1;
        while (k + 1 < text.size() && text.at(k) == '2' && text.at(k + 1) == '5')
            k += 2;
        if (k == text.size() || (k + 1 == text.size() && isxdigit(static_cast<unsigned char>(text.at(k)))))
            return percent;
    }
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
    // Any number of backslashes: JSON held in a string doubles them, and the
    // masker reads \\u0074 as the escape it is there.
    int slashes = 0;
    while (i - slashes > 0 && text.at(i - slashes - 1) == '\\')
        ++slashes;
    return slashes > 0 ? i - slashes : text.size();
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

    if (size < 3)
        return 0;
    constexpr int keyCount = int(sizeof(kKeys) / sizeof(kKeys[0]));
    const uint8_t pick = data[0];
    const QByteArray rest = in.mid(2);
    const char *key = kKeys[pick % keyCount];
    const char *form = kForms[data[1] % (sizeof(kForms) / sizeof(kForms[0]))];
    int cut = rest.size() * (pick / keyCount % 7) / 6;
    // Cutting one open escape off can leave another open ("%b%"): again.
    for (int was = -1; was != cut;) {
        was = cut;
        cut = openEscapeAt(rest.left(cut));
    }
    const QByteArray before = rest.left(cut);
    const QByteArray after = rest.mid(cut);

    static const QByteArray a = "Qv7PLANTa9", b = "Qv7PLANTb9";
    const QByteArray withA = before + plant(key, form, a) + after;
    const QByteArray withB = before + plant(key, form, b) + after;
    if (leaks(withA, a) && !leaks(withB, a))
        __builtin_trap();
    return 0;
}
