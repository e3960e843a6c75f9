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

// A Qt base combined with the mix-in: every event of the watched widget goes
// through coatEventFilter first and none is consumed; the destructor
// unregisters the overlay and deletes it later.
template <typename QtBase>
class QHoriCombined : public QtBase, public QHori
{
public:
    explicit QHoriCombined(QWidget *parent = nullptr) : QtBase(parent) {}
    ~QHoriCombined() override { releaseCoat(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        coatEventFilter(watched, event);
        return QObject::eventFilter(watched, event);
    }
};

class QHoriWidget : public QHoriCombined<QWidget>
{
public:
    using QHoriCombined::QHoriCombined;
    virtual bool initCoat(QWidget *watched);
};

class QHoriButton : public QHoriCombined<QPushButton>
{
public:
    using QHoriCombined::QHoriCombined;
    // The overlay is neither hidden nor placed here: the watched widget's next
    // event does that.
    virtual bool initCoat(QWidget *watched);
};

class QHoriDialog : public QHoriCombined<QDialog>
{
public:
    using QHoriCombined::QHoriCombined;
    // The same operation as the button's.
    virtual bool initCoat(QWidget *watched);
};

class QHoriQuickWidget : public QHoriCombined<QQuickWidget>
{
public:
    using QHoriCombined::QHoriCombined;
    // Like the button's, but the overlay is a plain QWidget.
    virtual bool initCoat(QWidget *watched);
};

// The evaluation dialog's catalogue panel: covers itself shortly after creation.
class CatalogHorWidget : public QHoriWidget
{
    Q_OBJECT
public:
    explicit CatalogHorWidget(QWidget *parent = nullptr);
};
