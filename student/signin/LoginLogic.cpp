#include "LoginLogic.h"

#include <QByteArray>
#include <QSysInfo>

namespace LoginLogic {

QString areaCode(int choice)
{
    static const char *const codes[] = {"+86", "+852", "+853", "+886"};
    return (choice >= 0 && choice < 4) ? QString::fromLatin1(codes[choice]) : QString();
}

int phoneMaxLength(int choice) { return (choice == 1 || choice == 2) ? 10 : 13; }

QString formatPhoneNumber(const QString &input, int choice)
{
    QString text = input;
    if (text.size() <= 3)
        return text;
    while (!text.isEmpty() && !text.back().isDigit())
        text.chop(1);
    auto blankAt = [&text](int pos) {
        if (pos < text.size() && text.at(pos) != QLatin1Char(' '))
            text.insert(pos, QLatin1Char(' '));
    };
    if (choice == 0) {
        blankAt(3);
        if (text.size() >= 9)
            blankAt(8);
    } else if (choice == 1 || choice == 2) {
        blankAt(3);
        if (text.size() >= 8)
            blankAt(7);
    } else if (choice == 3) {
        blankAt(3);
        if (text.size() >= 8)
            blankAt(7);
        if (text.size() >= 12)
            blankAt(11);
    }
    return text;
}

QString accountForLogin(const QString &account)
{
    if (account.size() == 7)
        return QStringLiteral("zor") + account;
    if (account.size() == 11)
        return account;
    return QString();
}

bool isSafeAccountFolderName(const QString &account)
{
    if (account.size() != 7 && account.size() != 11)
        return false;
    for (const QChar c : account) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!ok)
            return false;
    }
    return true;
}

namespace {
bool isHex(const QByteArray &b)
{
    if (b.isEmpty() || b.size() % 2 != 0)
        return false;
    for (const char c : b)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}
}  // namespace

QString decodeLegacyPassword(const QString &stored)
{
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !isHex(*decoded))
        return QString();
    const QByteArray inner = QByteArray::fromHex(*decoded);
    if (!isHex(inner))
        return QString();
    return QString::fromLatin1(QByteArray::fromHex(inner));
}

QString encodeLegacyPassword(const QString &password)
{
    return QString::fromLatin1(password.toLatin1().toHex().toHex().toBase64());
}

QString windowsVersionName()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    switch (QSysInfo::WindowsVersion) {
    case QSysInfo::WV_None: return QStringLiteral("WV_None");
    case QSysInfo::WV_32s: return QStringLiteral("WV_32s");
    case QSysInfo::WV_95: return QStringLiteral("WV_95");
    case QSysInfo::WV_98: return QStringLiteral("WV_98");
    case QSysInfo::WV_Me: return QStringLiteral("WV_Me");
    case QSysInfo::WV_DOS_based: return QStringLiteral("WV_DOS_based");
    case QSysInfo::WV_NT: return QStringLiteral("WV_NT");
    case QSysInfo::WV_2000: return QStringLiteral("WV_2000");
    case QSysInfo::WV_XP: return QStringLiteral("WV_XP");
    case QSysInfo::WV_2003: return QStringLiteral("WV_2003");
    case QSysInfo::WV_VISTA: return QStringLiteral("WV_VISTA");
    case QSysInfo::WV_WINDOWS7: return QStringLiteral("WV_WINDOWS7");
    case QSysInfo::WV_WINDOWS8: return QStringLiteral("WV_WINDOWS8");
    case QSysInfo::WV_WINDOWS8_1: return QStringLiteral("WV_WINDOWS8_1");
    case QSysInfo::WV_WINDOWS10: return QStringLiteral("WV_WINDOWS10");
    case QSysInfo::WV_NT_based: return QStringLiteral("WV_NT_based");
    default: return QStringLiteral("WV_NONEKNOW_WIN");
    }
    QT_WARNING_POP
}

}  // namespace LoginLogic
