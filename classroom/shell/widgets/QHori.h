#pragma once
// Eye-protection tint: a mouse-transparent overlay laid over a widget, kept in
// place by an event filter, and one process-wide switch for every overlay.

#include <QDialog>
#include <QMutex>
#include <QObject>
#include <QPushButton>
#include <QQuickWidget>
#include <QVector>
#include <QWidget>

// The overlay itself. Deliberately without a meta-object of its own, so the
// widget style treats it as a plain QWidget and paints its style-sheet background.
class QHoriCoat : public QWidget
{
public:
    using QWidget::QWidget;
};

class QHori
{
public:
    virtual ~QHori() = default;

    virtual bool setCoatStyleSheet(const QString &style);
    virtual void coatHook() {}
    virtual void coatEventFilter(QObject *watched, QEvent *event);
    virtual void updateCoatGeometry();

    QWidget *coat() const { return m_coat; }
    QWidget *watchedWidget() const { return m_watched; }

protected:
    // Unregisters the overlay and deletes it later; run by the destructors of
    // the combined classes while their Qt base still exists.
    void releaseCoat();

    QWidget *m_coat = nullptr;
    QWidget *m_watched = nullptr;
};

class QHoriManager : public QObject
{
    Q_OBJECT
public:
    static QHoriManager *instance();

    void addCoat(QWidget *coat);
    void removeCoat(QWidget *coat);
    void setEyeProtection(bool on);
    bool eyeProtection() const { return m_eyeProtection; }
    QVector<QWidget *> coats() const;

private:
    QHoriManager() = default;

    bool m_eyeProtection = false;
    mutable QMutex m_mutex;
    QVector<QWidget *> m_coats;
};

class QHoriWidget : public QWidget, public QHori
{
public:
    explicit QHoriWidget(QWidget *parent = nullptr);
    ~QHoriWidget() override;

    virtual bool initCoat(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class QHoriButton : public QPushButton, public QHori
{
public:
    explicit QHoriButton(QWidget *parent = nullptr);
    ~QHoriButton() override;

    virtual bool initCoat(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class QHoriDialog : public QDialog, public QHori
{
public:
    explicit QHoriDialog(QWidget *parent = nullptr);
    ~QHoriDialog() override;

    virtual bool initCoat(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class QHoriQuickWidget : public QQuickWidget, public QHori
{
public:
    explicit QHoriQuickWidget(QWidget *parent = nullptr);
    ~QHoriQuickWidget() override;

    // Unlike the widget form, the overlay is a plain QWidget and is neither
    // hidden nor placed here: the watched widget's next event does that.
    virtual bool initCoat(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The evaluation dialog's catalogue panel: covers itself shortly after creation.
class CatalogHorWidget : public QHoriWidget
{
    Q_OBJECT
public:
    explicit CatalogHorWidget(QWidget *parent = nullptr);
};
