#pragma once
// The updater's windows: the checking dialog, the offer of a new version and
// the download progress with its success and failure pages.

#include "CustomDialogBase.h"

#include <QTimer>
#include <functional>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QScrollArea;
class PaintedButton;
class PixmapButton;

class CheckingDialog : public CustomDialogBase {
    Q_OBJECT
public:
    explicit CheckingDialog(QWidget *parent = nullptr);
    void showChecking();
    void showFailed();
    void showLatest(const QString &version);
    // The service offered a version this program will not take.
    void showRefused(const QString &reason);
    QString dotsText() const;
    QString messageText() const;
    int currentPage() const;
public slots:
    void onTimeout();
private:
    void showMessage(const QString &text);
    QStackedWidget *m_pages;
    QLabel *m_dots;
    QLabel *m_message;
    PaintedButton *m_ok;
    QTimer m_timer;
    int m_counter = 0;
};

class BrinLogoWidget : public QWidget {
    Q_OBJECT
public:
    explicit BrinLogoWidget(QWidget *parent = nullptr);
    void setSubTitle(const QString &text);
private:
    QLabel *m_subTitle;
};

class BrinLogoWidgetEx : public QWidget {
    Q_OBJECT
public:
    explicit BrinLogoWidgetEx(QWidget *parent = nullptr);
    void setSubTitle(const QString &text);
    void setProgress(float v);
    void hideProgress();
    QLabel *progressLabel() const { return m_progress; }
    QLabel *subTitleLabel() const { return m_subTitle; }
public slots:
    void onOpenUrl(QString url);
private:
    QLabel *m_subTitle;
    QLabel *m_progress;
};

class TraitScrollWidget : public QWidget {
    Q_OBJECT
public:
    explicit TraitScrollWidget(QWidget *parent = nullptr);
    void setText(const QString &text);
public slots:
    void onSliderPressed();
    void onSliderReleased();
protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
private:
    QScrollArea *m_area;
    QLabel *m_label;
    bool m_hovered = false;
    bool m_pressed = false;
};

class AutoDownloadWidget : public QWidget {
    Q_OBJECT
public:
    explicit AutoDownloadWidget(QWidget *parent = nullptr);
    void setChecked(bool on);
signals:
    void status(bool stat);
public slots:
    void onClicked();
private:
    void applyPixmaps();
    PixmapButton *m_button;
    bool m_state = false;
};

class UpdateOptsWidget : public QWidget {
    Q_OBJECT
public:
    explicit UpdateOptsWidget(QWidget *parent = nullptr);
    void hideOptionalButtons();
    PaintedButton *skipButton() const { return m_skip; }
    PaintedButton *laterButton() const { return m_later; }
    PaintedButton *updateButton() const { return m_update; }
signals:
    void skip();
    void showNextTime();
    void update();
private:
    PaintedButton *m_skip;
    PaintedButton *m_later;
    PaintedButton *m_update;
};

class UpdateOpDialog : public CustomDialogBase {
    Q_OBJECT
public:
    UpdateOpDialog(bool userTriggered, bool important, bool autoDownload, QWidget *parent = nullptr);
    void setUpdateMessage(const QString &text);
    void setVersionText(const QString &text);
    UpdateOptsWidget *options() const { return m_opts; }
signals:
    void skip();
    void showNextTime();
    void update();
    void btnClose();
    void autoDownload(bool stat);
protected slots:
    void onClose() override;
private:
    BrinLogoWidget *m_logo;
    TraitScrollWidget *m_scroll;
    UpdateOptsWidget *m_opts;
    bool m_important;
};

class UpdateProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit UpdateProgressWidget(QWidget *parent = nullptr);
    void setValue(float v);
    int filledWidth() const { return m_filled; }
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    int m_filled = 0;
};

class UpdatingDialogEx : public CustomDialogBase {
    Q_OBJECT
public:
    UpdatingDialogEx(const QString &title, bool important, QWidget *parent = nullptr);
    void setNewAppPath(const QString &path) { m_newAppPath = path; }
    void setProgressWidget();
    void setSuccessWidget();
    void setFailedWidget(const QString &title);
    bool confirmExit(const QString &title, const QString &text);
    int currentPage() const;
    BrinLogoWidgetEx *logo() const { return m_logo; }
    UpdateProgressWidget *progressBar() const { return m_bar; }
    // Tests answer the exit confirmation through this (2 "确定", 4 "取消",
    // 1 closed); the box is shown to it before it runs.
    static void setConfirmHook(std::function<void(class StyledMessageBox *)> hook);
    // What leaving does when it would quit the application (tests observe it).
    static void setQuitHook(std::function<void()> hook);
signals:
    void retryDownload();
    void cancelDownload();
public slots:
    void onProgress(float v);
    void onClose() override;
    void onRetry();
    void onCancel();
    void onRestart();
private:
    void leave();
    void showSuccessLook();
    void showProgressLook();
    QString m_title;
    bool m_important;
    BrinLogoWidgetEx *m_logo;
    QStackedWidget *m_pages;
    UpdateProgressWidget *m_bar;
    QString m_newAppPath;
    bool m_confirming = false;
    bool m_failed = false;
    float m_progress = 0.f;
};
