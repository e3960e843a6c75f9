#pragma once
// The learning centre: a panel with the lesson-card page (title bar over the
// service's class list, with loading and retry pages) and the evaluation
// page; LearnCenterProxy lets the other learning-centre widgets reach the
// current panel without holding it.

#include "TitleBaseWidget.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class ClassEvaluateWidget;

namespace replay {

class ClassListWidget;
class HeadImg;
class LearnCenterWidget;
class LessonCardWidget;
class LessonEvaluateWidget;
class LoadingDlg;
class ToolButton;

class LearnCenterProxy {
public:
    static LearnCenterProxy *instance();
    void setLearnCenter(LearnCenterWidget *panel);
    LearnCenterWidget *learnCenter() const { return m_panel; }

    void changeToRetryPage();
    void showContentPage();
    void showLoadingPage();
    void enterRoom(const QJsonObject &obj);
    void reloadClassList();
    void showLessonCardsAndReload();
    void displayLessonEvaluate(const QJsonObject &obj);

private:
    QPointer<LearnCenterWidget> m_panel;
};

class LessonCardTitle : public TitleBaseWidget {
    Q_OBJECT
public:
    explicit LessonCardTitle(QWidget *parent = nullptr);
    void showBackButton();

    QLabel *appTitle = nullptr;
    HeadImg *avatar = nullptr;
    QLabel *stuName = nullptr;
    QLabel *backTitle = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *menuButton = nullptr;
    QPushButton *detectButton = nullptr;

signals:
    void sigback();

public slots:
    void onRefresh();
    void onShowMenu();
    void onTestSwitch() {}
    void onDevevSelectDialg() {}
    void onShowDeviceDetect();
    void onBackCouerseWare();
    void hidebackBttton();
};

class LessonEvaluateTitle : public TitleBaseWidget {
    Q_OBJECT
public:
    explicit LessonEvaluateTitle(QWidget *parent = nullptr);
    ToolButton *backButton = nullptr;
    QLabel *courseName = nullptr;

signals:
    void notifyBackHome();

public slots:
    void onRefresh() {}
    void onBackHome();
};

class LessonCardWidget : public QWidget {
    Q_OBJECT
public:
    explicit LessonCardWidget(LearnCenterWidget *parent);

    void showContentPage();
    void showLoadingPage();
    void changeToRetryPage();
    int currentPage() const;
    QWidget *retryPage() const;
    ClassListWidget *classList() const { return m_list; }
    LessonCardTitle *title() const { return m_title; }
    QPushButton *retryButton() const { return m_retry; }

public slots:
    void onRetryClicked();
    void onBackCourseWareButton();
    void onBackLessonWidget();
    void onCloseLoadingDialog();

private:
    void initLoadingUi();
    void initRetryUi();

    QStackedWidget *m_stack;
    QHBoxLayout *m_titleLayout;
    QGridLayout *m_grids[4];
    LessonCardTitle *m_title = nullptr;
    ClassListWidget *m_list = nullptr;
    LoadingDlg *m_loading = nullptr;
    QPushButton *m_retry = nullptr;
};

class LessonEvaluateWidget : public QWidget {
    Q_OBJECT
public:
    explicit LessonEvaluateWidget(QWidget *parent = nullptr);
    void initState(const QJsonObject &obj);
    ClassEvaluateWidget *evaluation() const { return m_evaluate; }
    LessonEvaluateTitle *title() const { return m_title; }

public slots:
    void destroyWebView();

private:
    LessonEvaluateTitle *m_title;
    ClassEvaluateWidget *m_evaluate;
};

class LearnCenterWidget : public QWidget {
    Q_OBJECT
public:
    explicit LearnCenterWidget(QWidget *parent = nullptr);

    void showContentPage();
    void showLoadingPage();
    void changeToRetryPage();
    void showLessonCards();
    void reloadClassList();
    void resetLastClassId();
    void displayLessonEvaluate(const QJsonObject &obj);

    int currentPage() const;
    LessonCardWidget *lessonCards() const { return m_cards; }
    LessonEvaluateWidget *lessonEvaluate() const { return m_evaluate; }

signals:
    void enterRoom(QJsonObject obj);

private:
    QStackedWidget *m_stack;
    LessonCardWidget *m_cards;
    LessonEvaluateWidget *m_evaluate;
};

}  // namespace replay
