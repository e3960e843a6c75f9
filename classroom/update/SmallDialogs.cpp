#include "SmallDialogs.h"

#include "Context.h"
#include "DataCenter.h"
#include "NetworkHelper.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using zor::network::NetworkHelper;

namespace {
int g_retry = 0;
}

ConfirmDialog::ConfirmDialog(const QString &text, QWidget *parent) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    auto *yes = new QPushButton(tr("OK"), this);
    auto *no = new QPushButton(tr("Cancel"), this);
    yes->setObjectName(QStringLiteral("confirmButton"));
    no->setObjectName(QStringLiteral("cancelButton"));
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(no);
    layout->addLayout(row);
    connect(yes, &QPushButton::clicked, this, &ConfirmDialog::onConfirmed);
    connect(no, &QPushButton::clicked, this, &ConfirmDialog::onCancle);
}

void ConfirmDialog::onCancle() { reject(); }
void ConfirmDialog::onConfirmed() { accept(); }

DownloadDialog::DownloadDialog(QWidget *parent) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Downloading..."), this));
    auto *row = new QHBoxLayout;
    auto *retry = new QPushButton(tr("Retry"), this);
    auto *close = new QPushButton(tr("Close"), this);
    retry->setObjectName(QStringLiteral("retryButton"));
    close->setObjectName(QStringLiteral("closeButton"));
    row->addStretch();
    row->addWidget(retry);
    row->addWidget(close);
    layout->addLayout(row);
    connect(retry, &QPushButton::clicked, this, &DownloadDialog::onRetry);
    connect(close, &QPushButton::clicked, this, &DownloadDialog::onClose);
}

void DownloadDialog::onMoved(int xOffset, int yOffset)
{
    emit moved(xOffset, yOffset);
    if (m_follow)
        move(pos() + QPoint(xOffset, yOffset));
}

void DownloadDialog::onClose()
{
    hide();
    emit cancelDownload();
}

void DownloadDialog::onRetry() { emit retryDownload(); }

GenerateInterateId::GenerateInterateId(QObject *parent) : QObject(parent) {}

void GenerateInterateId::onGetInterateId(bool stat, const QJsonValue &jsonValue, const QString &errMsg)
{
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
    const QString id = stat ? jsonValue.toObject().value(QLatin1String("data")).toObject().value(QLatin1String("interactionId")).toString()
                            : QString();
    emit interateId(id, errMsg);
    deleteLater();   // one object per request
}

GenerateRecord::GenerateRecord(QObject *parent) : QObject(parent) {}

int GenerateRecord::retryCount() { return g_retry; }
void GenerateRecord::resetRetryCountForTest() { g_retry = 0; }

void GenerateRecord::request()
{
    DataCenter *center = DataCenter::instance();
    const QJsonObject body{{"bizId", center->m_bizId}, {"planId", center->m_liveInfo.text1.toInt()}};
    const QString url = Context::instance()->data().generatePlaybackUrl;
    auto *helper = new NetworkHelper(this, QString());
    connect(helper, &NetworkHelper::httpFinished, this, &GenerateRecord::onGenerateRecord);
    if (!NetworkHelper::isSecureServiceUrl(url)) {
        // Answered as a failed request, without sending anything.
        qWarning() << "[GenerateRecord] not sent: the playback address is not https on a service host";
        QMetaObject::invokeMethod(helper, [helper] {
            emit helper->httpFinished(false, QJsonValue(), QStringLiteral("playback address not allowed"));
        }, Qt::QueuedConnection);
        return;
    }
    helper->post(url, QJsonDocument(body).toJson(QJsonDocument::Indented), true, 5000);
}

void GenerateRecord::onGenerateRecord(bool stat, const QJsonValue &jsonValue, const QString &errMsg)
{
    Q_UNUSED(jsonValue)
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
    if (stat) {
        emit generateRecordResult(true);
        return;
    }
    if (g_retry <= 1) {
        qWarning() << "Generate record result:" << false << errMsg << "Retry time:" << g_retry;
        request();
        ++g_retry;
        return;
    }
    qWarning() << "Generate record result force clear net:" << false << errMsg << "Retry time:" << g_retry;
    emit generateRecordResult(false);
}
