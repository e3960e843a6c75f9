#include "UpdateDialog.h"

#include "CrashVault.h"
#include "FileDownLoader.h"
#include "PackageCheck.h"
#include "SafeUnpack.h"
#include "UpdatePaths.h"
#include "UpdateThread.h"
#include "UpdateUi.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

QString packageName(const QString &version) { return QLatin1String(UpdatePaths::kPackagePrefix) + version; }

}  // namespace

UpdateDialog::UpdateDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(515, 265);
    setMinimumSize(515, 265);
    setMaximumSize(515, 275);
    setWindowTitle(UpdatePaths::productEnglishName());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 10, 20, 16);
    auto *top = new QHBoxLayout;
    m_currentVersion = new QLabel(tr("Current Version"), this);
    m_currentVersion->setObjectName(QStringLiteral("currentVersion"));
    m_newVersionLabel = new QLabel(tr("latest version"), this);
    m_newVersionLabel->setObjectName(QStringLiteral("newVersion"));
    for (QLabel *l : {m_currentVersion, m_newVersionLabel})
        l->setStyleSheet(QStringLiteral("color:white;"));
    m_closeBtn = new QToolButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setToolTip(tr("Close"));
    m_closeBtn->setText(QStringLiteral("✕"));
    m_closeBtn->setStyleSheet(QStringLiteral("color:white;background:transparent;border:none;"));
    top->addWidget(m_currentVersion);
    top->addSpacing(20);
    top->addWidget(m_newVersionLabel);
    top->addStretch();
    top->addWidget(m_closeBtn);
    outer->addLayout(top);

    m_contents = new QTextBrowser(this);
    m_contents->setObjectName(QStringLiteral("textBrowser_contents"));
    m_contents->setStyleSheet(QStringLiteral("color:white;background:transparent;border:none;"));
    outer->addWidget(m_contents, 1);

    m_updateLabel = new QLabel(QStringLiteral("Updating 0.00%"), this);
    m_updateLabel->setObjectName(QStringLiteral("updateLabel"));
    m_updateLabel->setStyleSheet(QStringLiteral("color:white;"));
    outer->addWidget(m_updateLabel);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar{border:1px solid #00002a;background:rgb(27, 31, 36);}"
                                             "QProgressBar::chunk{background:rgb(255, 255, 0);}"));
    outer->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    m_byHand = new QPushButton(tr("Manual download"), this);
    m_byHand->setObjectName(QStringLiteral("downloadByHand"));
    m_byHand->setMinimumHeight(25);
    m_byHand->setStyleSheet(QStringLiteral("QPushButton{color:white;background:rgba(2, 180, 254, 255);border:none;padding:2px 12px;}"
                                           "QPushButton:hover{background:rgba(14, 141, 194, 255);}"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setMinimumHeight(25);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{color:white;background:rgba(230, 76, 101, 255);border-radius:4px;padding:2px 12px;}"
                                           "QPushButton:hover{background:rgba(230, 76, 101, 240);}"));
    buttons->addStretch();
    buttons->addWidget(m_byHand);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_closeBtn, &QToolButton::clicked, this, &UpdateDialog::onClose);
    connect(m_byHand, &QPushButton::clicked, this, &UpdateDialog::onDownloadByHand);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateDialog::onCancel);
}

UpdateDialog::~UpdateDialog()
{
    // The worker only writes inside the target folder; it is left to end on
    // its own rather than cut off mid-file, and deletes itself then.
    if (m_worker) {
        m_worker->disconnect(this);
        if (m_worker->isRunning())
            connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
        else
            delete m_worker;
    }
}

QString UpdateDialog::buildFastBaseUrl() const
{
    const QString piece = QStringLiteral("/%1%2").arg(QLatin1String(UpdatePaths::kPackagePrefix), m_newVersion);
    const int slash = m_stampedUrl.lastIndexOf(QLatin1Char('/'));
    return (slash >= 0 ? m_stampedUrl.left(slash) : m_stampedUrl) + piece;
}

void UpdateDialog::setVersionInfo(const QString &version, const QString &note, const QString &downloadUrl,
                                  const QString &stampedUrl)
{
    m_newVersion = version;
    m_note = note;
    m_downloadUrl = downloadUrl;
    m_stampedUrl = stampedUrl;
    m_fastBase = buildFastBaseUrl();
    m_currentVersion->setText(tr("Current Version ") + QLatin1String(UpdatePaths::kOwnVersion));
    m_newVersionLabel->setText(tr("Newest Version ") + version);
    m_contents->append(note);
}

QString UpdateDialog::targetFolderName() const
{
    QString dir = UpdatePaths::appDir();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return dir.section(QLatin1Char('/'), -1) == QLatin1String("teacher") ? QStringLiteral("newteacher")
                                                                          : QStringLiteral("teacher");
}

QString UpdateDialog::listUrl() const
{
    return QStringLiteral("%1/%2%3").arg(m_fastBase, QLatin1String(UpdatePaths::kPackagePrefix), m_newVersion)
        + QStringLiteral(".dat");
}

QString UpdateDialog::listPath() const
{
    return UpdatePaths::privateFolder() + QLatin1Char('/') + packageName(m_newVersion) + QStringLiteral(".dat");
}

bool UpdateDialog::haveDownloadFolder()
{
    if (!UpdatePaths::privateFolder().isEmpty())
        return true;
    // Without it every path would be built at the file system's root.
    qWarning() << "[UpdateDialog] the download folder cannot be made; no update";
    failFull(tr("Error"), tr("The update folder cannot be created.\n"));
    return false;
}

void UpdateDialog::startDownLoad()
{
    if (!haveDownloadFolder())
        return;
    const QString folder = UpdatePaths::privateFolder();
    m_localPackage = folder + QLatin1Char('/') + packageName(m_newVersion) + QStringLiteral(".pkg");
    m_localManifest = m_localPackage + QStringLiteral(".sig");
    QFile::remove(m_localPackage);
    QFile::remove(m_localManifest);
    m_packageStage = 0;
    auto *loader = new FileDownLoader(this);
    connect(loader, &FileDownLoader::result, this, &UpdateDialog::onResult);
    connect(loader, &FileDownLoader::downloadProgress, this, &UpdateDialog::updateDataReadProgress);
    loader->setLocalPath(m_localPackage);
    loader->setUrl(m_stampedUrl);
    loader->start();
}

void UpdateDialog::onResult(bool success, const QString &err)
{
    if (auto *loader = qobject_cast<FileDownLoader *>(sender())) {
        loader->stop();
        loader->deleteLater();
    }
    if (success && m_packageStage == 0) {
        // The package's manifest lies beside it (its address + ".sig").
        m_packageStage = 1;
        auto *loader = new FileDownLoader(this);
        connect(loader, &FileDownLoader::result, this, &UpdateDialog::onResult);
        loader->setLocalPath(m_localManifest);
        loader->setUrl(QUrl(m_downloadUrl).toString(QUrl::RemoveQuery) + QStringLiteral(".sig"));
        loader->start();
        return;
    }
    if (success) {
        QTimer::singleShot(500, this, &UpdateDialog::setupFile);
        return;
    }
    CrashVault_SDK::checkExceptionInfos(QStringLiteral("Update_Module"), QStringLiteral("download files falied!"));
    QFile::remove(m_localPackage);
    QFile::remove(m_localManifest);
    if (UpdateUi::instance().messageBox(tr("Error"), err, 6, tr("Retry"), tr("Cancel")) == 2) {
        QTimer::singleShot(500, this, &UpdateDialog::startDownLoad);
        return;
    }
    m_result = 1;
    accept();
}

void UpdateDialog::failFull(const QString &title, const QString &text)
{
    UpdateUi::instance().messageBox(title, text, 2, tr("OK"), QString());
    qWarning() << "fail to setup install package.";
    m_result = 1;
    accept();
}

void UpdateDialog::setupFile()
{
    // Verified as the student updater does, then unpacked as a new version
    // folder of the installation; nothing downloaded is ever run unchecked.
    QString why;
    PackageCheck::Expected expected;
    expected.version = m_newVersion;
    expected.md5Hex = UpdateThread::fileMd5(m_localPackage);
    expected.publicKey = PackageCheck::readPublicKey(UpdatePaths::appDir() + QStringLiteral("/update_pubkey.txt"));
    if (!PackageCheck::verify(m_localPackage, readAll(m_localManifest), expected, &why)) {
        qWarning().noquote() << "[UpdateDialog] package refused:" << why;
        failFull(tr("Error"), tr("Exec program failed\n"));
        return;
    }
    const QString root = UpdatePaths::installRoot();
    // Refused unless the version folder holds the program as an executable file.
    if (!SafeUnpack::install(m_localPackage, root, m_newVersion, UpdatePaths::appName(), &why)) {
        qWarning().noquote() << "[UpdateDialog] package not installed:" << why;
        failFull(tr("Error"), tr("Exec program failed\n"));
        return;
    }
    const QString program = root + QLatin1Char('/') + m_newVersion + QLatin1Char('/') + UpdatePaths::appName();
    qInfo() << "setup install package success.";
    const QString content = m_newVersion + QLatin1Char('/') + UpdatePaths::appName();
    writeSetting(UpdatePaths::appDir() + QStringLiteral("/startsetting.ini"), content);
    writeSetting(root + QLatin1Char('/') + m_newVersion + QStringLiteral("/startsetting.ini"), content);
    m_result = 1;
    accept();
    UpdateUi::instance().restartInto(program);
}

void UpdateDialog::startFastDownLoad()
{
    if (!haveDownloadFolder())
        return;
    const QString list = listPath();
    QFile::remove(list);
    QFile::remove(list + QStringLiteral(".sig"));
    auto *loader = new FilesDownLoader(this);
    loader->setFiles({list, list + QStringLiteral(".sig")});
    loader->setUrls({listUrl(), listUrl() + QStringLiteral(".sig")});
    connect(loader, &FilesDownLoader::result, this, &UpdateDialog::onFastResult);
    loader->start();
}

void UpdateDialog::onFastResult(bool success)
{
    if (auto *loader = qobject_cast<FilesDownLoader *>(sender())) {
        loader->stop();
        loader->deleteLater();
    }
    if (success)
        QTimer::singleShot(500, this, &UpdateDialog::setupFileFast);
    else
        startDownLoad();
}

void UpdateDialog::setupFileFast()
{
    QString current = UpdatePaths::appDir();
    current.replace(QLatin1Char('\\'), QLatin1Char('/'));
    current = current.section(QLatin1Char('/'), -1);
    m_worker = new UpdateThread;
    m_worker->setParameters(listPath(), current, targetFolderName(), QStringLiteral("zor_live_tmp"), m_fastBase,
                            m_newVersion, QLatin1String(UpdatePaths::kOwnVersion), m_stampedUrl);
    m_worker->setInstallRoot(UpdatePaths::installRoot());
    m_worker->setSignature(readAll(listPath() + QStringLiteral(".sig")),
                           PackageCheck::readPublicKey(UpdatePaths::appDir() + QStringLiteral("/update_pubkey.txt")));
    connect(m_worker, &UpdateThread::updateInfo, this, &UpdateDialog::updateDataReadProgress);
    connect(m_worker, &UpdateThread::updateRes, this, &UpdateDialog::onFastUpdateRes);
    m_worker->start(QThread::InheritPriority);
}

void UpdateDialog::onFastUpdateRes(bool stat, int err)
{
    const QString root = UpdatePaths::installRoot();
    const QString program = root + QLatin1Char('/') + targetFolderName() + QLatin1Char('/') + UpdatePaths::appName();
    // Every file of the new build was checked against the signed list; the
    // list carries no file modes, so the program is made executable here.
    if (stat && QFileInfo(program).isFile() && !QFileInfo(program).isSymLink())
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                           | QFileDevice::ExeOther | QFileDevice::ReadOwner);
    // An empty file could never start: the pass failed.
    if (stat && QFileInfo(program).isExecutable() && QFileInfo(program).size() > 0) {
        updateStartSetting(UpdatePaths::appDir());
        if (QFileInfo(root).isDir())
            updateStartSetting(root + QLatin1Char('/') + targetFolderName());
        qInfo().noquote() << QStringLiteral("new update success. start new program: (%1)").arg(program);
        m_result = 1;
        accept();
        UpdateUi::instance().restartInto(program);
        return;
    }
    qWarning().noquote() << QStringLiteral("new update failed, start traditional update :%1").arg(err);
    startDownLoad();
}

void UpdateDialog::updateStartSetting(const QString &dirPath)
{
    QString dir = dirPath;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    writeSetting(dir + QStringLiteral("/startsetting.ini"), targetFolderName() + QLatin1Char('/') + UpdatePaths::appName());
}

void UpdateDialog::writeSetting(const QString &filePath, const QString &setting)
{
    QFile f(filePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(setting.toLocal8Bit());
}

void UpdateDialog::updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    m_progress->setMaximum(int(totalBytes));
    m_progress->setValue(int(bytesRead));
    const float percent = totalBytes > 0 ? float(bytesRead) * 100.0f / float(totalBytes) : 0.0f;
    m_updateLabel->setText(QStringLiteral("Updating ") + QString::number(double(percent), 'f', 2) + QStringLiteral("%"));
    m_progress->repaint();
}

void UpdateDialog::onCancel()
{
    m_result = 1;
    accept();
}

void UpdateDialog::onClose()
{
    m_result = 1;
    reject();
}

void UpdateDialog::onDownloadByHand()
{
    if (QUrl(m_stampedUrl).scheme() == QLatin1String("https"))
        UpdateUi::instance().openUrl(m_stampedUrl);
    else
        qWarning() << "[UpdateDialog] manual download not opened: not an https address";
    m_result = 1;
    accept();
}

void UpdateDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap bg(QStringLiteral(":/res/update_box_bg.png"));
    if (!bg.isNull())
        painter.drawPixmap(rect(), bg);
    else
        painter.fillRect(rect(), QColor(36, 41, 48));
}

void UpdateDialog::mousePressEvent(QMouseEvent *event) { m_press = event->globalPos(); }

void UpdateDialog::mouseMoveEvent(QMouseEvent *event)
{
    move(pos() + event->globalPos() - m_press);
    m_press = event->globalPos();
}
