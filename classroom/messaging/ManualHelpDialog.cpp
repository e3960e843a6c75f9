#include "ManualHelpDialog.h"

#include "DataCenter.h"
#include "NetworkHelper.h"
#include "PixmapButton.h"
#include "SingleApp.h"
#include "Utils.h"

#include <QCheckBox>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

using zor::network::NetworkHelper;

namespace {

const char kCounterStyle[] = "QLabel{color:%1;font-size:12px;line-height:17px;background-color:transparent;}";

QString counterStyle(const char *colour)
{
    return QString::fromLatin1(kCounterStyle).arg(QLatin1String(colour));
}

struct ProblemType {
    const char *key;
    const char *object;
    const char *text;
    int row;
    int column;
};

const ProblemType kProblems[] = {
    {"1,", "voiceCheckBox", "声音问题", 1, 0},      {"2,", "videoCheckBox", "视频问题", 1, 1},
    {"3,", "writeCheckBox", "书写问题", 1, 2},      {"4,", "courseWareCheckBox", "课件问题", 2, 0},
    {"5,", "netCheckBox", "网络问题", 2, 1},        {"6,", "chatCheckBox", "聊天区问题", 2, 2},
    {"7,", "otherCheckBox", "其他问题", 3, 0},
};

}  // namespace

ManualHelpDialog::ManualHelpDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    auto *shadow = new QGraphicsDropShadowEffect(m_frame);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 178));
    shadow->setBlurRadius(10);
    m_frame->setGraphicsEffect(shadow);
    m_warning->hide();
    const QPixmap close(QStringLiteral(":/setting/close.png"));
    if (!close.isNull()) {
        const QPixmap faded = Utils::alphaPixmap(close, 200);
        m_close->setNormalPixmap(faded);
        m_close->setPressedPixmap(faded);
        m_close->setHoverPixmap(close);
    }
    connect(m_close, &QAbstractButton::clicked, this, &ManualHelpDialog::closeDialog);
    connect(m_send, &QAbstractButton::clicked, this, &ManualHelpDialog::sendSeekHelp);
    connect(m_text, &QTextEdit::textChanged, this, &ManualHelpDialog::onTextChanged);
    initProblemTypes();
    initTextDecorations();

    m_requestUrl = Utils::readSetting(QStringLiteral("manualHelp"), QStringLiteral("requestUrl")).toString();
    m_clientVersion = QString::fromLatin1(SingleApp::appVersion());
    m_courseId = QString::number(DataCenter::instance()->planId());
    m_userType = 0;
}

ManualHelpDialog::~ManualHelpDialog() = default;

void ManualHelpDialog::buildForm()
{
    setObjectName(QStringLiteral("ManualHelpDialog"));
    setWindowTitle(QStringLiteral("Form"));
    resize(464, 588);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("widget"));
    m_frame->setFixedSize(438, 562);
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setStyleSheet(QStringLiteral("QWidget#widget{background-color:rgba(34,34,34,1);}"));
    outer->addWidget(m_frame);

    m_title = new QWidget(m_frame);
    m_title->setObjectName(QStringLiteral("titleWidget"));
    m_title->setGeometry(0, 0, 438, 31);
    m_title->setMaximumHeight(40);
    m_title->setAttribute(Qt::WA_StyledBackground);
    m_title->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:rgba(76,76,76,1);}"));
    auto *titleRow = new QHBoxLayout(m_title);
    titleRow->setContentsMargins(16, 0, 10, 0);
    auto *titleLabel = new QLabel(QStringLiteral("人工求助"), m_title);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("color:white;font-size:14px;"));
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    m_close = new PixmapButton(m_title);
    m_close->setObjectName(QStringLiteral("closePushButton"));
    m_close->setFixedSize(16, 16);
    titleRow->addWidget(m_close);

    m_pages = new QStackedWidget(m_frame);
    m_pages->setObjectName(QStringLiteral("bodyStackedWidget"));
    m_pages->setGeometry(0, 30, 438, 531);

    // Page 0: problem types, description, warning, the send button.
    auto *sendPage = new QWidget;
    sendPage->setObjectName(QStringLiteral("bodyStackedWidgetSendPage"));
    auto *sendHelp = new QWidget(sendPage);
    sendHelp->setObjectName(QStringLiteral("sendHelpWidget"));
    auto *pageLayout = new QVBoxLayout(sendPage);
    pageLayout->setContentsMargins(49, 24, 49, 24);
    pageLayout->addWidget(sendHelp);
    auto *column = new QVBoxLayout(sendHelp);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("problemGrid"));
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    auto *caption = new QLabel(QStringLiteral("问题类型："), sendHelp);
    caption->setObjectName(QStringLiteral("problemLabel"));
    caption->setMinimumSize(60, 21);
    caption->setStyleSheet(QStringLiteral("color:#999999;font-size:12px;"));
    grid->addWidget(caption, 0, 0, 1, 3);
    const QString boxStyle = QStringLiteral(
        "QCheckBox{color:white;font-size:12px;}"
        "QCheckBox::indicator:unchecked{image:url(:/manualhelp/img/img/help_uncheck.png);}"
        "QCheckBox::indicator:checked{image:url(:/manualhelp/img/img/help_checked.png);}");
    for (const ProblemType &p : kProblems) {
        auto *box = new QCheckBox(QString::fromUtf8(p.text), sendHelp);
        box->setObjectName(QString::fromLatin1(p.object));
        box->setStyleSheet(boxStyle);
        grid->addWidget(box, p.row, p.column);
    }
    column->addLayout(grid);

    m_text = new QTextEdit(sendHelp);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setMaximumSize(340, 147);
    m_text->setMinimumSize(340, 147);
    m_text->setAcceptRichText(false);
    m_text->setStyleSheet(QStringLiteral(
        "QTextEdit{color:rgba(236,236,236,1);font-size:12px;background-color:rgba(37,37,37,1);border:none;"
        "padding-left:10px;padding-right:10px;padding-top:8px;padding-bottom:8px;}"));
    column->addWidget(m_text);

    m_warning = new QLabel(QStringLiteral("提示：请您选择问题类型"), sendHelp);
    m_warning->setObjectName(QStringLiteral("warningLabel"));
    m_warning->setStyleSheet(QStringLiteral("color:#FA4F42;font-size:12px;"));
    column->addWidget(m_warning);

    auto *sendRow = new QHBoxLayout;
    sendRow->addStretch();
    m_send = new QPushButton(QStringLiteral("求助"), sendHelp);
    m_send->setObjectName(QStringLiteral("sendHelpPushButton"));
    m_send->setMinimumSize(80, 32);
    m_send->setMaximumSize(80, 32);
    m_send->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;font-size:14px;font-family:\"Microsoft YaHei UI\";"
        "background-color:rgba(213,61,51,1);border-radius:14px;}"
        "QPushButton:hover{background-color:rgba(230,69,61,1);}"
        "QPushButton:pressed{background-color:rgba(217,61,51,1);}"));
    sendRow->addWidget(m_send);
    sendRow->addStretch();
    column->addLayout(sendRow);
    column->addStretch();
    m_pages->addWidget(sendPage);

    // Page 1: sent.
    auto *donePage = new QWidget;
    donePage->setObjectName(QStringLiteral("bodyStackedWidgetSucessPage"));
    auto *icon = new QLabel(donePage);
    icon->setObjectName(QStringLiteral("sendSuccessIconLabel"));
    icon->setGeometry(200, 148, 30, 30);
    icon->setPixmap(QPixmap(QStringLiteral(":/manualhelp/img/img/ic_help_successed.png")));
    auto *done = new QLabel(QStringLiteral("提交成功！"), donePage);
    done->setObjectName(QStringLiteral("sendSuccessLabel"));
    done->setGeometry(180, 185, 95, 19);
    done->setAlignment(Qt::AlignCenter);
    done->setStyleSheet(QStringLiteral("color:#40C87F;font-size:19px;"));
    auto *notify = new QLabel(QStringLiteral("技术顾问将尽快联系您～"), donePage);
    notify->setObjectName(QStringLiteral("sendNotifyLabel"));
    notify->setGeometry(142, 230, 154, 20);
    notify->setStyleSheet(QStringLiteral("color:#999999;font-size:14px;"));
    m_pages->addWidget(donePage);
    m_pages->setCurrentIndex(0);
}

void ManualHelpDialog::initProblemTypes()
{
    for (const ProblemType &p : kProblems)
        m_problems.insert(QString::fromLatin1(p.key),
                          m_frame->findChild<QCheckBox *>(QString::fromLatin1(p.object)));
}

void ManualHelpDialog::initTextDecorations()
{
    m_placeholder = new QLabel(QStringLiteral("其他补充说明......"), m_text);
    m_placeholder->setObjectName(QStringLiteral("placeholderLabel"));
    m_placeholder->setGeometry(16, 11, 84, 17);
    m_placeholder->setStyleSheet(QStringLiteral("color:#666666;font-size:12px;background-color:transparent;"));
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_counter = new QLabel(m_text);
    m_counter->setObjectName(QStringLiteral("counterLabel"));
    m_counter->setGeometry(290, 115, 45, 17);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setStyleSheet(counterStyle("#666666"));
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCounter(0);
}

void ManualHelpDialog::setCounter(int used)
{
    m_counter->setText(
        QStringLiteral("<font style = 'font-size:12px;color:rgba(255,255,255,1);line-height:17px;'>%1</font>")
            .arg(used)
        + QStringLiteral("<font style = 'font-size:12px; color:rgba(102,102,102,1);line-height:17px;'>/%2</font>")
              .arg(kMaxText));
}

void ManualHelpDialog::showWarning(const QString &text)
{
    m_warning->setText(text);
    m_warning->show();
}

QByteArray ManualHelpDialog::requestBody(const QString &types, const QString &question) const
{
    const QJsonObject body{
        {QStringLiteral("client_version"), m_clientVersion},
        {QStringLiteral("course_id"), m_courseId.toInt()},
        {QStringLiteral("question"), question},
        {QStringLiteral("type"), types},
        {QStringLiteral("user_type"), m_userType},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void ManualHelpDialog::sendSeekHelp()
{
    const QString question = m_text->toPlainText().trimmed();
    QString types = QStringLiteral(",");
    bool any = false;
    for (auto it = m_problems.constBegin(); it != m_problems.constEnd(); ++it) {
        if (it.value() && it.value()->isChecked()) {
            types += it.key();
            any = true;
        }
    }
    types.chop(1);
    if (!any) {
        showWarning(QStringLiteral("提示：请您选择问题"));
        return;
    }
    m_warning->hide();
    m_send->setEnabled(false);
    postHelpRequest(types, question);
}

void ManualHelpDialog::postHelpRequest(const QString &types, const QString &question)
{
    const QUrl url(m_requestUrl, QUrl::StrictMode);
    auto *helper = new NetworkHelper(this, QString());
    connect(helper, &NetworkHelper::httpFinished, this, &ManualHelpDialog::onManualHelpSubmitToServerFinished);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Only the configured https service gets the student's request.
        qWarning() << "[ManualHelpDialog] no https help address configured; request not sent";
        QMetaObject::invokeMethod(helper, [helper] { emit helper->httpFinished(false, QJsonValue(), QStringLiteral("no help address")); },
                                  Qt::QueuedConnection);
        return;
    }
    helper->post(url.toString(QUrl::FullyEncoded), requestBody(types, question), true, 5000);
}

void ManualHelpDialog::onManualHelpSubmitToServerFinished(bool stat, QJsonValue jsonValue, QString errMsg)
{
    qDebug() << "onManualHelpSubmitToServerFinished()" << stat << errMsg;
    if (QObject *helper = sender())
        helper->deleteLater();
    const int code = jsonValue.toObject().value(QStringLiteral("error_code")).toInt(0);
    qDebug() << "error_code:" << code;
    if (stat && code == 0) {
        m_pages->setCurrentIndex(1);
        m_send->setEnabled(true);
        return;
    }
    showWarning(QStringLiteral("提示：网络错误，请检查网络"));
    m_send->setEnabled(true);
}

void ManualHelpDialog::onTextChanged()
{
    const QString text = m_text->toPlainText();
    m_placeholder->setVisible(text.isEmpty());
    if (text.size() <= kMaxText) {
        m_lastText = text;
        m_counter->setStyleSheet(counterStyle(text.size() == kMaxText ? "#FF683E" : "#999999"));
    } else {
        const int a = m_lastText.size();
        if (a == 0) {
            m_lastText = text.left(kMaxText);
        } else if (a < kMaxText) {
            // Where the new input began: the cursor stands at its end.
            const int start = qBound(0, m_text->textCursor().position() - (text.size() - a), a);
            m_lastText.insert(start, text.mid(start, kMaxText - a));
        }
        const QString kept = m_lastText;
        m_text->setPlainText(kept);  // runs this handler again, now within the limit
        QTextCursor cursor = m_text->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_text->setTextCursor(cursor);
        m_counter->setStyleSheet(counterStyle("#FF683E"));
    }
    setCounter(qMin(kMaxText, m_lastText.size()));
}

void ManualHelpDialog::closeDialog()
{
    for (auto it = m_problems.constBegin(); it != m_problems.constEnd(); ++it) {
        qDebug() << "uncheck" << it.key();
        if (it.value())
            it.value()->setChecked(false);
    }
    m_text->clear();
    m_placeholder->show();
    close();
}

void ManualHelpDialog::mousePressEvent(QMouseEvent *event)
{
    const QRect title(m_title->mapTo(this, QPoint(0, 0)), m_title->size());
    if (event->button() == Qt::LeftButton && title.contains(event->pos())) {
        m_dragging = true;
        m_pressPos = event->pos();
    }
    QDialog::mousePressEvent(event);
}

void ManualHelpDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(pos() + (event->pos() - m_pressPos));
    QDialog::mouseMoveEvent(event);
}

void ManualHelpDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
