#include "SafeUnpack.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace SafeUnpack {

namespace {

using ReadPtr = std::unique_ptr<archive, int (*)(archive *)>;

ReadPtr openRead(const QString &path)
{
    ReadPtr a(archive_read_new(), archive_read_free);
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_zip(a.get());
    archive_read_support_filter_all(a.get());
    const QByteArray local = QFile::encodeName(path);
    if (archive_read_open_filename(a.get(), local.constData(), 64 * 1024) != ARCHIVE_OK)
        return ReadPtr(nullptr, archive_read_free);
    return a;
}

QString entryName(archive_entry *e)
{
    if (const char *utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(e))
        return QString::fromLocal8Bit(raw);
    return QString();
}

// The name without a trailing "/" of a folder entry, split into its parts.
QStringList partsOf(const QString &name)
{
    QString n = name;
    while (n.endsWith(QLatin1Char('/')))
        n.chop(1);
    return n.split(QLatin1Char('/'), Qt::KeepEmptyParts);
}

}  // namespace

QString refusedName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("empty name");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("absolute name");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("backslash in name");
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return QStringLiteral("drive letter");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char(':'))
            return QStringLiteral("control character or colon in name");
    }
    const QStringList parts = partsOf(name);
    for (const QString &p : parts) {
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return QStringLiteral("empty, \".\" or \"..\" part");
    }
    return QString();
}

QString refusedProgramName(const QString &program)
{
    const QString bad = refusedName(program);
    if (!bad.isEmpty())
        return bad;
    if (program.contains(QLatin1Char('/')))
        return QStringLiteral("not a single file name");
    return QString();
}

bool install(const QString &archivePath, const QString &installFolder, const QString &version,
             const QString &program, QString *why, const Limits &limits)
{
    const QString badProgram = refusedProgramName(program);
    if (!badProgram.isEmpty()) {
        *why = QStringLiteral("program name \"%1\" refused: %2").arg(program, badProgram);
        return false;
    }
    const QString target = QDir(installFolder).absoluteFilePath(version);
    if (QFileInfo::exists(target)) {
        *why = QStringLiteral("version folder exists already: ") + target;
        return false;
    }

    // Pass 1: check every entry; nothing is written.
    {
        ReadPtr a = openRead(archivePath);
        if (!a) {
            *why = QStringLiteral("not a readable archive");
            return false;
        }
        archive_entry *e = nullptr;
        int count = 0;
        qint64 total = 0;
        int r;
        while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
            const QString name = entryName(e);
            const QString bad = refusedName(name);
            if (!bad.isEmpty()) {
                *why = QStringLiteral("entry \"%1\" refused: %2").arg(name, bad);
                return false;
            }
            if (archive_entry_hardlink(e) || archive_entry_symlink(e)) {
                *why = QStringLiteral("entry \"%1\" refused: link").arg(name);
                return false;
            }
            const mode_t type = archive_entry_filetype(e);
            if (type != AE_IFREG && type != AE_IFDIR) {
                *why = QStringLiteral("entry \"%1\" refused: not a file or folder").arg(name);
                return false;
            }
            if (partsOf(name).first() != version) {
                *why = QStringLiteral("entry \"%1\" refused: not under the folder %2").arg(name, version);
                return false;
            }
            const qint64 size = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
            total += size;
            if (++count > limits.maxEntries || size > limits.maxEntryBytes || total > limits.maxTotalBytes) {
                *why = QStringLiteral("archive too large");
                return false;
            }
            archive_read_data_skip(a.get());
        }
        if (r != ARCHIVE_EOF) {
            *why = QStringLiteral("damaged archive: ") + QString::fromLocal8Bit(archive_error_string(a.get()));
            return false;
        }
        if (count == 0) {
            *why = QStringLiteral("empty archive");
            return false;
        }
    }

    // Pass 2: unpack into a staging folder beside the target (same file
    // system, so the final rename is atomic).
    QTemporaryDir staging(QDir(installFolder).absoluteFilePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid()) {
        *why = QStringLiteral("cannot create a staging folder in ") + installFolder;
        return false;
    }
    ReadPtr a = openRead(archivePath);
    if (!a) {
        *why = QStringLiteral("not a readable archive");
        return false;
    }
    const QDir root(staging.path());
    archive_entry *e = nullptr;
    qint64 total = 0;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = entryName(e);
        // The archive is read again: check again, it may have changed.
        if (!refusedName(name).isEmpty() || archive_entry_hardlink(e) || archive_entry_symlink(e)
            || partsOf(name).first() != version) {
            *why = QStringLiteral("entry \"%1\" refused").arg(name);
            return false;
        }
        const QString rel = partsOf(name).join(QLatin1Char('/'));
        const QString path = root.filePath(rel);
        const mode_t type = archive_entry_filetype(e);
        if (type == AE_IFDIR) {
            if (!root.mkpath(rel)) {
                *why = QStringLiteral("cannot create ") + path;
                return false;
            }
            continue;
        }
        if (type != AE_IFREG) {
            *why = QStringLiteral("entry \"%1\" refused: not a file or folder").arg(name);
            return false;
        }
        root.mkpath(QFileInfo(rel).path());
        QFile out(path);
        // NewOnly: a name seen twice is refused rather than overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *why = QStringLiteral("cannot write ") + path;
            return false;
        }
        // The entry must yield exactly the size its header declares (an entry
        // that declares none: at most the entry bound). libarchive hands the
        // data over as blocks at offsets; a sparse entry's holes, a trailing
        // one included, give no block and are left as holes in the file.
        const bool sized = archive_entry_size_is_set(e);
        const qint64 declared = sized ? archive_entry_size(e) : -1;
        const bool sparse = sized && archive_entry_sparse_count(e) > 0;
        const qint64 entryBound = sized ? declared : limits.maxEntryBytes;
        // The entry counts against the package's bound at the size its file
        // has on disk: its declared size, holes included.
        const qint64 totalBefore = total;
        if (sized && (declared > limits.maxEntryBytes || totalBefore + declared > limits.maxTotalBytes)) {
            *why = QStringLiteral("archive too large");
            return false;
        }
        qint64 end = 0;  // where the data so far ends
        for (;;) {
            const void *block = nullptr;
            size_t blockSize = 0;
            la_int64_t offset = 0;
            const int rb = archive_read_data_block(a.get(), &block, &blockSize, &offset);
            if (rb == ARCHIVE_EOF)
                break;
            if (rb != ARCHIVE_OK) {
                *why = QStringLiteral("damaged archive: ") + QString::fromLocal8Bit(archive_error_string(a.get()));
                return false;
            }
            const qint64 n = qint64(blockSize);
            // Sizes in headers may lie: check where each block lands before
            // writing it.
            if (offset < 0 || n > entryBound || offset > entryBound - n) {
                *why = QStringLiteral("entry \"%1\" yields more than its declared %2 bytes").arg(name).arg(entryBound);
                return false;
            }
            // Blocks come in order; only a sparse entry has gaps between them.
            if (offset < end || (!sparse && offset != end)) {
                *why = QStringLiteral("entry \"%1\" yields its data out of order").arg(name);
                return false;
            }
            if (totalBefore + offset + n > limits.maxTotalBytes) {
                *why = QStringLiteral("archive too large");
                return false;
            }
            if (n == 0)
                continue;
            if ((offset != end && !out.seek(offset)) || out.write(static_cast<const char *>(block), n) != n) {
                *why = QStringLiteral("cannot write ") + path;
                return false;
            }
            end = offset + n;
        }
        if (sized && !sparse && end != declared) {
            *why = QStringLiteral("entry \"%1\" yields %2 of its declared %3 bytes").arg(name).arg(end).arg(declared);
            return false;
        }
        // A sparse entry's file ends at its declared size, after any hole.
        if (sparse && end != declared && !out.resize(declared)) {
            *why = QStringLiteral("cannot write ") + path;
            return false;
        }
        total = totalBefore + (sized ? declared : end);
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (archive_entry_perm(e) & 0100)
            perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        out.setPermissions(perms);
        if (!out.flush()) {
            *why = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    if (r != ARCHIVE_EOF) {
        *why = QStringLiteral("damaged archive: ") + QString::fromLocal8Bit(archive_error_string(a.get()));
        return false;
    }
    const QStringList top = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (top != QStringList{version}) {
        *why = QStringLiteral("the archive's top level is not the single folder ") + version;
        return false;
    }
    // Only a version the launcher can start is put in place: a folder (not a
    // file named like one) holding the program as an executable plain file.
    const QFileInfo folderInfo(root.filePath(version));
    const QFileInfo programInfo(root.filePath(version + QLatin1Char('/') + program));
    if (!folderInfo.isDir() || folderInfo.isSymLink()) {
        *why = QStringLiteral("the archive's top level %1 is not a folder").arg(version);
        return false;
    }
    if (!programInfo.isFile() || programInfo.isSymLink() || !programInfo.permissions().testFlag(QFile::ExeOwner)
        || programInfo.size() == 0) {
        *why = QStringLiteral("the version folder holds no executable program %1").arg(program);
        return false;
    }
    if (!QDir().rename(root.filePath(version), target)) {
        *why = QStringLiteral("cannot move the new version into ") + target;
        return false;
    }
    return true;
}

bool writeArchive(const QString &path, const QList<Entry> &entries, Format format)
{
    std::unique_ptr<archive, int (*)(archive *)> a(archive_write_new(), archive_write_free);
    if (format == Format::SevenZip)
        archive_write_set_format_7zip(a.get());
    else
        archive_write_set_format_pax_restricted(a.get());
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    for (const Entry &en : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry *)> e(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname_utf8(e.get(), en.name.toUtf8().constData());
        archive_entry_set_perm(e.get(), mode_t(en.mode));
        switch (en.type) {
        case Entry::File:
            archive_entry_set_filetype(e.get(), AE_IFREG);
            archive_entry_set_size(e.get(), en.data.size());
            break;
        case Entry::Dir:
            archive_entry_set_filetype(e.get(), AE_IFDIR);
            break;
        case Entry::Symlink:
            archive_entry_set_filetype(e.get(), AE_IFLNK);
            archive_entry_set_symlink_utf8(e.get(), en.target.toUtf8().constData());
            break;
        case Entry::Hardlink:
            archive_entry_set_filetype(e.get(), AE_IFREG);
            archive_entry_set_hardlink_utf8(e.get(), en.target.toUtf8().constData());
            break;
        case Entry::Fifo:
            archive_entry_set_filetype(e.get(), AE_IFIFO);
            break;
        }
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
            return false;
        if (en.type == Entry::File && !en.data.isEmpty()
            && archive_write_data(a.get(), en.data.constData(), size_t(en.data.size())) < 0)
            return false;
    }
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

bool packFolder(const QString &folder, const QString &prefix, const QString &archivePath)
{
    QList<Entry> entries;
    entries.append({prefix, Entry::Dir, {}, {}, 0755});
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        Entry en;
        en.name = prefix + QLatin1Char('/') + base.relativeFilePath(path);
        if (info.isDir()) {
            en.type = Entry::Dir;
            en.mode = 0755;
        } else {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            en.data = f.readAll();
            en.mode = info.isExecutable() ? 0755 : 0644;
        }
        entries.append(en);
    }
    return writeArchive(archivePath, entries, Format::SevenZip);
}

}  // namespace SafeUnpack
