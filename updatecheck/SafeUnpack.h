#pragma once
// In-process unpacking of an update package with libarchive. Every entry is
// checked before anything is written: only plain files and folders with
// relative names below one top folder named by the expected version; no
// absolute names, ".." parts, backslashes, drive letters, links or device
// files; entry count and sizes bounded, and each entry must yield exactly
// its declared size (a sparse entry is written at that size, its holes left
// as holes). The package is unpacked into a staging folder inside the install
// folder and its top folder is then renamed into place, so a failure leaves
// nothing but what was there.

#include <QByteArray>
#include <QList>
#include <QString>

namespace SafeUnpack {

struct Limits {
    qint64 maxTotalBytes = qint64(4) << 30;
    qint64 maxEntryBytes = qint64(2) << 30;
    int maxEntries = 100000;
};

// Unpacks archivePath so that <installFolder>/<version>/ appears, holding
// program (a plain file name) as an executable file: the launcher starts
// <version>/<program>. False (with why) when an entry is refused, the archive
// is damaged, the program is missing, empty or not executable, or the version
// folder exists already; the staging folder is removed in every case.
bool install(const QString &archivePath, const QString &installFolder, const QString &version,
             const QString &program, QString *why, const Limits &limits = Limits());

// The reason a program name is refused (not a single plain file name), or
// empty when it is acceptable.
QString refusedProgramName(const QString &program);

// The reason an entry name is refused, or empty when it is acceptable.
QString refusedName(const QString &name);

// Writing archives (development service, tests, benchmarks).
struct Entry {
    enum Type { File, Dir, Symlink, Hardlink, Fifo };
    QString name;
    Type type = File;
    QByteArray data;    // File
    QString target;     // Symlink, Hardlink
    int mode = 0644;
};
enum class Format { SevenZip, Tar };
bool writeArchive(const QString &path, const QList<Entry> &entries, Format format = Format::SevenZip);
// Every file under folder, named "<prefix>/<relative path>", as a 7-Zip archive.
bool packFolder(const QString &folder, const QString &prefix, const QString &archivePath);

}  // namespace SafeUnpack
