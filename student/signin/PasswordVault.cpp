#include "PasswordVault.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include <qt5keychain/keychain.h>

namespace {

constexpr char kService[] = "zor_kx_student.signin";
constexpr int kWaitMs = 3000;

// Runs a job to its end (or the bound) and returns its error.
QKeychain::Error runJob(QKeychain::Job &job)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done ? job.error() : QKeychain::OtherError;
}

class SecretServiceVault : public PasswordVault {
public:
    bool available() override
    {
        if (m_checked)
            return m_available;
        m_checked = true;
        QKeychain::ReadPasswordJob probe(QString::fromLatin1(kService));
        probe.setKey(QStringLiteral("availability-probe"));
        const QKeychain::Error e = runJob(probe);
        m_available = (e == QKeychain::NoError || e == QKeychain::EntryNotFound);
        if (!m_available)
            qInfo() << "[PasswordVault] no Secret Service; passwords are not remembered:" << probe.errorString();
        return m_available;
    }

    bool store(const QString &account, const QString &password) override
    {
        if (!available())
            return false;
        QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
        job.setKey(account);
        job.setTextData(password);
        return runJob(job) == QKeychain::NoError;
    }

    QString read(const QString &account) override
    {
        if (!available())
            return QString();
        QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
        job.setKey(account);
        return runJob(job) == QKeychain::NoError ? job.textData() : QString();
    }

    void remove(const QString &account) override
    {
        if (!available())
            return;
        QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
        job.setKey(account);
        runJob(job);
    }

private:
    bool m_checked = false;
    bool m_available = false;
};

}  // namespace

std::unique_ptr<PasswordVault> PasswordVault::secretService() { return std::make_unique<SecretServiceVault>(); }
