#pragma once
// The classroom's main toast window: rows with a kind icon and a text, most of
// them closing on a timer, plus one sticky row that stays until closed.

#include "ToastStack.h"

#include <QPixmap>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class PixmapButton;

class ControllableToast : public ToastStack
{
    Q_OBJECT
public:
    enum TIP_TYPE {
        TIP_SUCCESS = 0,
        TIP_NORMAL = 1,
        TIP_WARNING = 2,
        TIP_ERROR = 3,
        TIP_IMPORTANT = 4,
    };

    explicit ControllableToast(QWidget *parent = nullptr);

    // The entry the rest of the classroom calls. ms > 0: a row closing after
    // ms; ms == -1 with show: the sticky row; ms == -1 without show: close the
    // sticky row; anything else: a row closing after 5000 ms.
    static void showToast(const QString &text, TIP_TYPE type, int ms, bool show = true);
    // The process-wide window, or none before the first showToast.
    static ControllableToast *existingInstance();

    void showMessage(const QString &text, TIP_TYPE type, int ms);
    void closeStickyMessage();

    QWidget *stickyRow() const;

public slots:
    void onPageMove();
    void onClose();

private:
    QPointer<class ToastLabel> m_sticky;
};

class ToastLabel : public ToastRowBase
{
    Q_OBJECT
public:
    explicit ToastLabel(QWidget *parent = nullptr);

    void setMessage(const QString &text, ControllableToast::TIP_TYPE type, int ms);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

    static QString iconPath(int type);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    PixmapButton *m_close = nullptr;
    QPixmap m_importantIcon;
};
