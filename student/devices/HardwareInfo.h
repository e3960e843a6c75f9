#pragma once
// The machine facts of the hardware report, read without outside commands:
// the processor from /proc/cpuinfo (first "model name"; at most 1 MB read),
// memory from /proc/meminfo (sysinfo() without it). Texts are cut to 256
// characters.

#include <QByteArray>
#include <QString>

namespace hardware {

constexpr qint64 kProcFileLimit = 1 << 20;
constexpr int kTextLimit = 256;

// The first "model name" value of cpuinfo text, trimmed and cut.
QString cpuNameFromCpuInfo(const QByteArray &cpuinfo);
// MemTotal and MemAvailable in bytes; false when MemTotal is missing.
bool memoryFromMemInfo(const QByteArray &meminfo, quint64 *total, quint64 *available);
// Reads a /proc file, at most kProcFileLimit bytes.
QByteArray readProcFile(const QString &path);

struct Facts {
    QString cpuName;
    quint64 memoryTotal = 0;
    quint64 memoryAvailable = 0;
};
// Read once per report.
Facts readFacts();

// "可用 %1 GB / 共 %2 GB" with two decimals.
QString memoryText(const Facts &facts);
// "CPU：%1 ，内存：%2 GB".
QString hardwareText(const Facts &facts);

}  // namespace hardware
