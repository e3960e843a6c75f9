#pragma once
// Remembered sign-in passwords. They live only in the desktop's Secret
// Service, never in a settings file; without a Secret Service nothing is
// remembered.

#include <QString>
#include <memory>

class PasswordVault {
public:
    virtual ~PasswordVault() = default;
    virtual bool available() = 0;
    virtual bool store(const QString &account, const QString &password) = 0;
    // Empty when nothing is stored (or the vault is unavailable).
    virtual QString read(const QString &account) = 0;
    virtual void remove(const QString &account) = 0;

    // The Secret Service through QtKeychain (each call waits, bounded).
    static std::unique_ptr<PasswordVault> secretService();
};
