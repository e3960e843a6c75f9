#pragma once
// The smaller toast window of the top bar: rows with an icon from a resource
// path; the eye-protection on/off texts replace each other.

#include "ToastStack.h"

#include <QPointer>

class QHBoxLayout;
class QLabel;

class QxToast : public ToastStack
{
    Q_OBJECT
public:
    explicit QxToast(QWidget *parent = nullptr);

    // The parent counts only on the first call; ms <= 0 shows nothing.
    static void showToast(QWidget *parent, const QString &text, const QString &iconPath, int ms);
    static QxToast *existingInstance();

    void showMessage(const QString &text, const QString &iconPath, int ms);
    void closeStickyMessage();

    QWidget *rowForText(const QString &text) const { return m_rowsByText.value(text); }

public slots:
    void onClose();

private:
    QMap<QString, QWidget *> m_rowsByText;
    QPointer<class QxLabel> m_sticky;  // never set by this program
};

class QxLabel : public ToastRowBase
{
    Q_OBJECT
public:
    explicit QxLabel(QWidget *parent = nullptr);

    void setMessage(const QString &text, const QString &iconPath, int ms);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QHBoxLayout *m_outer = nullptr;
    QHBoxLayout *m_body = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};
