#include "IniSettings.h"

#include <QSettings>

namespace zor::settings {

namespace {

// The names among `names` that match `wanted` in any letter case, the exact
// spelling first.
QStringList spellingsOf(const QStringList &names, const QString &wanted)
{
    QStringList found;
    for (const QString &n : names) {
        if (n == wanted)
            found.prepend(n);
        else if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            found.append(n);
    }
    return found;
}

// The full key group/key is stored under. A file may hold a group in two
// spellings; the one that holds the key wins.
QString storedKey(QSettings &s, const QString &group, const QString &key)
{
    const QStringList groups = spellingsOf(s.childGroups(), group);
    for (const QString &g : groups) {
        s.beginGroup(g);
        const QStringList keys = spellingsOf(s.childKeys(), key);
        s.endGroup();
        if (!keys.isEmpty())
            return g + QLatin1Char('/') + keys.first();
    }
    return (groups.isEmpty() ? group : groups.first()) + QLatin1Char('/') + key;
}

}  // namespace

QVariant readIni(const QString &file, const QString &group, const QString &key, const QVariant &fallback)
{
    if (group.isEmpty() || key.isEmpty())
        return fallback;
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    return s.value(storedKey(s, group, key), fallback);
}

bool writeIni(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    if (group.isEmpty() || key.isEmpty())
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    s.setValue(storedKey(s, group, key), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

}  // namespace zor::settings
