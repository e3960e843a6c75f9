#pragma once
// The native object inside the board scene ("mainHelper" in the flickable
// of qrc:/res/main.qml). It keeps the scene's shape items in step with the
// whiteboard records: received and replayed elements are created, changed
// or deleted here; the student's own shapes come back as JSON reports and
// leave as records through the board view. It also keeps the pictures of
// each page and fetches the ones the other party puts on the board.
//
// The scene declares the item-making functions (insertLine, insertRect, ...)
// on this very instance; they are called by name.

#include "GraphicsData.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>

#include <functional>

class GraphicsView;
class QNetworkAccessManager;

// A picture of a page: where it lies and what it shows.
struct InsertImageData {
    QPointF pt1;         // top-left on the board
    QPointF pt2;         // bottom-right
    QImage image;        // the picture shown
    QImage scaledImage;  // the picture at the item's size after a move or resize
    QString url;         // empty for pictures inserted without an address
    bool pending = false;  // the placeholder, while its picture downloads
};

class MainHelper : public QObject {
    Q_OBJECT
    // The scene sizes the helper from getPPtWidth/getPPtHeight.
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
public:
    explicit MainHelper(QObject *parent = nullptr);
    ~MainHelper() override;

    // Records the GUI thread; called by main before the board exists.
    static void setMainThreadId();
    static bool hasMainThreadId();

    // Received, replayed, undone and redone elements of the page shown.
    void updateGraphicByRemoteData(const GraphicsData &data);
    void clearAllGraphicItems(bool clearImages);
    int deleteSelectedItem();
    void deleteItemById(int id);

    void insertImageToQml(int id, const QRectF &rect, const QString &coursewareId, const QString &pageId,
                          const QImage &image);
    void insertImageToQmlEx(int id, const QRectF &rect, const QString &coursewareId, const QString &pageId,
                            const QImage &image, const QString &url);
    void restoreInsertImage(const QString &coursewareId, const QString &pageId);
    void updateInsertImageItem(QObject *item, int id);
    // Reports an item's present state (the item-report form of updateItem).
    void updateItem(QObject *item);
    void setCurrentItemColor(const QString &color);
    void setCurrentItemPenWidth(int width);
    void setCurrentItemFontSize(int size);

    // Where changeQMlweb may send the scene: the main window's courseware
    // check. Until one is installed every address is refused.
    using UrlCheck = std::function<bool(const QString &)>;
    static void setCoursewareUrlCheck(UrlCheck check);

    // Bounds on what the other party sends.
    static constexpr int kMinPenWidth = 1, kMaxPenWidth = 64;
    static constexpr int kMinFontSize = 1, kMaxFontSize = 200;
    static constexpr double kMaxCoordinate = 100000.0;

    // Inspection (tests, the board view).
    QObject *studentItem(int id) const { return m_stuItems.value(id); }
    QObject *teacherItem(int id) const { return m_teaItems.value(id); }
    int studentItemCount() const { return m_stuItems.size(); }
    int teacherItemCount() const { return m_teaItems.size(); }
    QObject *currentItem() const { return m_currentItem; }
    int itemId() const { return m_itemId; }
    int roleType() const { return m_roleType; }
    QMap<int, InsertImageData> pageImages(const QString &key) const { return m_pageImages.value(key); }
    // The page the board shows, kept in step by the board view so that a
    // clear, a delete or a finished download acts on the right page.
    void setCurrentPage(const QString &coursewareId, const QString &pageId)
    {
        m_coursewareId = coursewareId;
        m_pageId = pageId;
    }
    QString currentPageKey() const { return m_coursewareId + QLatin1Char('_') + m_pageId; }
    const QImage *downloadingImage() const { return m_downloadingImage; }
    int downloadsRunning() const { return m_downloads; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int w);
    void setHeight(int h);

signals:
    void updateGraphicItem(GraphicsData data);
    void updateGraphicItemNoSave(GraphicsData data, bool bSave);
    void modeChanged(QString mode);
    void emitTest();
    void sigClearRedoStack();
    void sigImageInfo(int id, QString url, QPointF point1, QPointF point2, QString pageId, QString courseId);
    void tes();
    void widthChanged();
    void heightChanged();
    // A picture download ended (placed, or removed after a failure).
    void pictureSettled(int id, bool ok);

public slots:
    void loadCompleted();
    void insertFinished(QObject *item);
    void setItemId(int id);
    void updateItemId(int id);
    int getItemId();
    short getTxtFontsize(short fsize) { return fsize; }
    short returnTxtFontsize(short fsize) { return fsize; }
    void updateItem(QString data);
    void clearRedoStack();
    void updateInsertImageData(QString data);
    void unSeletedAllItems();
    int getmainHelpType() { return m_roleType; }
    void currSelectedItem(QObject *item);
    void currSelectedItem();
    void updateMouseEnabled(bool enable);
    QString getCurrentItem();
    int getPPtWidth();
    int getPPtHeight();
    void sethidetextrect();
    void showtxtrect();
    void setItemFocus() {}
    void seletcurrtxtitem();
    void setroletype(int roletype) { m_roleType = roletype; }
    void changeQMlweb(QString str);
    void changeQmlMode(bool able);
    void showbackborad();
    void swithcosetype(QString typr);
    void changLeveValue(bool able);
    void onDownLoad(int id, QString url, QPointF point1, QPointF point2, QString pageId, QString courseId);

private slots:
    void slot_initDefaultDownloadingImgImpl();

private:
    // Calls a function the scene declares on this instance. False (logged)
    // when the scene has none of that name and argument count.
    bool callScene(const char *name, const QVariantList &args = {});
    GraphicsView *boardView() const;
    void removeItem(QHash<int, QPointer<QObject>> &registry, int id);
    QHash<int, QPointer<QObject>> &registryFor(const QByteArray &role);
    void pictureArrived(int id, const QString &pageKey, QPointer<QObject> placeholder, bool ok, const QImage &image,
                        const QByteArray &bytes, const QString &url, const QString &why);
    void storePageImage(const QString &coursewareId, const QString &pageId, int id, const QRectF &rect,
                        const QImage &image, const QString &url);
    void reportItem(QObject *item);

    QHash<int, QPointer<QObject>> m_stuItems;
    QHash<int, QPointer<QObject>> m_teaItems;
    QHash<QString, QMap<int, InsertImageData>> m_pageImages;
    QString m_coursewareId;
    QString m_pageId;
    QPointer<QObject> m_currentItem;
    int m_itemId = 0;
    int m_roleType = 1;
    QImage *m_downloadingImage = nullptr;
    bool m_restoring = false;

    int m_width = 0;
    int m_height = 0;
    QNetworkAccessManager *m_nam = nullptr;
    int m_downloads = 0;
};
