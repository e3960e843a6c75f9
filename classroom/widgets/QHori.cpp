#include "QHori.h"

#include <QEvent>
#include <QMutexLocker>
#include <QTimer>

namespace {

const char kCoatStyle[] = "QWidget{background-color:rgba(20,66,0,0.15);}";

// Shared by the button and dialog forms: the overlay is created but left for
// the watched widget's next event to place, hide or show.
bool initUnplacedCoat(QHori &hori, QWidget *self, QWidget *watched, QWidget *&coat,
                      QWidget *&watchedField, bool plainWidget)
{
    if (watchedField)
        return false;
    watchedField = watched;
    coat = plainWidget ? new QWidget(self) : new QHoriCoat(self);
    QHoriManager::instance()->addCoat(coat);
    if (watched)
        watched->installEventFilter(self);
    hori.setCoatStyleSheet(QString::fromLatin1(kCoatStyle));
    return true;
}

}  // namespace

bool QHori::setCoatStyleSheet(const QString &style)
{
    if (!m_coat)
        return false;
    m_coat->setStyleSheet(style);
    m_coat->setAttribute(Qt::WA_TransparentForMouseEvents);
    return true;
}

void QHori::coatEventFilter(QObject *watched, QEvent *event)
{
    if (!m_coat)
        return;
    if (!QHoriManager::instance()->eyeProtection()) {
        m_coat->hide();
        return;
    }
    if (watched != m_watched || !m_watched)
        return;
    m_coat->setGeometry(0, 0, m_watched->width(), m_watched->height());
    switch (event->type()) {
    case QEvent::Show:
        m_coat->show();
        break;
    case QEvent::Hide:
        m_coat->hide();
        break;
    case QEvent::Close:
        QHoriManager::instance()->removeCoat(m_coat);
        break;
    default:
        break;
    }
}

void QHori::updateCoatGeometry()
{
    if (!m_watched || !m_coat)
        return;
    m_coat->setGeometry(0, 0, m_watched->width(), m_watched->height());
    if (!QHoriManager::instance()->eyeProtection())
        m_coat->hide();
}

void QHori::releaseCoat()
{
    if (!m_coat)
        return;
    QHoriManager::instance()->removeCoat(m_coat);
    m_coat->deleteLater();
    m_coat = nullptr;
}

QHoriManager *QHoriManager::instance()
{
    static QHoriManager manager;  // thread-safe function-local static
    return &manager;
}

void QHoriManager::addCoat(QWidget *coat)
{
    QMutexLocker lock(&m_mutex);
    m_coats.append(coat);
}

void QHoriManager::removeCoat(QWidget *coat)
{
    if (!coat)
        return;
    QMutexLocker lock(&m_mutex);
    const int i = m_coats.indexOf(coat);
    if (i >= 0)
        m_coats.remove(i);
}

QVector<QWidget *> QHoriManager::coats() const
{
    QMutexLocker lock(&m_mutex);
    return m_coats;
}

void QHoriManager::setEyeProtection(bool on)
{
    m_eyeProtection = on;
    // Walk a copy: showing or hiding an overlay may reach removeCoat() through
    // an event filter, and the mutex is not recursive.
    const QVector<QWidget *> list = coats();
    for (QWidget *coat : list) {
        if (!coat)
            break;
        if (on) {
            if (coat->isHidden()) {
                coat->hide();
                // No window type in the flags, so it stays a child widget.
                coat->setWindowFlags(Qt::WindowStaysOnTopHint);
                coat->show();
            }
        } else if (coat->isVisible()) {
            coat->hide();
        }
    }
}

// --- combined classes -------------------------------------------------------

bool QHoriWidget::initCoat(QWidget *watched)
{
    if (m_watched)
        return false;
    m_watched = watched;
    m_coat = new QHoriCoat(this);
    m_coat->hide();
    if (QHoriManager::instance()->eyeProtection() && watched) {
        m_coat->setGeometry(0, 0, watched->width(), watched->height());
        m_coat->show();
    }
    QHoriManager::instance()->addCoat(m_coat);
    if (watched)
        watched->installEventFilter(this);
    setCoatStyleSheet(QString::fromLatin1(kCoatStyle));
    return true;
}

bool QHoriButton::initCoat(QWidget *watched)
{
    return initUnplacedCoat(*this, this, watched, m_coat, m_watched, false);
}

bool QHoriDialog::initCoat(QWidget *watched)
{
    return initUnplacedCoat(*this, this, watched, m_coat, m_watched, false);
}

bool QHoriQuickWidget::initCoat(QWidget *watched)
{
    return initUnplacedCoat(*this, this, watched, m_coat, m_watched, true);
}

CatalogHorWidget::CatalogHorWidget(QWidget *parent) : QHoriWidget(parent)
{
    // Bound to this widget: a widget destroyed before the timer fires gets no overlay.
    QTimer::singleShot(10, this, [this] {
        if (!m_watched)
            initCoat(this);
    });
}
