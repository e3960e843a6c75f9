#include "SystemSetting.h"

#include "Context.h"
#include "Utils.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

SystemSetting::FolderChooser &chooser()
{
    static SystemSetting::FolderChooser c = [](QWidget *parent, const QString &caption, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, caption, start,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };
    return c;
}

bool readBool(const QVariant &v, bool fallback)
{
    if (!v.isValid() || v.toString().isEmpty())
        return fallback;
    return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toInt() != 0;
}

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(30);
    return b;
}

}  // namespace

QString SystemSetting::photoFolderName() { return QStringLiteral("/笔记拍照"); }

void SystemSetting::setFolderChooser(FolderChooser c) { chooser() = std::move(c); }

SystemSetting::SystemSetting(QWidget *parent) : CustomDialogBase(parent)
{
    setTitle(QStringLiteral("系统设置"), QStringLiteral("color:#212831;font-size:16px;"));
    resize(520, 340);
    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(30, 16, 30, 20);
    layout->setSpacing(12);

    layout->addWidget(new QLabel(QStringLiteral("笔记拍照保存位置"), centralWidget()));
    m_path = new QLineEdit(centralWidget());
    m_path->setReadOnly(true);
    QString path = Utils::getSettingValue(QStringLiteral("sys"), QStringLiteral("PixPath")).toString();
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + photoFolderName();
    m_path->setText(path);
    auto *browse = plainButton(QStringLiteral("浏览"), centralWidget());
    auto *desktop = plainButton(QStringLiteral("桌面"), centralWidget());
    auto *docs = plainButton(QStringLiteral("我的文档"), centralWidget());
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    layout->addLayout(pathRow);
    auto *quick = new QHBoxLayout;
    quick->addWidget(desktop);
    quick->addWidget(docs);
    quick->addStretch();
    layout->addLayout(quick);

    m_playRestore = new QCheckBox(QStringLiteral("回放时从上次观看的位置继续"), centralWidget());
    m_playRestore->setChecked(
        readBool(Utils::getSettingValue(QStringLiteral("enablePlayRestore"), QStringLiteral("isEnable")),
                 Context::instance()->data()->playRestore));
    m_autoDownload = new QCheckBox(QStringLiteral("自动下载更新"), centralWidget());
    m_autoDownload->setChecked(
        readBool(Utils::getSettingValue(QStringLiteral("update"), QStringLiteral("AutoDownload")), false));
    layout->addWidget(m_playRestore);
    layout->addWidget(m_autoDownload);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    auto *ok = plainButton(QStringLiteral("确定"), centralWidget());
    auto *cancel = plainButton(QStringLiteral("取消"), centralWidget());
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &SystemSetting::onBrower);
    connect(desktop, &QPushButton::clicked, this, &SystemSetting::onLocationDesktop);
    connect(docs, &QPushButton::clicked, this, &SystemSetting::onLocationDoc);
    connect(m_autoDownload, &QCheckBox::clicked, this, &SystemSetting::onSetAutoUpdate);
    connect(ok, &QPushButton::clicked, this, &SystemSetting::onOk);
    connect(cancel, &QPushButton::clicked, this, &SystemSetting::onCancel);
}

void SystemSetting::onBrower()
{
    const QString folder = chooser()(this, QStringLiteral("选择目录"), m_path->text());
    if (!folder.isEmpty())
        m_path->setText(folder + photoFolderName());
}

void SystemSetting::onLocationDesktop()
{
    m_path->setText(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + photoFolderName());
}

void SystemSetting::onLocationDoc()
{
    m_path->setText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + photoFolderName());
}

void SystemSetting::onSetAutoUpdate(bool enable)
{
    m_autoDownload->setChecked(enable);
    QString home;
    if (!Utils::getHomeDir(home)) {
        qWarning() << "LoginDialog::saveConfiguration" << "getHomeDir failed.";
        return;
    }
    Utils::setAutoDownloadSetting(enable);
}

void SystemSetting::onOk()
{
    QString home;
    if (!Utils::getHomeDir(home)) {
        qWarning() << "LoginDialog::saveConfiguration" << "getHomeDir failed.";
        return;
    }
    const bool restore = m_playRestore->isChecked();
    Utils::setSettingValue(QStringLiteral("enablePlayRestore"), QStringLiteral("isEnable"),
                           restore ? QStringLiteral("true") : QStringLiteral("false"));
    Utils::setSettingValue(QStringLiteral("sys"), QStringLiteral("PixPath"), m_path->text());
    Context::instance()->data()->playRestore = restore;
    accept();
}

void SystemSetting::onCancel() { reject(); }

// The dialog has no lock, display or cache options on this system.
void SystemSetting::onLock() {}
void SystemSetting::onLockReturnPressed() {}
void SystemSetting::onSetHighDPI(bool) {}
void SystemSetting::onSetOpenGL(bool) {}
void SystemSetting::onSetCaptureMethod(bool) {}
void SystemSetting::onSetCache(bool) {}
void SystemSetting::delayRestart() {}
