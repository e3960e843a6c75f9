#include "QCiperAuthWindow.h"

#include "Context.h"
#include "NetworkHelper.h"
#include "SigninNetwork.h"
#include "ZorSubProcess.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

using zor::network::NetworkHelper;

const QString QCiperAuthWindow::kNormalStyle =
    QStringLiteral("border:1px solid rgba(205,205,205,1);border-radius:4px;padding:2px 4px");
const QString QCiperAuthWindow::kRefusedStyle =
    QStringLiteral("border:1px solid rgba(250,79,66,1);border-radius:4px;padding:2px 4px");

namespace {

const QString kEnterText = QStringLiteral("进入教室");

std::function<qint64()> &lockClock()
{
    static std::function<qint64()> c = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

bool isClassCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{4}$"));
    return re.match(code).hasMatch();
}

}  // namespace

void QCiperAuthWindow::setClock(std::function<qint64()> c)
{
    lockClock() = c ? std::move(c) : [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QCiperAuthWindow::QCiperAuthWindow(QWidget *parent) : QWidget(parent), m_lockTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("QCiperAuthWindow"));
    setFixedSize(400, 470);
    setStyleSheet(QStringLiteral("#QCiperAuthWindow{background:#FFFFFF;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 24);
    outer->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("密令进入教室"), this);
    title->setStyleSheet(QStringLiteral("color:#212831;font-size:20px;font-weight:bold;"));
    auto *hint = new QLabel(QStringLiteral("请输入老师给你的四位密令"), this);
    hint->setStyleSheet(QStringLiteral("color:#858C96;font-size:13px;"));
    outer->addWidget(title);
    outer->addWidget(hint);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]")), this);
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("codeBox%1").arg(i + 1));
        box->setMaxLength(1);
        box->setValidator(validator);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedSize(56, 56);
        box->setStyleSheet(kNormalStyle + QStringLiteral(";font-size:24px;"));
        connect(box, &QLineEdit::textChanged, this, &QCiperAuthWindow::onTextChanged);
        m_boxes[i] = box;
        row->addWidget(box);
    }
    outer->addLayout(row);

    m_message = new QLabel(this);
    m_message->setStyleSheet(QStringLiteral("color:#FA4F42;font-size:13px;"));
    outer->addWidget(m_message);

    m_enter = new QPushButton(kEnterText, this);
    m_enter->setFixedHeight(44);
    m_enter->setEnabled(false);
    m_enter->setCursor(Qt::PointingHandCursor);
    m_enter->setStyleSheet(QStringLiteral("QPushButton{background:#FF5E50;border-radius:22px;color:#FFFFFF;font-size:16px;}"
                                          "QPushButton:disabled{background:#FFB1AA;}"));
    outer->addWidget(m_enter);
    outer->addStretch();

    auto *bottom = new QHBoxLayout;
    auto *switchAccount = new QPushButton(QStringLiteral("账号登录"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton *b : {switchAccount, cancel}) {
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("background:transparent;border:none;color:#858C96;font-size:13px;"));
    }
    bottom->addWidget(switchAccount);
    bottom->addStretch();
    bottom->addWidget(cancel);
    outer->addLayout(bottom);

    m_lockTimer->setInterval(1000);
    connect(m_lockTimer, &QTimer::timeout, this, &QCiperAuthWindow::onUpdateChronoGraph);
    connect(m_enter, &QPushButton::clicked, this, &QCiperAuthWindow::onWindowCiperAuth);
    connect(switchAccount, &QPushButton::clicked, this, &QCiperAuthWindow::windowSwitchAccount);
    connect(cancel, &QPushButton::clicked, this, &QCiperAuthWindow::windowCancelAuth);
}

bool QCiperAuthWindow::locked() const { return m_lockTimer->isActive(); }

bool QCiperAuthWindow::allFilled() const
{
    for (QLineEdit *box : m_boxes)
        if (box->text().isEmpty())
            return false;
    return true;
}

void QCiperAuthWindow::showForEntry()
{
    for (QLineEdit *box : m_boxes)
        box->clear();
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    show();
}

void QCiperAuthWindow::onTextChanged(const QString &text)
{
    if (!text.isEmpty() && !m_boxes[3]->hasFocus())
        focusNextChild();
    const bool full = allFilled();
    if (full && m_lockTimer->isActive())
        return;
    m_enter->setEnabled(full);
}

void QCiperAuthWindow::onWindowCiperAuth()
{
    if (m_lockTimer->isActive() || !allFilled())
        return;
    QString code;
    for (QLineEdit *box : m_boxes)
        code += box->text();
    if (!isClassCode(code))
        return;
    const QString url = Context::instance()->data()->classCodeUrl;
    if (url.isEmpty())
        return;
    SigninNetwork::ensureServiceHosts();
    if (!NetworkHelper::isSecureServiceUrl(url)) {
        qWarning() << "[QCiperAuthWindow][onWindowCiperAuth] not sent: the class-code address is not an https service address";
        return;
    }
    auto *helper = new NetworkHelper(this, QStringLiteral("by_code_jw"));
    helper->setBodyIsSecret(true);
    connect(helper, &NetworkHelper::httpFinished, this, &QCiperAuthWindow::onCiperAuthResponse);
    const QJsonObject body{{"code", code}, {"role", "student"}};
    helper->post(url, QJsonDocument(body).toJson(QJsonDocument::Compact), false, 5000);
}

void QCiperAuthWindow::startLock(int seconds)
{
    m_lockSeconds = seconds;
    m_lockStartMs = lockClock()();
    m_lockTimer->start();
}

void QCiperAuthWindow::onCiperAuthResponse(bool result, const QJsonValue &value, const QString &err)
{
    qInfo() << Q_FUNC_INFO << result << err;
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();

    if (!result) {
        m_message->setText(QStringLiteral("抱歉密令无效"));
        for (QLineEdit *box : m_boxes)
            box->setStyleSheet(kRefusedStyle + QStringLiteral(";font-size:24px;"));
        QTimer::singleShot(2000, this, &QCiperAuthWindow::resetCodeBoxes);
        return;
    }
    const QJsonValue dataValue = value.toObject().value(QLatin1String("data"));
    if (!dataValue.isObject())
        return;
    const QJsonObject data = dataValue.toObject();
    const int lockTime = data.value(QLatin1String("lock_time")).toVariant().toInt();
    if (data.contains(QLatin1String("lock_time")) && lockTime > 0) {
        for (QLineEdit *box : m_boxes)
            box->setStyleSheet(kRefusedStyle + QStringLiteral(";font-size:24px;"));
        m_enter->setEnabled(false);
        QTimer::singleShot(2000, this, &QCiperAuthWindow::resetCodeBoxes);
        startLock(lockTime);
        return;
    }
    const QString token = data.value(QLatin1String("access_token")).toString();
    if (token.isEmpty())
        return;

    NetworkHelper::setCookies(token.toUtf8());
    SigninNetwork::useAccessToken(token);
    const QJsonObject lesson = ZorSubProcess::classCodeLesson(data);

    if (!m_starter) {
        m_starter = new ZorSubProcess(this);
        connect(m_starter, &ZorSubProcess::setApplicationVisible, this, &QCiperAuthWindow::activeCiperWindow);
    }
    m_starter->startClassroom(lesson);
}

void QCiperAuthWindow::resetCodeBoxes()
{
    m_message->clear();
    for (int i = 3; i >= 0; --i)
        m_boxes[i]->clear();
    for (QLineEdit *box : m_boxes)
        box->setStyleSheet(kNormalStyle + QStringLiteral(";font-size:24px;"));
    m_boxes[0]->setFocus();
}

void QCiperAuthWindow::onCiperLockedResponse(bool result, const QJsonValue &value, const QString &err)
{
    Q_UNUSED(result)
    qInfo() << Q_FUNC_INFO << err;
    if (auto *helper = qobject_cast<NetworkHelper *>(sender()))
        helper->deleteLater();
    const QJsonObject data = value.toObject().value(QLatin1String("data")).toObject();
    const int lockTime = data.value(QLatin1String("lock_time")).toVariant().toInt();
    if (lockTime > 0)
        startLock(lockTime);
}

void QCiperAuthWindow::onUpdateChronoGraph()
{
    const qint64 elapsed = (lockClock()() - m_lockStartMs) / 1000;
    const qint64 remaining = m_lockSeconds - elapsed;
    if (remaining > 0) {
        m_enter->setText(QTime(0, 0, 0).addSecs(int(remaining)).toString(QStringLiteral("hh:mm:ss")));
        return;
    }
    m_lockTimer->stop();
    for (int i = 3; i >= 0; --i)
        m_boxes[i]->clear();
    for (QLineEdit *box : m_boxes)
        box->setStyleSheet(kNormalStyle + QStringLiteral(";font-size:24px;"));
    m_enter->setText(kEnterText);
    m_enter->setEnabled(false);
}

void QCiperAuthWindow::onActiveWindow(bool visible)
{
    setVisible(visible);
    if (visible)
        raise();
}

void QCiperAuthWindow::onLoginError(int errCode, const QString &error)
{
    qInfo() << Q_FUNC_INFO << errCode << error;
}

void QCiperAuthWindow::onRequestResult(int ret, ushort mark, const QJsonObject &data)
{
    Q_UNUSED(data)
    qInfo() << Q_FUNC_INFO << ret << mark;
}

void QCiperAuthWindow::onUpdateQuoToken(const QByteArray &token)
{
    qInfo() << Q_FUNC_INFO << "a refreshed account token arrived";
    Context::instance()->data()->accessToken = QString::fromUtf8(token);
    NetworkHelper::setCookies(token);
}
