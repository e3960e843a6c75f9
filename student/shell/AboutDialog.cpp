#include "AboutDialog.h"

#include "Utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char kAppName[] = "澄溪1对1学生版";

QWidget *centredRow(QWidget *parent, const char *name, const char *layoutName, int height, QLabel *label)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setFixedHeight(height);
    auto *layout = new QHBoxLayout(row);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label->setParent(row);
    layout->addWidget(label);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

}  // namespace

AboutDialog::AboutDialog(QWidget *parent) : CustomDialogBase(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);

    QWidget *form = centralWidget();
    auto *content = new QWidget(form);
    content->setObjectName(QStringLiteral("AboutDialog"));
    content->resize(499, 385);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(content);

    auto *column = new QVBoxLayout(content);
    column->setObjectName(QStringLiteral("verticalLayout_4"));
    column->setSpacing(2);
    const QMargins defaults = column->contentsMargins();
    column->setContentsMargins(9, 28, defaults.right(), 32);

    auto *head = new QWidget(content);
    head->setObjectName(QStringLiteral("widget"));
    head->setFixedHeight(130);
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    headLayout->setSpacing(15);
    headLayout->setContentsMargins(0, 0, 0, 0);

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("iconLabel"));
    m_icon->setFixedSize(80, 80);
    headLayout->addWidget(centredRow(head, "widget_4", "horizontalLayout_3", 80, m_icon));

    m_appName = new QLabel;
    m_appName->setObjectName(QStringLiteral("appNameLabel"));
    m_appName->setFixedHeight(50);
    m_appName->setAlignment(Qt::AlignCenter);
    m_appName->setStyleSheet(QStringLiteral("color: #333333;\nfont: 22px \"Microsoft YaHei\";"));
    m_appName->setText(QString::fromUtf8(kAppName));
    headLayout->addWidget(centredRow(head, "widget_3", "horizontalLayout", 50, m_appName));
    column->addWidget(head);

    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_version = new QLabel(content);
    m_version->setObjectName(QStringLiteral("label_2"));
    m_version->setFixedHeight(27);
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setStyleSheet(QStringLiteral("color: #666666;\nfont: 12px \"Microsoft YaHei\";"));
    column->addWidget(m_version);
    column->addItem(new QSpacerItem(20, 74, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_spacer = new QLabel(content);
    m_spacer->setObjectName(QStringLiteral("label"));
    m_spacer->setFixedHeight(10);
    m_spacer->setTextFormat(Qt::RichText);
    column->addWidget(m_spacer);

    initUi();
    m_appName->setText(QString::fromUtf8(kAppName));
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::initUi()
{
    const QPixmap logo(QStringLiteral("res/student.png"));
    if (!logo.isNull())
        m_icon->setPixmap(logo.scaled(m_icon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QString version = Utils::getConfigValue(QStringLiteral("version"), QStringLiteral("ver")).toString();
    m_version->setText(QStringLiteral("版本号 %1").arg(version));
    m_appName->setText(QString::fromUtf8(kAppName));
}

QString AboutDialog::versionText() const { return m_version->text(); }

bool AboutDialog::eventFilter(QObject *watched, QEvent *event) { return QObject::eventFilter(watched, event); }
