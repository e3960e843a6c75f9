#include "UpdateDialogs.h"

#include "DeploySettings.h"
#include "PaintedButton.h"
#include "PixmapButton.h"
#include "StyledMessageBox.h"
#include "WebMainWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kGreyTitle[] = "font: 12px \"Microsoft YaHei\"; color: #999999;";
const char kProductName[] = "澄溪1对1学生版";
// Where the failure text sends the user for a manual download: the public
// web site of the deployment; empty when it names no web address.
QString productSite()
{
    const QUrl site(DeploySettings::defaultAddress(QStringLiteral("PublicSite")), QUrl::StrictMode);
    const bool web = site.isValid() && !site.host().isEmpty()
                     && (site.scheme() == QLatin1String("https") || site.scheme() == QLatin1String("http"));
    return web ? site.toString(QUrl::FullyEncoded) : QString();
}

PaintedButton *makeButton(QWidget *parent, const QString &text, int preset, int w, int h)
{
    auto *b = new PaintedButton(parent);
    b->setButtonStyle(preset);
    b->setText(text);
    b->setFixedSize(w, h);
    return b;
}

QLabel *makeLabel(QWidget *parent, const QString &text, int height, const char *style, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    if (height > 0)
        l->setFixedHeight(height);
    if (style)
        l->setStyleSheet(QString::fromUtf8(style));
    l->setAlignment(align);
    return l;
}

QLabel *makeLogo(QWidget *parent, int side, int height, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setFixedHeight(height);
    l->setAlignment(align);
    const QPixmap pm(QStringLiteral("res/student.png"));
    if (!pm.isNull())
        l->setPixmap(pm.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return l;
}

std::function<void(StyledMessageBox *)> &confirmHook()
{
    static std::function<void(StyledMessageBox *)> h;
    return h;
}
std::function<void()> &quitHook()
{
    static std::function<void()> h;
    return h;
}

}  // namespace

// ---- CheckingDialog

CheckingDialog::CheckingDialog(QWidget *parent) : CustomDialogBase(parent)
{
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    setTitle(QStringLiteral("提示"), QStringLiteral("color: #999999;"));
    setCloseButtonVisible(true);
    setFixedSize(410, 272);
    setLayoutMargins(10, 8, 10, 10);
    auto *row = new QHBoxLayout(centralWidget());
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(centralWidget());
    row->addWidget(m_pages);

    const char *style = "font: 16px \"Microsoft YaHei\";color:#333333;";
    auto *page0 = new QWidget(m_pages);
    auto *l0 = new QHBoxLayout(page0);
    l0->setContentsMargins(0, 0, 0, 25);
    auto *checking = makeLabel(page0, QStringLiteral("检查更新中"), 30, style, Qt::AlignRight | Qt::AlignVCenter);
    checking->setFixedSize(230, 30);
    m_dots = makeLabel(page0, QString(), 30, style, Qt::AlignLeft | Qt::AlignVCenter);
    l0->addWidget(checking);
    l0->addWidget(m_dots);
    m_pages->addWidget(page0);

    auto *page1 = new QWidget(m_pages);
    m_message = makeLabel(page1, QString(), 30, style, Qt::AlignCenter);
    m_message->setFixedSize(410, 30);
    m_ok = makeButton(page1, QStringLiteral("确定"), 1, 130, 30);
    connect(m_ok->innerButton(), &QPushButton::clicked, this, &QDialog::close);
    m_pages->addWidget(page1);

    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &CheckingDialog::onTimeout);
    showChecking();
}

void CheckingDialog::showChecking()
{
    if (!m_timer.isActive())
        m_timer.start();
    setTitle(QStringLiteral("检测"), QStringLiteral("color: #999999;"));
    m_pages->setCurrentIndex(0);
}

void CheckingDialog::onTimeout()
{
    m_counter = (m_counter + 1) % 4;
    m_dots->setText(QString(m_counter, QLatin1Char('.')));
}

void CheckingDialog::showMessage(const QString &text)
{
    m_timer.stop();
    setTitle(QStringLiteral("提示"), QStringLiteral("color: #999999;"));
    m_pages->setCurrentIndex(1);
    m_message->setText(text);
    m_message->move(0, 60);
    m_ok->move((m_pages->width() - m_ok->width()) / 2, 140);
}

void CheckingDialog::showFailed() { showMessage(QStringLiteral("检查更新失败，请检查网络是否正常")); }

void CheckingDialog::showRefused(const QString &reason) { showMessage(reason); }

void CheckingDialog::showLatest(const QString &version)
{
    showMessage(QStringLiteral("当前版本%1，你已是最新版本").arg(version));
}

QString CheckingDialog::dotsText() const { return m_dots->text(); }
QString CheckingDialog::messageText() const { return m_message->text(); }
int CheckingDialog::currentPage() const { return m_pages->currentIndex(); }

// ---- Logo headers

BrinLogoWidget::BrinLogoWidget(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(90);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(makeLogo(this, 40, 44, Qt::AlignCenter));
    v->addWidget(makeLabel(this, QString::fromUtf8(kProductName), 30, "font: 18px \"Microsoft YaHei\";color:#333333;",
                           Qt::AlignCenter));
    m_subTitle = makeLabel(this, QStringLiteral("版本号 1.6.9"), 16,
                           "font: 12px \"Microsoft YaHei\";color:#666666;margin-top:0px;", Qt::AlignHCenter | Qt::AlignTop);
    v->addWidget(m_subTitle);
}

void BrinLogoWidget::setSubTitle(const QString &text) { m_subTitle->setText(text); }

BrinLogoWidgetEx::BrinLogoWidgetEx(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(250);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment align = Qt::AlignHCenter | Qt::AlignBottom;
    v->addWidget(makeLogo(this, 80, 100, align));
    v->addWidget(makeLabel(this, QString::fromUtf8(kProductName), 48, "font: 24px \"Microsoft YaHei\";color:#333333;", align));
    m_subTitle = makeLabel(this, QStringLiteral("版本号 1.6.9"), 25,
                           "font: 12px \"Microsoft YaHei\";color:#666666;margin-top:0px;", align);
    m_subTitle->setTextFormat(Qt::RichText);
    connect(m_subTitle, &QLabel::linkActivated, this, &BrinLogoWidgetEx::onOpenUrl);
    v->addWidget(m_subTitle);
    m_progress = makeLabel(this, QStringLiteral("当前更新进度：100.00%"), 30,
                           "font: 14px \"Microsoft YaHei\";color:#666666;margin-top:10px;", align);
    m_progress->hide();
    v->addWidget(m_progress);
    v->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

void BrinLogoWidgetEx::setSubTitle(const QString &text) { m_subTitle->setText(text); }

void BrinLogoWidgetEx::setProgress(float v)
{
    if (m_progress->isHidden())
        m_progress->show();
    m_progress->setText(QStringLiteral("%1 %2%").arg(QStringLiteral("当前更新进度："),
                                                      QString::asprintf("%.2f", double(v) * 100.0)));
}

void BrinLogoWidgetEx::hideProgress() { m_progress->hide(); }

void BrinLogoWidgetEx::onOpenUrl(QString url) { QDesktopServices::openUrl(QUrl(url)); }

// ---- Offer pieces

TraitScrollWidget::TraitScrollWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TraitScrollWidget"));
    setStyleSheet(QStringLiteral("background-color: #ffffff;\nborder:1px solid rgb(234,234,234);"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(1, 1, 5, 1);
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setLineWidth(0);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(true);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;border:none;background:transparent;}"
        "QScrollBar::handle:vertical{background:#999999;border-radius:3px;max-width:4px;}"
        "QScrollBar::handle:vertical:disabled{background:#999999;}"
        "QScrollBar::handle:vertical:hover{background:#777777;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:11px;background:transparent;}"));
    m_label = new QLabel(m_area);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->setWidget(m_label);
    m_area->setStyleSheet(QStringLiteral("background:white;border:none;"));
    m_area->viewport()->setStyleSheet(QStringLiteral("background:white;border:none;"));
    grid->addWidget(m_area);
    connect(m_area->verticalScrollBar(), &QScrollBar::sliderPressed, this, &TraitScrollWidget::onSliderPressed);
    connect(m_area->verticalScrollBar(), &QScrollBar::sliderReleased, this, &TraitScrollWidget::onSliderReleased);
    m_area->verticalScrollBar()->hide();
}

void TraitScrollWidget::setText(const QString &text)
{
    m_label->setContentsMargins(11, 7, 11, 7);
    m_label->setStyleSheet(QStringLiteral("font: 13px \"Microsoft YaHei\";color:#4A4A4A;"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(true);
    // The service's text is shown as it stands, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(text.isEmpty() ? QStringLiteral("直播课堂更新如下：") : text);
}

void TraitScrollWidget::onSliderPressed()
{
    m_pressed = true;
    m_area->verticalScrollBar()->show();
}

void TraitScrollWidget::onSliderReleased()
{
    m_pressed = false;
    m_area->verticalScrollBar()->setVisible(m_hovered);
}

void TraitScrollWidget::enterEvent(QEvent *)
{
    m_hovered = true;
    m_area->verticalScrollBar()->show();
}

void TraitScrollWidget::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_area->verticalScrollBar()->setVisible(m_pressed);
}

void TraitScrollWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(QStringLiteral("#EAEAEA")));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

AutoDownloadWidget::AutoDownloadWidget(QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    // The toggle is created but, as shipped, not placed in the row: the row
    // stays empty and no "AutoDownload" value is produced by it.
    m_button = new PixmapButton(this);
    m_button->hide();
    applyPixmaps();
}

void AutoDownloadWidget::applyPixmaps()
{
    const QPixmap pm = QPixmap(m_state ? QStringLiteral("res/update/checked.png") : QStringLiteral("res/update/normal.png"))
                           .scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_button->setNormalPixmap(pm);
    m_button->setHoverPixmap(pm);
    m_button->setPressedPixmap(pm);
}

void AutoDownloadWidget::setChecked(bool on)
{
    m_state = on;
    applyPixmaps();
}

void AutoDownloadWidget::onClicked()
{
    m_state = !m_state;
    applyPixmaps();
    emit status(m_state);
    qInfo() << "AutoDownloadWidget::onClicked()" << m_state;
}

UpdateOptsWidget::UpdateOptsWidget(QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    m_skip = makeButton(this, QStringLiteral("跳过该版本"), 0, 90, 30);
    m_later = makeButton(this, QStringLiteral("下次提醒"), 0, 90, 30);
    m_update = makeButton(this, QStringLiteral("立即更新"), 1, 90, 30);
    h->addWidget(m_skip);
    h->addSpacerItem(new QSpacerItem(100, 100, QSizePolicy::Expanding, QSizePolicy::Expanding));
    h->addWidget(m_later);
    h->addWidget(m_update);
    connect(m_skip->innerButton(), &QPushButton::clicked, this, &UpdateOptsWidget::skip);
    connect(m_later->innerButton(), &QPushButton::clicked, this, &UpdateOptsWidget::showNextTime);
    connect(m_update->innerButton(), &QPushButton::clicked, this, &UpdateOptsWidget::update);
}

void UpdateOptsWidget::hideOptionalButtons()
{
    m_skip->hide();
    m_later->hide();
    auto *h = static_cast<QHBoxLayout *>(layout());
    for (int i = 0; i < h->count(); ++i) {
        if (QSpacerItem *s = h->itemAt(i)->spacerItem()) {
            h->removeItem(s);
            delete s;
            break;
        }
    }
    m_update->setFixedSize(130, 30);
}

UpdateOpDialog::UpdateOpDialog(bool userTriggered, bool important, bool autoDownload, QWidget *parent)
    : CustomDialogBase(parent), m_important(important)
{
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    setLayoutMargins(10, 8, 10, 10);
    auto *v = new QVBoxLayout(centralWidget());
    v->setContentsMargins(60, 8, 60, 20);
    v->setSpacing(0);
    m_logo = new BrinLogoWidget(centralWidget());
    v->addWidget(m_logo);
    auto *notice = makeLabel(centralWidget(), QString(), 18, "font: 14px \"Microsoft YaHei\";color:#F13232;",
                             Qt::AlignHCenter | Qt::AlignTop);
    if (important) {
        notice->setText(QStringLiteral("更新涉及重要功能，当前版本无法使用"));
        notice->setFixedHeight(30);
        setCloseButtonVisible(false);
    }
    v->addWidget(notice);
    m_scroll = new TraitScrollWidget(centralWidget());
    m_scroll->setFixedHeight(100);
    v->addWidget(m_scroll);
    auto *toggle = new AutoDownloadWidget(centralWidget());
    toggle->setFixedHeight(34);
    toggle->setChecked(autoDownload);
    connect(toggle, &AutoDownloadWidget::status, this, &UpdateOpDialog::autoDownload);
    v->addWidget(toggle);
    v->addSpacerItem(new QSpacerItem(100, 5, QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_opts = new UpdateOptsWidget(centralWidget());
    m_opts->setFixedHeight(30);
    connect(m_opts, &UpdateOptsWidget::skip, this, &UpdateOpDialog::skip);
    connect(m_opts, &UpdateOptsWidget::showNextTime, this, &UpdateOpDialog::showNextTime);
    connect(m_opts, &UpdateOptsWidget::update, this, &UpdateOpDialog::update);
    v->addWidget(m_opts);
    if (important || userTriggered)
        m_opts->hideOptionalButtons();
    setTitle(QStringLiteral("发现更新"), QString::fromUtf8(kGreyTitle));
    setFixedSize(500, 370);
}

void UpdateOpDialog::setUpdateMessage(const QString &text) { m_scroll->setText(text); }
void UpdateOpDialog::setVersionText(const QString &text) { m_logo->setSubTitle(text); }

void UpdateOpDialog::onClose()
{
    emit btnClose();
    reject();
}

// ---- Progress

UpdateProgressWidget::UpdateProgressWidget(QWidget *parent) : QWidget(parent) {}

void UpdateProgressWidget::setValue(float v)
{
    m_filled = int(v * 360);
    update();
}

void UpdateProgressWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int x = (width() - 360) / 2;
    const int y = (height() - 10) / 2;
    p.setBrush(QColor(QStringLiteral("#DCDCDC")));
    p.drawRoundedRect(QRect(x, y, 360, 10), 5, 5);
    if (m_filled >= 1 && m_filled <= 360) {
        QLinearGradient g(x, 0, x + m_filled, 0);
        g.setColorAt(0, QColor(QStringLiteral("#F13232")));
        g.setColorAt(1, QColor(QStringLiteral("#F0773C")));
        p.setBrush(g);
        p.drawRoundedRect(QRect(x, y, m_filled, 10), 5, 5);
    }
}

UpdatingDialogEx::UpdatingDialogEx(const QString &title, bool important, QWidget *parent)
    : CustomDialogBase(parent), m_title(title), m_important(important)
{
    setWindowIcon(QIcon(QStringLiteral("res/student.png")));
    setLayoutMargins(10, 8, 10, 10);
    auto *v = new QVBoxLayout(centralWidget());
    v->setContentsMargins(50, 10, 50, 0);
    v->setSpacing(10);
    m_logo = new BrinLogoWidgetEx(centralWidget());
    m_logo->setFixedHeight(310);
    v->addWidget(m_logo);
    m_pages = new QStackedWidget(centralWidget());
    m_pages->setFixedHeight(100);
    v->addWidget(m_pages);

    m_bar = new UpdateProgressWidget(m_pages);
    m_pages->addWidget(m_bar);
    auto *success = new QWidget(m_pages);
    success->setFixedHeight(40);
    auto *restart = makeButton(success, QStringLiteral("立即重启"), 1, 130, 30);
    restart->move(125, 0);
    m_pages->addWidget(success);
    auto *failure = new QWidget(m_pages);
    auto *retry = makeButton(failure, QStringLiteral("重试"), 1, 130, 30);
    retry->move(45, 30);
    auto *cancel = makeButton(failure, QStringLiteral("取消"), 0, 130, 30);
    cancel->move(205, 30);
    m_pages->addWidget(failure);

    setFixedSize(500, 400);
    connect(restart->innerButton(), &QPushButton::clicked, this, &UpdatingDialogEx::onRestart);
    connect(retry->innerButton(), &QPushButton::clicked, this, &UpdatingDialogEx::onRetry);
    connect(cancel->innerButton(), &QPushButton::clicked, this, &UpdatingDialogEx::onCancel);
    if (important)
        setCloseButtonVisible(false);
    setProgressWidget();
}

void UpdatingDialogEx::setConfirmHook(std::function<void(StyledMessageBox *)> hook) { confirmHook() = std::move(hook); }
void UpdatingDialogEx::setQuitHook(std::function<void()> hook) { quitHook() = std::move(hook); }

int UpdatingDialogEx::currentPage() const { return m_pages->currentIndex(); }

void UpdatingDialogEx::showProgressLook()
{
    setTitle(QStringLiteral("正在下载"), QString::fromUtf8(kGreyTitle));
    m_logo->setSubTitle(m_title);
    m_pages->setCurrentIndex(0);
    m_bar->setValue(m_progress);
}

void UpdatingDialogEx::showSuccessLook()
{
    m_logo->hideProgress();
    setTitle(QStringLiteral("下载完成"), QString::fromUtf8(kGreyTitle));
    m_logo->setSubTitle(QStringLiteral("更新准备完成，重启后立即生效"));
    m_pages->setCurrentIndex(1);
}

void UpdatingDialogEx::setProgressWidget()
{
    qInfo() << "UpdatingDialogEx::setProgressWidget()";
    setTitle(QStringLiteral("正在下载"), QString::fromUtf8(kGreyTitle));
    m_logo->setSubTitle(m_title);
    m_pages->setCurrentIndex(0);
    m_bar->setValue(0);
}

void UpdatingDialogEx::setSuccessWidget()
{
    qInfo() << "UpdatingDialogEx::setSuccessWidget()";
    if (m_confirming)
        return;
    showSuccessLook();
}

void UpdatingDialogEx::setFailedWidget(const QString &title)
{
    qInfo() << "UpdatingDialogEx::setFailedWidget()";
    if (!m_confirming) {
        setTitle(title, QString::fromUtf8(kGreyTitle));
        const QString site = productSite();
        m_logo->setSubTitle(site.isEmpty()
                                ? QStringLiteral("更新下载失败，点击重试")
                                : QStringLiteral("更新下载失败，点击重试或去<a style=\"color:red;\" href=\"%1\">官网下载</a>")
                                      .arg(site.toHtmlEscaped()));
        m_pages->setCurrentIndex(2);
    }
    m_failed = true;
}

void UpdatingDialogEx::onProgress(float v)
{
    if (!m_confirming)
        m_bar->setValue(v);
    m_progress = v;
    m_logo->setProgress(v);
}

void UpdatingDialogEx::leave()
{
    if (!m_important || WebMainWindow::mainWindow()) {
        reject();
        return;
    }
    // A forced update during start-up: leaving ends the program.
    QTimer::singleShot(50, qApp, [] {
        if (quitHook())
            quitHook()();
        else
            QCoreApplication::quit();
    });
}

void UpdatingDialogEx::onClose()
{
    if (m_pages->currentIndex() != 0) {
        leave();
        return;
    }
    if (confirmExit(QStringLiteral("退出更新"), QStringLiteral("正在下载更新，确定退出吗？")))
        leave();
}

void UpdatingDialogEx::onCancel()
{
    qInfo() << "UpdatingDialogEx::onCancel()";
    leave();
}

void UpdatingDialogEx::onRetry()
{
    qInfo() << "UpdatingDialogEx::onRetry()";
    emit retryDownload();
}

void UpdatingDialogEx::onRestart()
{
    qInfo() << "UpdatingDialogEx::onRestart()";
    if (m_newAppPath.isEmpty()) {
        qInfo() << "m_newAppPath isEmpty, restart failed.";
        return;
    }
    qInfo() << "open local pkg: " << m_newAppPath;
    close();
    qApp->setProperty("RestartExePath", m_newAppPath);
    QCoreApplication::quit();
}

bool UpdatingDialogEx::confirmExit(const QString &title, const QString &text)
{
    auto *box = new StyledMessageBox(this);
    box->setTitleText(title);
    box->setCloseButtonVisible(false);
    box->setInfoText(text);
    box->setButtonText(StyledMessageBox::FirstButton, QStringLiteral("确定"), true);
    box->setButtonText(StyledMessageBox::SecondButton, QStringLiteral("取消"), true);
    box->setButtonSize(StyledMessageBox::FirstButton, 130, 30);
    box->setButtonSize(StyledMessageBox::SecondButton, 130, 30);
    box->setFixedSize(410, 200);
    box->setLayoutMargins(10, 8, 10, 10);
    box->move(geometry().center() - QPoint(205, 100));
    m_confirming = true;
    const float remembered = m_progress;
    if (confirmHook()) {
        confirmHook()(box);
    } else {
        box->exec();
    }
    const int result = box->resultState();
    box->deleteLater();
    if (result == StyledMessageBox::FirstButton && remembered < 1) {
        emit cancelDownload();
        qInfo() << "cancelDownload();";
    }
    if (m_pages->currentIndex() == 0 && (result == StyledMessageBox::Closed || result == StyledMessageBox::SecondButton)) {
        m_confirming = false;
        if (m_failed)
            setFailedWidget(QStringLiteral("下载失败"));
        else if (m_progress >= 0.999999f)
            showSuccessLook();
        else
            showProgressLook();
    }
    m_confirming = false;
    m_failed = false;
    return result == StyledMessageBox::FirstButton;
}
