#pragma once
// The file list of the classroom's fast update: a JSON array of
// {"path", "name", "size", "md5", "sha256"}; "path" is the folder part
// relative to the installation root with its outer "/", "name" the file name
// as hexadecimal digits of its UTF-8 bytes. The list is used only as a whole:
// one refused element refuses it; a size above the package maximum is refused.

#include <QByteArray>
#include <QList>
#include <QString>

struct UpdateEntry {
    QString path;        // as listed
    QString name;        // decoded
    qint64 size = 0;
    QByteArray md5;      // lower-case hex
    QByteArray sha256;   // lower-case hex
    QString relative() const;   // folder parts and name joined with "/", no leading "/"
};

namespace UpdateFileList {

// Elements of a list text. A text that is not a JSON array gives an empty
// list (true). False (with why) when an element is refused.
bool parse(const QByteArray &json, QList<UpdateEntry> *out, QString *why);
// Why a listed folder part is refused (".." parts, backslashes, control
// characters), or empty. Its outer "/" are the format.
QString refusedPath(const QString &path);
// Why a decoded file name is refused (empty, ".", "..", "/", backslash,
// control characters), or empty.
QString refusedName(const QString &name);
// Every byte except letters, digits and "-._~" percent-encoded.
QString percentEncoded(const QString &name);

}  // namespace UpdateFileList
