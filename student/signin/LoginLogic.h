#pragma once
// The sign-in form's rules, apart from its widgets.

#include <QString>

namespace LoginLogic {

// Area codes behind the four choices of the phone page and the phone box's
// length for each (digits plus the grouping blanks).
QString areaCode(int choice);
int phoneMaxLength(int choice);
// Groups of digits: choice 0 3-4-4, choices 1 and 2 3-3-2, choice 3
// 3-3-3-2; a trailing run of non-digits goes first.
QString formatPhoneNumber(const QString &text, int choice);
// What a password sign-in sends for the typed account: 7 characters get the
// "zor" prefix, 11 go as they are; empty for any other length.
QString accountForLogin(const QString &account);
// Whether an account may name a folder: 7 or 11 ASCII letters or digits.
bool isSafeAccountFolderName(const QString &account);
// The older stored form: Base64 of hexadecimal text of hexadecimal text of
// the password's Latin-1 bytes. Empty when the text is not of that form.
QString decodeLegacyPassword(const QString &stored);
QString encodeLegacyPassword(const QString &password);
// The name of Qt's Windows version value of this system ("WV_None" on Linux).
QString windowsVersionName();

}  // namespace LoginLogic
