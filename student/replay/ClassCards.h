#pragma once
// The learning centre's lesson cards: one card per lesson (time, tips, enter
// or replay button, chapter, subject and course, the teachers' avatars, the
// evaluate button) over a picture, and the horizontally paged strip of cards
// with filler cards for days without lessons.
//
// Pictures and avatars are fetched only over https (or from the loopback
// development service), at most kMaxImageBytes, decoded as images before
// they are saved, and cached per user under the MD5 of their URL. Downloads
// and cached files alike are decoded only when their declared size is at
// most BoundedImage::kMaxSide on a side.

#include "LearnCenterTypes.h"

#include <QDate>
#include <QFrame>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QNetworkAccessManager;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTimeLine;

namespace replay {

namespace ImageCache {
constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
QString folder();                   // created, per user
QString pathOf(const QString &url); // folder + md5(url) + ".png"
bool acceptable(const QUrl &url);
// The cached picture, or a fetch (done gets a null image on failure).
void load(QNetworkAccessManager *nam, const QString &url, QObject *context,
          const std::function<void(const QImage &)> &done);
}  // namespace ImageCache

// A horizontal strip: a scroll area without bars over a row, and the
// animation that slides it by `delta` pixels (both strips use them).
QScrollArea *makeStrip(QWidget *parent, QWidget **content, QHBoxLayout **row);
QPropertyAnimation *slideScrollBar(QScrollArea *scroll, int delta, int ms, QObject *parent);

// Layout of the strip, kept in one place.
namespace CardStrip {
constexpr int kSlots = 5;
constexpr int kPageStep = 1;
constexpr int kCardWidth = 290;
constexpr int kCardHeight = 380;
constexpr int kAnimationMs = 300;
}  // namespace CardStrip

class HeadImg : public QWidget {
    Q_OBJECT
public:
    explicit HeadImg(const QString &picture, QWidget *parent = nullptr);
    QPixmap pixmap() const { return m_pixmap; }
private:
    QPixmap m_pixmap;
};

class RoundMovieWidget : public QWidget {
    Q_OBJECT
public:
    explicit RoundMovieWidget(QWidget *parent = nullptr);
    void setPixmap(const QPixmap &pixmap);
    void setRingWidth(int width) { m_ring = width; update(); }
    QPixmap pixmap() const { return m_pixmap; }
public slots:
    void onFrameChanged(int frame);
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QPixmap m_pixmap;
    QTimeLine *m_timeLine;
    int m_angle = 0;
    int m_ring = 4;
    QColor m_ringColor{"#F1F1F1"};
};

class HeadItem : public QWidget {
    Q_OBJECT
public:
    explicit HeadItem(QWidget *parent = nullptr);
    void setTeacher(const QString &imgUrl, int type, const QString &name);
    void loadHeadImg(const QString &url);
    static QString roleText(int type);
    RoundMovieWidget *avatar() const { return m_avatar; }
    QString role() const;
public slots:
    void onHeadImg();
private:
    RoundMovieWidget *m_avatar;
    QLabel *m_role;
    QLabel *m_name;
    QNetworkAccessManager *m_nam;
};

class TeacherHeadWidget : public QWidget {
    Q_OBJECT
public:
    explicit TeacherHeadWidget(QWidget *parent = nullptr);
    void setTeachers(const QList<TeacherEntry> &teachers);
    void clear();
    QList<HeadItem *> items() const { return m_items; }
private:
    QHBoxLayout *m_layout;
    QList<HeadItem *> m_items;
};

class ClassEntranceWidget : public QFrame {
    Q_OBJECT
public:
    explicit ClassEntranceWidget(QWidget *parent = nullptr);
    void setImgUrl(const QString &url);
    QPixmap picture() const { return m_picture; }
public slots:
    void setRemoteImg();
protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
private:
    QPixmap m_picture;
    QPainterPath m_clip;
    QNetworkAccessManager *m_nam = nullptr;
};

class ClassCardWidget : public QWidget {
    Q_OBJECT
public:
    explicit ClassCardWidget(QWidget *parent = nullptr);
    void setCourseInfo(const CourseCardInfo &info);
    CourseCardInfo info() const { return m_info; }
    int currentPage() const;

    // What the buttons send.
    static QJsonObject enterJson(const CourseCardInfo &info);
    static QJsonObject evaluateJson(const CourseCardInfo &info);

    QLabel *classTime = nullptr, *classDes = nullptr, *tip = nullptr;
    QLabel *chapterName = nullptr, *subName = nullptr, *courseName = nullptr;
    QPushButton *enterButton = nullptr, *evaluateButton = nullptr;
    ClassEntranceWidget *entrance = nullptr;
    TeacherHeadWidget *teachers = nullptr;

public slots:
    void onEnterClassBtnClicked();
    void onEvaluateBtnClicked();

private:
    CourseCardInfo m_info;
    QStackedLayout *m_stack;
};

class CardWidget : public QWidget {
    Q_OBJECT
public:
    explicit CardWidget(QWidget *parent = nullptr);
    int cardKind() const;
    ClassCardWidget *card() const { return m_card; }
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    ClassCardWidget *m_card;
};

class CardListWidget : public QWidget {
    Q_OBJECT
public:
    explicit CardListWidget(QWidget *parent = nullptr);
    ~CardListWidget() override;

    // The records (the strip owns them) and the current one.
    void setRecords(const QList<CourseCardInfo> &records);
    QList<CourseCardInfo> records() const;
    int curIndex() const { return m_curIndex; }
    QList<CardWidget *> cards() const { return m_cards; }
    bool animating() const { return m_animating; }

    void refreshCards(int index);
    void dropInsertedNoClass(int offset);
    // Moves the strip to a day (the week strip and calendar call this).
    void showDate(const QDate &date);

signals:
    void sigCurCardDate(QDate date);

public slots:
    void onStartNetworkRequest();
    void onLeftClick();
    void onRightClick();
    void updateWidget_pre();
    void updateWidget_back();
    void updateLeftAndRightBtn();
    bool isNeedRequestData(QDate date);
    void insertBlankClassInfo();
    bool isNeedInsertNoClassInfo(QDate date);
    void insertNoClassByDate(QDate date);
    void updateIndexByToday(QDate date);
    void slipAnimation(bool isLeft);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CardWidget *makeCard(int record);
    void rebuildCards();
    // False (and the retry page shown) when the request failed.
    bool fetchInto(const QDate &start, int direction, int at, bool front);
    void animate(int delta, const std::function<void()> &finished);

    QScrollArea *m_scroll;
    QWidget *m_content;
    QHBoxLayout *m_row;
    QList<CardWidget *> m_cards;
    QList<CourseCardInfo *> m_records;
    QPushButton *m_left;
    QPushButton *m_right;
    int m_curIndex = 2;
    int m_inserted = -1;
    int m_frontCount = 0;
    bool m_animating = false;
    QPointer<QPropertyAnimation> m_animation;
};

}  // namespace replay
