#include "HardwareInfo.h"

#include <QFile>
#include <QList>

#include <sys/sysinfo.h>

namespace hardware {

namespace {
QString cut(QString text)
{
    text = text.trimmed();
    if (text.size() > kTextLimit)
        text.truncate(kTextLimit);
    return text;
}

quint64 kilobytesOf(const QByteArray &line)
{
    const QList<QByteArray> parts = line.mid(line.indexOf(':') + 1).simplified().split(' ');
    bool ok = false;
    const quint64 v = parts.value(0).toULongLong(&ok);
    return ok ? v * 1024 : 0;
}

QString gigabytes(quint64 bytes) { return QString::asprintf("%.2f", double(bytes) / double(1ull << 30)); }
}  // namespace

QString cpuNameFromCpuInfo(const QByteArray &cpuinfo)
{
    for (const QByteArray &line : cpuinfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "model name")
            continue;
        return cut(QString::fromUtf8(line.mid(colon + 1)).remove(QLatin1Char('\r')));
    }
    return QString();
}

bool memoryFromMemInfo(const QByteArray &meminfo, quint64 *total, quint64 *available)
{
    bool haveTotal = false;
    *total = *available = 0;
    for (const QByteArray &line : meminfo.split('\n')) {
        if (line.startsWith("MemTotal:")) {
            *total = kilobytesOf(line);
            haveTotal = *total > 0;
        } else if (line.startsWith("MemAvailable:")) {
            *available = kilobytesOf(line);
        }
    }
    return haveTotal;
}

QByteArray readProcFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(kProcFileLimit);
}

Facts readFacts()
{
    Facts facts;
    facts.cpuName = cpuNameFromCpuInfo(readProcFile(QStringLiteral("/proc/cpuinfo")));
    if (!memoryFromMemInfo(readProcFile(QStringLiteral("/proc/meminfo")), &facts.memoryTotal, &facts.memoryAvailable)) {
        struct sysinfo info {};
        if (sysinfo(&info) == 0) {
            facts.memoryTotal = quint64(info.totalram) * info.mem_unit;
            facts.memoryAvailable = quint64(info.freeram) * info.mem_unit;
        }
    }
    return facts;
}

QString memoryText(const Facts &facts)
{
    return QStringLiteral("可用 %1 GB / 共 %2 GB").arg(gigabytes(facts.memoryAvailable), gigabytes(facts.memoryTotal));
}

QString hardwareText(const Facts &facts)
{
    return QStringLiteral("CPU：%1 ，内存：%2 GB").arg(facts.cpuName, gigabytes(facts.memoryTotal));
}

}  // namespace hardware
