#include "HeadVideoWidget.h"

#include "MediaHooks.h"
#include "PublishManage.h"
#include "VideoDisplay.h"
#include "ZorRtcEngine.h"

#include <GraUtils.h>

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;
constexpr int kInsetWidth = 120;
constexpr int kInsetHeight = 90;
constexpr int kCanvasWidth = 480;
constexpr int kCanvasHeight = 360;

QImage preparedPicture(const QString &path)
{
    return QImage(path)
        .scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

QString indicatorStyle(const QString &unchecked, const QString &checked)
{
    return QStringLiteral("QCheckBox::indicator{width:25px;height:25px;}"
                          "QCheckBox::indicator:unchecked{image:url(%1);}"
                          "QCheckBox::indicator:checked{image:url(%2);}")
        .arg(unchecked, checked);
}

QCheckBox *makeBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setMinimumSize(25, 25);
    box->setMaximumSize(25, 25);
    box->setText(QString());
    return box;
}

const QString kMicMute = QStringLiteral(":/media/mic_mute.png");
const QString kMicOpen0 = QStringLiteral(":/media/mic_open_0.png");

}  // namespace

HeadVideoWidget::HeadVideoWidget(QWidget *parent)
    : QHoriWidget(parent), m_canvas(kCanvasWidth, kCanvasHeight, QImage::Format_RGB888)
{
    setObjectName(QStringLiteral("HeadVideoWidget"));
    setWindowTitle(QStringLiteral("Form"));
    // Fixed at the tile's size: a layout around the host must not shrink it
    // (its size hint is empty, as it has no layout of its own).
    setFixedSize(kTileWidth, kTileHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_teacher = new VideoDisplay(this);
    m_teacher->setObjectName(QStringLiteral("widget"));
    m_teacher->setGeometry(0, 0, kTileWidth, kTileHeight);
    m_checkBoxCamera = makeBox(m_teacher, "checkBoxCamera", QRect(237, 205, 25, 25));
    m_checkBoxCamera->setStyleSheet(indicatorStyle(":/media/camera_close.png", ":/media/camera_open.png"));
    m_checkBoxMic = makeBox(m_teacher, "checkBoxMic", QRect(279, 205, 25, 25));
    m_checkBoxMic->setStyleSheet(indicatorStyle(kMicMute, kMicOpen0));
    m_self = new VideoDisplay(m_teacher);
    m_self->setObjectName(QStringLiteral("selfHead"));
    m_self->setGeometry(0, 0, kTileWidth, kTileHeight);
    m_shadow = new QLabel(m_self);
    m_shadow->setObjectName(QStringLiteral("label"));
    m_shadow->setGeometry(0, 190, kTileWidth, 50);
    m_shadow->setStyleSheet(QStringLiteral("border-image:url(:/media/camerashadow.png);"));

    m_closeCamera = preparedPicture(QStringLiteral(":/media/closeCamera.png"));
    m_closeCameraPublish = preparedPicture(QStringLiteral(":/media/closeCamera_1.png"));
    m_teacherCloseCamera = preparedPicture(QStringLiteral(":/media/teacherCloseCamera.png"));
    m_ownPicture = m_closeCamera;
    m_canvas.fill(Qt::black);
    m_painter.begin(&m_canvas);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);

    m_teacher->setVideoSize(kTileWidth, kTileHeight);
    m_self->setVideoSize(kInsetWidth, kInsetHeight);
    // From the bottom: teacher video, own tile (shadow under its video), boxes.
    m_shadow->lower();
    m_self->raise();
    m_checkBoxMic->raise();
    m_checkBoxCamera->raise();

    m_checkBoxCamera->setChecked(true);
    m_checkBoxMic->setChecked(true);
    connect(m_checkBoxCamera, &QCheckBox::clicked, this, &HeadVideoWidget::on_checkBoxCamera_clicked);
    connect(m_checkBoxMic, &QCheckBox::clicked, this, &HeadVideoWidget::on_checkBoxMic_clicked);
    initCoat(this);

    PublishManage *publish = PublishManage::instance();
    connect(publish, &PublishManage::audioVolumeChanged, this, &HeadVideoWidget::audioVolumeChanged);
    connect(publish, &PublishManage::micStatusError, this, &HeadVideoWidget::onMicStatusError);
    QTimer::singleShot(50, this, &HeadVideoWidget::afterStart);
}

HeadVideoWidget::~HeadVideoWidget() { m_painter.end(); }

void HeadVideoWidget::afterStart()
{
    m_self->imageAvailable(m_closeCamera.scaled(kInsetWidth, kInsetHeight, Qt::KeepAspectRatio));
    m_teacher->imageAvailable(m_teacherCloseCamera);
    if (MediaHooks::instance().micHasNoDevice())
        setMicPictures(kMicMute, kMicMute);
}

void HeadVideoWidget::showOwn(const QImage &picture)
{
    m_ownPicture = picture;
    m_self->imageAvailable(
        picture.scaled(kInsetWidth, kInsetHeight, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void HeadVideoWidget::setCameraOn(bool on)
{
    m_cameraOn = on;
    if (!on)
        showOwn(m_closeCamera);
}

void HeadVideoWidget::setCameraChecked(bool checked)
{
    m_checkBoxCamera->setChecked(checked);
    on_checkBoxCamera_clicked(true);
}

void HeadVideoWidget::setMicChecked(bool checked)
{
    m_checkBoxMic->setChecked(checked);
    on_checkBoxMic_clicked(true);
}

void HeadVideoWidget::showTeacherClosed() { m_teacher->imageAvailable(m_teacherCloseCamera); }

void HeadVideoWidget::onShowCameraData(RgbFrame frame, int uid)
{
    Q_UNUSED(uid)
    if (!m_cameraOn || frame.isNull())
        return;
    // scaled() makes a picture of its own unless the size already fits.
    QImage fitted = frame.view().scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (fitted.constBits() == frame.bits())
        fitted = fitted.copy();
    showOwn(fitted);
}

void HeadVideoWidget::imageAvailable(QImage image)
{
    if (!m_cameraOn)
        return;
    showOwn(image.scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio, Qt::FastTransformation)
                .convertToFormat(QImage::Format_RGB888));
}

void HeadVideoWidget::onOtherImageAvailable(QImage image) { m_teacher->imageAvailable(image); }

void HeadVideoWidget::pressThrowAway(const QString &name)
{
    // The application's click tracking records presses on named widgets.
    QPushButton button;
    button.setObjectName(name);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
}

void HeadVideoWidget::on_checkBoxCamera_clicked(bool checked)
{
    ZorRtcEngine::instance()->muteLocalVideo(checked);
    setCameraOn(checked);
    pressThrowAway(QStringLiteral("btn_camera"));
    MediaHooks::instance().trackKeyEvent(QStringLiteral("cameraStatusKeyEvent"), QString(QChar(checked ? 1 : 0)),
                                         QString());
    emit sendLog(checked ? QStringLiteral("turnOnCamera") : QStringLiteral("turnOffCamera"));
}

void HeadVideoWidget::setMicPictures(const QString &unchecked, const QString &checked)
{
    m_checkBoxMic->setStyleSheet(indicatorStyle(unchecked, checked));
}

void HeadVideoWidget::on_checkBoxMic_clicked(bool checked)
{
    qInfo() << "microphone box" << checked;
    if (!m_micError)
        setMicPictures(kMicMute, kMicOpen0);
    PublishManage::instance()->setMicMuted(!checked);
    emit enableMic(checked);
    pressThrowAway(QStringLiteral("btn_micro"));
    MediaHooks::instance().trackKeyEvent(QStringLiteral("microStatusKeyEvent"), QString(QChar(checked ? 1 : 0)),
                                         QString());
    emit sendLog(checked ? QStringLiteral("turnOnMicrophone") : QStringLiteral("turnOffMicrophone"));
}

int HeadVideoWidget::micLevel(uint value, uint max)
{
    const int p = GraUtils::toPercent(value, max);
    if (p == 0)
        return 0;
    if (p < 0 || p > 80)
        return 5;
    return (p + 19) / 20;
}

void HeadVideoWidget::audioVolumeChanged(uint value, uint max)
{
    if (!m_checkBoxMic->isChecked())
        return;
    setMicPictures(kMicMute, QStringLiteral(":/media/mic_open_%1.png").arg(micLevel(value, max)));
}

void HeadVideoWidget::onMicStatusError(bool isError)
{
    if (isError == m_micError)
        return;
    if (isError)
        setMicPictures(kMicMute, kMicMute);
    else
        setMicPictures(kMicMute, kMicOpen0);
    m_micError = isError;
}

QImage HeadVideoWidget::composePublishFrame()
{
    if (!m_cameraOn)
        return m_closeCameraPublish.copy();
    QImage picture =
        m_ownPicture.scaled(kTileWidth, kTileHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (picture.format() != QImage::Format_RGB888 && picture.format() != QImage::Format_RGBA8888)
        picture = picture.convertToFormat(QImage::Format_RGBA8888);
    const int y = picture.height() < kCanvasHeight ? (kCanvasHeight - picture.height()) / 2 : 0;
    // Cleared first, so a picture of another shape leaves nothing behind.
    m_painter.fillRect(m_canvas.rect(), Qt::black);
    m_painter.drawImage(0, y, picture);
    return m_canvas.copy();
}
