#include "HardwareResultView.h"

#include "Context.h"

#include <NetworkHelper.h>

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

hardware::Facts &lastFacts()
{
    static hardware::Facts facts;
    static bool read = false;
    if (!read) {
        facts = hardware::readFacts();
        read = true;
    }
    return facts;
}

QLabel *named(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

HardwareResultView::HardwareResultView(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(612, 306);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral(
        "QDialog{background:#FFFFFF;border-radius:0px;}"
        "#label_notify{font-weight:500;font-size:16px;color:#333333;}"
        "#label_hardware_text,#label_display_text{font-weight:400;font-size:14px;color:#333333;}"
        "#label_hardware_val,#label_display_val{font-weight:400;font-size:13px;color:#666666;}"
        "#label_hardware_recommend,#label_resolution_recommend{color:#02C793;font-weight:bold;font-size:13px;}"
        "#label_hardware_recommend2,#label_resolution_recommend2{color:#2C99FF;font-weight:bold;font-size:13px;}"
        "#btn_iknow{background:#2C99FF;border-radius:4px;font-weight:500;font-size:12px;color:#FFFFFF;}"));
    auto *grid = new QVBoxLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    grid->addWidget(widget);
    auto *v4 = new QVBoxLayout(widget);
    v4->setSpacing(4);
    v4->setContentsMargins(32, 32, 32, 32);
    auto *notify = named(widget, "label_notify", QStringLiteral("特别提示"));
    notify->setFixedHeight(22);
    notify->setAlignment(Qt::AlignCenter);
    v4->addWidget(notify);
    const auto rows = [&](const char *ico, const char *text, const QString &title, const char *val, const char *rec,
                          const QString &recText, const char *rec2, const QString &rec2Text) {
        auto *box = new QVBoxLayout;
        box->setSpacing(10);
        auto *row = new QHBoxLayout;
        auto *icon = named(widget, ico);
        icon->setFixedSize(16, 16);
        icon->setScaledContents(true);
        auto *t = named(widget, text, title);
        t->setFixedHeight(20);
        row->addWidget(icon);
        row->addWidget(t);
        row->addStretch();
        auto *value = named(widget, val);
        value->setFixedHeight(20);
        row->addWidget(value);
        box->addLayout(row);
        auto *r1 = named(widget, rec, recText);
        r1->setFixedHeight(18);
        r1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *r2 = named(widget, rec2, rec2Text);
        r2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->addWidget(r1);
        box->addWidget(r2);
        v4->addLayout(box);
    };
    rows("label_hardware_ico", "label_hardware_text", QStringLiteral("硬件"), "label_hardware_val",
         "label_hardware_recommend", QStringLiteral("推荐配置: 处理器i5及以上，内存4G以上"), "label_hardware_recommend2",
         QStringLiteral("（可能导致卡顿，建议更换电脑）"));
    rows("label_display_ico", "label_display_text", QStringLiteral("显示器"), "label_display_val",
         "label_resolution_recommend", QStringLiteral("推荐分辨率: 1920*1080，1366*768"),
         "label_resolution_recommend2", QStringLiteral("（当前分辨率不适配，建议调整）"));
    auto *buttons = new QHBoxLayout;
    auto *iknow = new QPushButton(QStringLiteral("知道了"), widget);
    iknow->setObjectName(QStringLiteral("btn_iknow"));
    iknow->setFixedSize(124, 32);
    buttons->addStretch();
    buttons->addWidget(iknow);
    buttons->addStretch();
    v4->addLayout(buttons);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor("#444444"));
    shadow->setBlurRadius(30);
    setGraphicsEffect(shadow);
    connect(iknow, &QPushButton::clicked, this, &HardwareResultView::slotIKnow);
}

QLabel *HardwareResultView::label(const char *name) const { return findChild<QLabel *>(QString::fromLatin1(name)); }

QString HardwareResultView::getCpuName() { return lastFacts().cpuName; }

QString HardwareResultView::getMemoryText() { return hardware::memoryText(lastFacts()); }

QString HardwareResultView::getHardwareInfo() { return hardware::hardwareText(lastFacts()); }

void HardwareResultView::postDeviceInfo()
{
    ++m_reports;
    lastFacts() = hardware::readFacts();  // read once per report
    auto *helper = new zor::network::NetworkHelper(this, QString());
    zor::network::NetworkHelper::addRawHeader("Content-Type", "application/json");
    connect(helper, &zor::network::NetworkHelper::httpFinished, this,
            [this, helper](bool ok, const QJsonValue &data, const QString &err) {
                helper->deleteLater();
                onCheckedDeviceResult(ok, data, err);
            });
    const QString memory = getMemoryText();
    const QString cpu = getCpuName();
    qInfo() << "strMemory" << memory << cpu;
    const QByteArray body = QJsonDocument(QJsonObject{{"cpuType", cpu}, {"memory", memory}}).toJson(QJsonDocument::Compact);
    const QString url = Context::instance()->data()->getDeviceScore;
    qInfo() << "checkedDeviceInfo" << url << body;
    helper->post(url, body, true, 5000);
}

int HardwareResultView::hardwareVerdict(const QJsonValue &reply)
{
    const QJsonObject data = reply.toObject().value(QStringLiteral("data")).toObject();
    if (!data.contains(QStringLiteral("test_result_str")))
        return -1;
    const QString text = data.value(QStringLiteral("test_result_str")).toString();
    if (text == QStringLiteral("达标") || text == QStringLiteral("建议"))
        return 1;
    if (text == QStringLiteral("不达标"))
        return 0;
    return -1;
}

bool HardwareResultView::displaySupported(const QSize &s)
{
    return s == QSize(1920, 1080) || s == QSize(1366, 768);
}

std::function<QSize()> &HardwareResultView::screenSource()
{
    static std::function<QSize()> source = [] {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return QSize();
        return (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    };
    return source;
}

bool HardwareResultView::prepareNotice(int hardware, const QSize &screen)
{
    qInfo() << "[KX] screenWidth:" << screen.width() << " screenHeight:" << screen.height();
    qInfo() << "[KX] nHardWareRet:" << hardware;
    const bool display = displaySupported(screen);
    if (hardware == 1 && display)
        return false;
    showResult(display, hardware, screen.width(), screen.height(), getHardwareInfo());
    return true;
}

void HardwareResultView::onCheckedDeviceResult(bool, QJsonValue data, QString)
{
    qInfo().noquote() << "[KX] onCheckedDeviceResult ==> "
                      << QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact);
    const int verdict = hardwareVerdict(data);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        qInfo() << "monitor" << screen->geometry().width() << "," << screen->geometry().height() << "mode"
                << screen->size().width() << "," << screen->size().height();
    if (!prepareNotice(verdict, screenSource()()))
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    raise();
    exec();
}

void HardwareResultView::showResult(bool display, int hardware, int width, int height, const QString &hardwareText)
{
    const auto icon = [this](const char *name, const char *path) { label(name)->setPixmap(QPixmap(QString::fromLatin1(path))); };
    const auto showPair = [this](const char *a, const char *b, bool on) {
        label(a)->setVisible(on);
        label(b)->setVisible(on);
    };
    if (hardware == 1) {
        qInfo() << "[hardware] support";
        icon("label_hardware_ico", ":/res/device_ok.png");
        showPair("label_hardware_recommend", "label_hardware_recommend2", false);
        label("label_hardware_val")->setText(hardwareText);
    } else if (hardware == 0) {
        qInfo() << "[hardware] not support";
        icon("label_hardware_ico", ":/res/device_not_support.png");
        showPair("label_hardware_recommend", "label_hardware_recommend2", true);
        label("label_hardware_val")->setText(hardwareText);
    } else {
        icon("label_hardware_ico", ":/res/device_unknow.png");
        showPair("label_hardware_recommend", "label_hardware_recommend2", true);
        label("label_hardware_val")->setText(QStringLiteral("无法检测到硬件信息"));
    }
    if (display) {
        qInfo() << "[display] support";
        icon("label_display_ico", ":/res/device_ok.png");
        showPair("label_resolution_recommend", "label_resolution_recommend2", false);
    } else {
        qInfo() << "[display] not support";
        icon("label_display_ico", ":/res/device_not_support.png");
        showPair("label_resolution_recommend", "label_resolution_recommend2", true);
    }
    label("label_display_val")->setText(QStringLiteral("分辨率: %1x%2").arg(width).arg(height));
}

void HardwareResultView::slotIKnow() { accept(); }

void HardwareResultView::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(inner, 8, 8);
    p.fillPath(path, Qt::white);
    for (int i = 0; i < 6; ++i) {
        const int alpha = qMax(0, int(100 - 50 * std::sqrt(double(i))));
        p.setPen(QColor(0, 0, 0, alpha));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner.adjusted(-i, -i, i, i), 6, 6);
    }
}
