#include "ProtocolDialog.h"

#include "Context.h"
#include "ServiceUrl.h"
#include "Utils.h"

#include <QDebug>
#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

const char kPrivacyTarget[] = "procol-1";
const char kUserTarget[] = "procol-2";

QString link(const char *target, const QString &words)
{
    const QString colour = qstrcmp(target, kPrivacyTarget) == 0 ? QStringLiteral("#FF4544") : QStringLiteral("#FF5859");
    return QStringLiteral("<style>a{text-decoration:none}a:hover{text-decoration:none}</style>"
                          "<a href=\"%1\"><font color=\"%2\">%3</font></a>")
        .arg(QLatin1String(target), colour, words);
}

QString gradientButton()
{
    const auto grad = [](const char *from, const char *to) {
        return QStringLiteral("background:qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgba(%1,1), stop:1 rgba(%2,1));")
            .arg(QLatin1String(from), QLatin1String(to));
    };
    return QStringLiteral("QPushButton{color:#FFFFFF;font-size:14px;border-radius:19px;border:none;%1}"
                          "QPushButton:hover{%2}QPushButton:pressed{%3}")
        .arg(grad("255,96,97", "255,69,68"), grad("255,104,105", "255,79,78"), grad("248,82,83", "250,61,60"));
}

QString imageButton(const char *normal, const char *hover)
{
    return QStringLiteral("QPushButton{border:none;border-image:url(%1);}QPushButton:hover{border-image:url(%2);}")
        .arg(QLatin1String(normal), QLatin1String(hover));
}

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

}  // namespace

ProtocolDialog::ProtocolDialog(QWidget *parent) : QDialog(parent)
{
    setupForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));

    m_text->setReadOnly(true);
    m_text->setOpenExternalLinks(true);
    m_text->setOpenLinks(false);
    connect(m_text, &QTextBrowser::anchorClicked, this, &ProtocolDialog::onAnchorClicked);

    m_agree->setStyleSheet(gradientButton());
    m_iKnow->setStyleSheet(gradientButton());
    m_disagree->setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid rgb(250,79,66);color:rgb(250,79,66);background:#FFFFFF;border-radius:19px;font-size:14px;}"
        "QPushButton:hover{border-color:rgb(255,104,105);color:rgb(255,104,105);}"
        "QPushButton:pressed{border-color:rgb(250,61,60);color:rgb(250,61,60);}"));
    m_close->setStyleSheet(imageButton("res/login/nav_ic_close_normal.png", "res/login/nav_ic_close_hover.png"));
    m_back->setStyleSheet(imageButton("res/login/nav_ic_back_normal.png", "res/login/nav_ic_back_hover.png"));
    m_title->setStyleSheet(QStringLiteral("font:500 22px \"Microsoft YaHei\";color:rgb(51,51,51);"));

    fillNotice();
    QFont font = m_text->font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    m_text->setFont(font);
    onChangeUi();
}

void ProtocolDialog::setupForm()
{
    setObjectName(QStringLiteral("ProtocolDialog"));
    resize(364, 524);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    setWindowTitle(QStringLiteral("澄溪1对1学生版"));
    m_agree = button(this, "pbtn_agree", QRect(32, 446, 120, 38), QStringLiteral("同意"));
    m_disagree = button(this, "pbtn_disagree", QRect(212, 446, 120, 38), QStringLiteral("不同意"));
    m_iKnow = button(this, "pbtn_Ikown", QRect(32, 446, 300, 38), QStringLiteral("我知道了"));
    m_back = button(this, "pbtn_back", QRect(8, 8, 20, 20), QString());
    m_close = button(this, "pbtn_close", QRect(336, 8, 20, 20), QString());
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setGeometry(120, 90, 270, 24);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("textBrowser"));
    m_text->setGeometry(30, 136, 314, 273);
    m_text->setStyleSheet(QStringLiteral(
        "QTextBrowser{border:none;font:400 14px \"PingFangSC-Regular,PingFang SC\";color:rgb(51,51,51);line-height:22px;}"
        "QScrollBar:vertical{width:8px;background:#FFFFFF;margin:0;}"
        "QScrollBar::handle:vertical{background:rgba(0,0,0,25);border-radius:4px;min-height:99px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    QMetaObject::connectSlotsByName(this);
}

void ProtocolDialog::fillNotice()
{
    const QStringList lines{
        QStringLiteral("感谢您下载澄溪1对1学生版！当您开始使用"),
        QStringLiteral("本软件时，我们可能会对您的部分个人信"),
        QStringLiteral("息进行收集、使用和共享。请您仔细阅读") + link(kPrivacyTarget, QStringLiteral("《澄溪")),
        link(kPrivacyTarget, QStringLiteral("1对1学生版隐私政策》")) + QStringLiteral("与")
            + link(kUserTarget, QStringLiteral("《澄溪·")),
        link(kUserTarget, QStringLiteral("1对1学生版用户协议》")) + QStringLiteral("并确定了解我们对"),
        QStringLiteral("您个人信息的处理规则，包括："),
        QStringLiteral("1.平台如何收集和使用您的个人信息"),
        QStringLiteral("2.平台如何使用Cookie和同类技术"),
        QStringLiteral("3.平台如何共享、转让、公开披露您的个人信息"),
        QStringLiteral("4.平台如何保护您的个人信息"),
        QStringLiteral("5.平台如何处理未成年人的个人信息"),
        QStringLiteral("6.您的个人信息如何在全球范围转移"),
        QStringLiteral("7.您的个人信息变更途径"),
        QStringLiteral("8.本隐私政策如何更新"),
        QStringLiteral("根据国家法律法规规定，必须同意《澄溪1对"),
        QStringLiteral("对1学生版隐私政策》与《澄溪1对1学生"),
        QStringLiteral("版用户协议》才能使用本软件。"),
    };
    for (const QString &line : lines)
        m_text->append(line);
    // Every paragraph exactly one 22 px line.
    QTextCursor cursor(m_text->document());
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(22, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(format);
    }
    m_text->moveCursor(QTextCursor::Start);
}

QString ProtocolDialog::documentUrlFor(const QUrl &target)
{
    // Each link opens the document its words name.
    const ContextData *record = Context::instance()->data();
    if (target == QUrl(QLatin1String(kPrivacyTarget)))
        return record->privacyagreementUrl;
    if (target == QUrl(QLatin1String(kUserTarget)))
        return record->useragreementUrl;
    return QString();
}

void ProtocolDialog::onAnchorClicked(const QUrl &url)
{
    if (url != QUrl(QLatin1String(kPrivacyTarget)) && url != QUrl(QLatin1String(kUserTarget)))
        return;
    onChangeUi();
    const QString document = documentUrlFor(url);
    if (!ServiceUrl::isServiceHttps(QUrl(document))) {
        qWarning() << "[ProtocolDialog][onAnchorClicked] agreement address is not https on the service host; not opened";
        return;
    }
    QDesktopServices::openUrl(QUrl(document));
}

void ProtocolDialog::onChangeUi()
{
    m_agree->show();
    m_disagree->show();
    m_text->show();
    m_title->show();
    m_title->setText(QStringLiteral("澄溪1对1协议须知"));
    m_title->move(50, 81);
    m_back->hide();
    m_iKnow->hide();
}

void ProtocolDialog::on_pbtn_Ikown_clicked(bool) { onChangeUi(); }
void ProtocolDialog::on_pbtn_back_clicked(bool) { onChangeUi(); }

void ProtocolDialog::on_pbtn_agree_clicked(bool)
{
    Utils::setSettingValue(QStringLiteral("Privacy"), QStringLiteral("Privacy"), QStringLiteral("true"));
    close();
}

void ProtocolDialog::on_pbtn_disagree_clicked(bool)
{
    Utils::setSettingValue(QStringLiteral("Privacy"), QStringLiteral("Privacy"), QStringLiteral("false"));
    close();
}

void ProtocolDialog::on_pbtn_close_clicked(bool) { close(); }

void ProtocolDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    m_offsetX = event->globalPos().x() - pos().x();
    m_offsetY = event->globalPos().y() - pos().y();
    QDialog::mousePressEvent(event);
}

void ProtocolDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos().x() - m_offsetX, event->globalPos().y() - m_offsetY);
    QDialog::mouseMoveEvent(event);
}

void ProtocolDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
