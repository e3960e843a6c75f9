#include "LearnCenterWidget.h"

#include "ClassCards.h"
#include "ClassEvaluateWidget.h"
#include "ClassListWidget.h"
#include "Context.h"
#include "DataProvider.h"
#include "LearnCenterHooks.h"
#include "LearnSmallWidgets.h"
#include "LoadingDlg.h"
#include "SystemMenu.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace replay {

// ---- holder ----------------------------------------------------------------

LearnCenterProxy *LearnCenterProxy::instance()
{
    static LearnCenterProxy proxy;
    return &proxy;
}

void LearnCenterProxy::setLearnCenter(LearnCenterWidget *panel)
{
    m_panel = panel;
}

void LearnCenterProxy::changeToRetryPage()
{
    if (m_panel)
        m_panel->changeToRetryPage();
}

void LearnCenterProxy::showContentPage()
{
    if (m_panel)
        m_panel->showContentPage();
}

void LearnCenterProxy::showLoadingPage()
{
    if (m_panel)
        m_panel->showLoadingPage();
}

void LearnCenterProxy::enterRoom(const QJsonObject &obj)
{
    if (m_panel)
        emit m_panel->enterRoom(obj);
}

void LearnCenterProxy::reloadClassList()
{
    if (m_panel)
        m_panel->reloadClassList();
}

void LearnCenterProxy::showLessonCardsAndReload()
{
    if (!m_panel)
        return;
    m_panel->showLessonCards();
    m_panel->reloadClassList();
}

void LearnCenterProxy::displayLessonEvaluate(const QJsonObject &obj)
{
    if (m_panel)
        m_panel->displayLessonEvaluate(obj);
}

// ---- title bars --------------------------------------------------------------

LessonCardTitle::LessonCardTitle(QWidget *parent) : TitleBaseWidget(parent)
{
    setObjectName(QStringLiteral("centerTitle"));
    appTitle = new QLabel(this);
    appTitle->setObjectName(QStringLiteral("appTitle"));
    appTitle->setFixedSize(106, 15);
    avatar = new HeadImg(QStringLiteral("res/default_boy_img.png"), this);
    avatar->hide();
    stuName = new QLabel(this);
    stuName->setObjectName(QStringLiteral("stuName"));
    stuName->setFixedWidth(50);
    stuName->hide();
    backTitle = new QLabel(QStringLiteral("返回"), this);
    backTitle->setObjectName(QStringLiteral("backTitle"));
    backTitle->setFixedSize(30, 15);
    backTitle->hide();
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(m_buttonSize);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    backButton = button("l_back");
    backButton->move(20, 20);
    backButton->hide();
    menuButton = button("l_menu");
    detectButton = button("l_detect");
    m_layout->addSpacing(24);
    m_layout->addWidget(appTitle);
    m_layout->addWidget(backButton);
    m_layout->addWidget(backTitle);
    m_layout->addStretch();
    m_layout->addSpacing(110);
    m_layout->addWidget(detectButton);
    m_layout->addWidget(m_refreshButton);
    m_layout->addWidget(menuButton);
    m_layout->addWidget(m_minButton);
    m_layout->addWidget(m_maxButton);
    m_layout->addWidget(m_closeButton);
    connect(m_refreshButton, &QPushButton::clicked, this, &LessonCardTitle::onRefresh);
    connect(menuButton, &QPushButton::clicked, this, &LessonCardTitle::onShowMenu);
    connect(detectButton, &QPushButton::clicked, this, &LessonCardTitle::onShowDeviceDetect);
    connect(backButton, &QPushButton::clicked, this, &LessonCardTitle::onBackCouerseWare);
}

void LessonCardTitle::showBackButton()
{
    appTitle->hide();
    backButton->show();
}

void LessonCardTitle::onRefresh()
{
    qInfo() << "LessonCardTitle::onRefresh lessonCardRefresh!";
    LearnCenterProxy::instance()->reloadClassList();
}

void LessonCardTitle::onShowMenu()
{
    auto *menu = new SystemMenu(nullptr);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPoint at(menuButton->x() + menuButton->width() / 2 - menu->width() + 38,
                    menuButton->y() + menuButton->height() / 2);
    menu->popupAt(mapToGlobal(at));
}

void LessonCardTitle::onShowDeviceDetect()
{
    const QPoint at = mapToGlobal(QPoint(detectButton->x() - 711, detectButton->y() + 65));
    LearnCenterHooks::instance().showDeviceDetect(window(), QRect(at, QSize(564, 606)));
}

void LessonCardTitle::onBackCouerseWare()
{
    qInfo() << "LessonCardTitle::onBackCouerseWare onBackCouerseWare............";
    emit sigback();
}

void LessonCardTitle::hidebackBttton()
{
    appTitle->show();
    backTitle->hide();
    backButton->hide();
}

LessonEvaluateTitle::LessonEvaluateTitle(QWidget *parent) : TitleBaseWidget(parent)
{
    setObjectName(QStringLiteral("centerTitle"));
    backButton = new ToolButton(this);
    backButton->setObjectName(QStringLiteral("l_back"));
    backButton->setFixedSize(60, 30);
    backButton->setCaption(QStringLiteral("返回"));
    courseName = new QLabel(QStringLiteral("领取精品课"), this);
    courseName->setObjectName(QStringLiteral("l_courseName"));
    courseName->hide();
    m_refreshButton->hide();
    m_layout->addSpacing(20);
    m_layout->addWidget(backButton);
    m_layout->addStretch();
    m_layout->addWidget(courseName);
    m_layout->addStretch();
    m_layout->addWidget(m_refreshButton);
    m_layout->addSpacing(10);
    m_layout->addWidget(m_minButton);
    m_layout->addWidget(m_maxButton);
    m_layout->addWidget(m_closeButton);
    connect(backButton, &QPushButton::clicked, this, &LessonEvaluateTitle::onBackHome);
}

void LessonEvaluateTitle::onBackHome()
{
    emit notifyBackHome();
    LearnCenterProxy::instance()->showLessonCardsAndReload();
}

// ---- pages -------------------------------------------------------------------

namespace {
// A page with a top bar and a stack of pages, each with a grid.
QStackedWidget *buildForm(QWidget *w, const char *name, QHBoxLayout **titleLayout, QGridLayout **grids, int pages)
{
    w->setObjectName(QLatin1String(name));
    w->setWindowTitle(QStringLiteral("Form"));
    w->resize(908, 577);
    auto *v = new QVBoxLayout(w);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(w);
    bar->setObjectName(QStringLiteral("widget"));
    auto *h = new QHBoxLayout(bar);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    *titleLayout = h;
    auto *stack = new QStackedWidget(w);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    for (int i = 0; i < pages; ++i) {
        auto *page = new QWidget(stack);
        page->setObjectName(QStringLiteral("page_%1").arg(i + 1));
        grids[i] = new QGridLayout(page);
        grids[i]->setObjectName(QStringLiteral("gridLayout_%1").arg(i + 1));
        grids[i]->setSpacing(0);
        grids[i]->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(page);
    }
    v->addWidget(bar);
    v->addWidget(stack, 1);
    return stack;
}
}  // namespace

LessonCardWidget::LessonCardWidget(LearnCenterWidget *parent) : QWidget(parent)
{
    m_stack = buildForm(this, "LessonCardWidget", &m_titleLayout, m_grids, 4);
    m_stack->setCurrentIndex(3);
    initLoadingUi();
    connect(m_list, &ClassListWidget::signalBack, this, &LessonCardWidget::onBackCourseWareButton);
    connect(m_title, &LessonCardTitle::sigback, this, &LessonCardWidget::onBackLessonWidget);
    connect(m_list, &ClassListWidget::closeLoading, this, &LessonCardWidget::onCloseLoadingDialog);
    connect(m_list, &ClassListWidget::hideBackBtn, m_title, &LessonCardTitle::hidebackBttton);
}

void LessonCardWidget::initLoadingUi()
{
    m_title = new LessonCardTitle(this);
    m_titleLayout->addWidget(m_title);
    m_loading = new LoadingDlg(this);
    m_loading->setWindowFlags(Qt::Widget);
    m_loading->setFixedSize(300, 300);
    m_grids[3]->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    qInfo() << "LessonCardWidget::initLoadingUi loading";
    m_list = new ClassListWidget(this);
    m_list->loadLoginPage();
    m_grids[0]->addWidget(m_list);
    QTimer::singleShot(300, this, &LessonCardWidget::initRetryUi);
}

void LessonCardWidget::initRetryUi()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("c_retryWidget"));
    w->setContentsMargins(0, 0, 0, 10);
    w->setStyleSheet(QStringLiteral("QWidget#c_retryWidget{background:#FFFFFF;border-bottom-right-radius: 8px;"
                                    "border-bottom-left-radius: 8px;}"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *img = new QLabel(w);
    img->setObjectName(QStringLiteral("c_retryImg"));
    img->setFixedSize(250, 186);
    auto *tip = new QLabel(QStringLiteral("网络不稳定, 请检查网络后刷新"), w);
    tip->setObjectName(QStringLiteral("c_noClassTip"));
    tip->setFixedHeight(14);
    m_retry = new QPushButton(QStringLiteral("重试"), w);
    m_retry->setObjectName(QStringLiteral("c_retryBtn"));
    m_retry->setFixedSize(140, 40);
    m_retry->setCursor(Qt::PointingHandCursor);
    v->addStretch();
    v->addWidget(img, 0, Qt::AlignCenter);
    v->addSpacing(8);
    v->addWidget(tip, 0, Qt::AlignCenter);
    v->addSpacing(24);
    v->addWidget(m_retry, 0, Qt::AlignCenter);
    v->addSpacing(42);
    v->addStretch();
    m_grids[1]->addWidget(w);
    connect(m_retry, &QPushButton::clicked, this, &LessonCardWidget::onRetryClicked);
}

QWidget *LessonCardWidget::retryPage() const
{
    return m_stack->widget(1);
}

int LessonCardWidget::currentPage() const
{
    return m_stack->currentIndex();
}

void LessonCardWidget::showContentPage()
{
    m_stack->setCurrentIndex(0);
}

void LessonCardWidget::showLoadingPage()
{
    m_stack->setCurrentIndex(3);
}

void LessonCardWidget::changeToRetryPage()
{
    qInfo() << "LessonCardWidget::changeToRetryPage ui->page_2";
    m_stack->setCurrentIndex(1);
}

void LessonCardWidget::onRetryClicked()
{
    m_list->reload();
}

void LessonCardWidget::onBackCourseWareButton()
{
    qInfo() << "LessonCardWidget::onBackCourseWareButton BackCourseWareButton";
    m_title->showBackButton();
}

void LessonCardWidget::onBackLessonWidget()
{
    qInfo() << "LessonCardWidget::onBackLessonWidget BackLessonWidget";
    m_list->goBack();
}

void LessonCardWidget::onCloseLoadingDialog()
{
    qInfo() << "LessonCardWidget::onCloseLoadingDialog swtichLoadpage";
    m_stack->setCurrentIndex(0);
}

LessonEvaluateWidget::LessonEvaluateWidget(QWidget *parent) : QWidget(parent)
{
    QHBoxLayout *titleLayout = nullptr;
    QGridLayout *grid[1] = {nullptr};
    buildForm(this, "LessonEvaluateWidget", &titleLayout, grid, 1);
    m_title = new LessonEvaluateTitle(this);
    titleLayout->addWidget(m_title);
    m_evaluate = new ClassEvaluateWidget(this);
    grid[0]->addWidget(m_evaluate);
    connect(m_title, &LessonEvaluateTitle::notifyBackHome, this, &LessonEvaluateWidget::destroyWebView);
    connect(m_evaluate, &ClassEvaluateWidget::notifyDestroyWeb, this, &LessonEvaluateWidget::destroyWebView);
    connect(m_evaluate, &ClassEvaluateWidget::evaluationFinished, this,
            [] { LearnCenterProxy::instance()->showLessonCardsAndReload(); });
}

void LessonEvaluateWidget::destroyWebView()
{
    m_evaluate->deleteWebView();
}

void LessonEvaluateWidget::initState(const QJsonObject &obj)
{
    if (!m_evaluate)
        return;
    m_evaluate->initWebView();
    QJsonObject copy = obj;
    copy.insert(QStringLiteral("role"), 0);
    copy.insert(QStringLiteral("access_token"), Context::instance()->data()->accessToken);
    copy.insert(QStringLiteral("outside"), 1);
    if (!copy.contains(QStringLiteral("url")))
        copy.insert(QStringLiteral("url"), Context::instance()->data()->evaluationUrl);
    QJsonObject shown = copy;
    shown.remove(QStringLiteral("access_token"));
    qInfo() << "LessonEvaluateWidget::initState" << shown;
    m_evaluate->setEvaluateInfo(copy);
}

// ---- panel -------------------------------------------------------------------

LearnCenterWidget::LearnCenterWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LearnCenterWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(742, 363);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    grid->addWidget(m_stack);
    auto *page1 = new QWidget(m_stack);
    page1->setObjectName(QStringLiteral("page_1"));
    auto *page2 = new QWidget(m_stack);
    page2->setObjectName(QStringLiteral("page_2"));
    auto *g1 = new QGridLayout(page1);
    g1->setObjectName(QStringLiteral("lessonCardGridLayout"));
    auto *g2 = new QGridLayout(page2);
    g2->setObjectName(QStringLiteral("lessonEvaluateGridLayout"));
    for (QGridLayout *g : {g1, g2}) {
        g->setSpacing(0);
        g->setContentsMargins(0, 0, 0, 0);
    }
    m_stack->addWidget(page1);
    m_stack->addWidget(page2);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    m_cards = new LessonCardWidget(this);
    g1->addWidget(m_cards);
    m_evaluate = new LessonEvaluateWidget(this);
    g2->addWidget(m_evaluate);
    DataProvider::instance()->setDialogParent(this);
}

int LearnCenterWidget::currentPage() const
{
    return m_stack->currentIndex();
}

void LearnCenterWidget::showContentPage()
{
    if (m_cards)
        m_cards->showContentPage();
}

void LearnCenterWidget::showLoadingPage()
{
    if (m_cards)
        m_cards->showLoadingPage();
}

void LearnCenterWidget::changeToRetryPage()
{
    if (m_cards)
        m_cards->changeToRetryPage();
}

void LearnCenterWidget::showLessonCards()
{
    if (!m_cards)
        return;
    m_stack->setCurrentIndex(0);
    m_cards->showLoadingPage();
}

void LearnCenterWidget::reloadClassList()
{
    if (m_cards && m_cards->classList())
        m_cards->classList()->reload();
}

void LearnCenterWidget::resetLastClassId()
{
    if (m_cards && m_cards->classList())
        m_cards->classList()->resetLastClassId();
}

void LearnCenterWidget::displayLessonEvaluate(const QJsonObject &obj)
{
    qInfo() << "LearnCenterWidget::displayLessonEvaluate" << obj;
    if (!m_evaluate)
        return;
    m_stack->setCurrentIndex(1);
    m_evaluate->initState(obj);
}

}  // namespace replay
