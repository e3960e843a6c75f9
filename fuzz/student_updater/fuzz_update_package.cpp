// A downloaded update is outside input twice over: its manifest text and its
// archive. The first byte picks the reader; the rest is its input.
//   0: the manifest parser (any bytes leave a defined result);
//   1: the archive: checked and unpacked into an install folder of its own;
//      whatever happens, nothing but the version folder may appear there and
//      nothing at all beside it;
//   2: the entry name check.
#include "PackageCheck.h"
#include "SafeUnpack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr char kVersion[] = "1.6.9.0";

// Entries of the install folder's parent and of the install folder, so that
// anything written outside the version folder shows.
QStringList listing(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// libarchive reserves memory from counts and sizes the archive declares (entry
// tables, stream buffers) and touches little of it: a normal build refuses
// such a package at once, while the sanitizer reports a request beyond its
// reach (3e18 bytes) as a fault, ends the run at libFuzzer's malloc limit
// (5 GB) or spends seconds on a few hundred MB. An input of at most 8 KB never
// needs 64 MB in one piece: larger requests fail here as in a process with
// little memory, so that libarchive's own refusal is what runs.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=64"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 3) {
    case 0: {
        PackageCheck::Manifest m;
        QString why;
        if (PackageCheck::parseManifest(input, &m, &why)) {
            // An accepted manifest is whole.
            if (m.version.isEmpty() || m.size < 0 || m.sha256Hex.size() != 64 || m.signature.size() != 64)
                std::abort();
        } else if (why.isEmpty()) {
            std::abort();
        }
        break;
    }
    case 1: {
        static QTemporaryDir root;
        const QString base = root.path() + QStringLiteral("/run");
        const QString install = base + QStringLiteral("/install");
        QDir(base).removeRecursively();
        QDir().mkpath(install);
        const QString archive = base + QStringLiteral("/package.7z");
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size())
            return 0;
        f.close();
        SafeUnpack::Limits limits;
        limits.maxTotalBytes = 1 << 20;
        limits.maxEntryBytes = 1 << 19;
        limits.maxEntries = 200;
        QString why;
        const bool ok = SafeUnpack::install(archive, install, QString::fromLatin1(kVersion),
                                            QStringLiteral("zorjw1v1_Student"), &why, limits);
        const QStringList inside = listing(install);
        const QStringList beside = listing(base);
        if (ok ? inside != QStringList{QString::fromLatin1(kVersion)} : !inside.isEmpty())
            std::abort();  // a failed install left something, or a good one more than its folder
        if (!ok && why.isEmpty())
            std::abort();
        if (beside != (QStringList{QStringLiteral("install"), QStringLiteral("package.7z")}))
            std::abort();  // something written beside the install folder
        QDir(base).removeRecursively();
        break;
    }
    default: {
        const QString reason = SafeUnpack::refusedName(QString::fromUtf8(input));
        // Names that climb out are never accepted.
        const QString name = QString::fromUtf8(input);
        if (reason.isEmpty() && (name.startsWith('/') || name.split('/').contains(QStringLiteral(".."))))
            std::abort();
        break;
    }
    }
    return 0;
}
