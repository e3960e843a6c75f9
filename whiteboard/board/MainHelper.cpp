#include "MainHelper.h"

#include "BoardLog.h"
#include "BoardPictures.h"
#include "DataCenter.h"
#include "GraUtils.h"
#include "GraphicsDataStorage.h"
#include "GraphicsView.h"
#include "LineItemArrow.h"
#include "PageManagerEx.h"
#include "VideoImageItem.h"

#include <QColor>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

Qt::HANDLE g_mainThreadId = nullptr;

MainHelper::UrlCheck &urlCheck()
{
    static MainHelper::UrlCheck check;
    return check;
}

QVariant prop(QObject *o, const char *name) { return o ? o->property(name) : QVariant(); }

QString colorText(qint32 rgb)
{
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff).name();
}

qint32 parseColor(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return 0;
    const QColor c(text);
    return c.isValid() ? (c.red() << 16) | (c.green() << 8) | c.blue() : 0;
}

QPointF pointProp(QObject *o, const char *name) { return prop(o, name).toPointF(); }
QPointF intPointProp(QObject *o, const char *name) { return QPointF(prop(o, name).toPointF().toPoint()); }

int toInt(double v) { return int(v); }

// Received coordinates: finite and inside a generous board.
bool sanePoints(const QVector<QPointF> &points)
{
    for (const QPointF &p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::abs(p.x()) > MainHelper::kMaxCoordinate
            || std::abs(p.y()) > MainHelper::kMaxCoordinate)
            return false;
    }
    return true;
}

QString pointsText(const QVector<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QString::number(p.x()) + QLatin1Char('&') + QString::number(p.y());
    return parts.join(QLatin1Char('#'));
}

}  // namespace

MainHelper::MainHelper(QObject *parent) : QObject(parent)
{
    // Never a blocking-queued connection into the helper's own thread.
    const bool direct = !g_mainThreadId || QThread::currentThreadId() == g_mainThreadId;
    connect(this, &MainHelper::sigImageInfo, this, &MainHelper::onDownLoad,
            direct ? Qt::DirectConnection : Qt::AutoConnection);
    slot_initDefaultDownloadingImgImpl();
}

MainHelper::~MainHelper()
{
    delete m_downloadingImage;
}

void MainHelper::setMainThreadId() { g_mainThreadId = QThread::currentThreadId(); }
bool MainHelper::hasMainThreadId() { return g_mainThreadId != nullptr; }

void MainHelper::setCoursewareUrlCheck(UrlCheck check) { urlCheck() = std::move(check); }

void MainHelper::setWidth(int w)
{
    if (w == m_width)
        return;
    m_width = w;
    emit widthChanged();
}

void MainHelper::setHeight(int h)
{
    if (h == m_height)
        return;
    m_height = h;
    emit heightChanged();
}

void MainHelper::slot_initDefaultDownloadingImgImpl()
{
    if (m_downloadingImage)
        return;
    m_downloadingImage = new QImage(2, 2, QImage::Format_RGBA8888);
    m_downloadingImage->fill(Qt::transparent);
}

bool MainHelper::callScene(const char *name, const QVariantList &args)
{
    // Only functions declared on the instance (the scene's, or a subclass's):
    // the helper's own slots of the same names would call themselves.
    const QMetaObject *mo = metaObject();
    for (int i = mo->methodCount() - 1; i >= staticMetaObject.methodCount(); --i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != name || m.parameterCount() != args.size())
            continue;
        QGenericArgument a[10];
        for (int k = 0; k < args.size() && k < 10; ++k)
            a[k] = Q_ARG(QVariant, args.at(k));
        return m.invoke(this, Qt::AutoConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    }
    qCWarning(lcBoard) << "MainHelper: the scene declares no" << name << "with" << args.size() << "arguments";
    return false;
}

QHash<int, QPointer<QObject>> &MainHelper::registryFor(const QByteArray &role)
{
    return role == "stu" ? m_stuItems : m_teaItems;
}

void MainHelper::removeItem(QHash<int, QPointer<QObject>> &registry, int id)
{
    QPointer<QObject> item = registry.take(id);
    if (!item)
        return;
    if (item == m_currentItem)
        m_currentItem = nullptr;
    item->deleteLater();
}

// --- received elements --------------------------------------------------------

void MainHelper::updateGraphicByRemoteData(const GraphicsData &data)
{
    const QByteArray role = data.roleType;
    qCDebug(lcBoard) << "updateGraphicByRemoteData" << data.actionType << data.graphicsType << role
                     << "tea ids" << m_teaItems.keys();
    const bool known = role == "tea" || role == "stu";
    if (data.actionType == GraphicsAction::Delete) {
        const QString key = currentPageKey();
        for (int id : data.idList) {
            if (known && registryFor(role).contains(id)) {
                removeItem(registryFor(role), id);
                qCDebug(lcBoard) << (role == "tea" ? "clear tea...." : "stu tea....") << id;
            }
            auto page = m_pageImages.find(key);
            if (page != m_pageImages.end())
                page->remove(id);
        }
        return;
    }
    if (!sanePoints(data.points)) {
        qCWarning(lcBoard) << "updateGraphicByRemoteData: refused points out of bounds, id" << data.graphicId;
        return;
    }
    QObject *existing = known ? registryFor(role).value(data.graphicId).data() : nullptr;
    if (existing)
        qCDebug(lcBoard) << "id updateGraphicByRemoteData" << data.graphicId;

    const QString color = colorText(data.color);
    const int pw = qBound(kMinPenWidth, int(data.penWidth), kMaxPenWidth);
    const int fontSize = qBound(kMinFontSize, int(data.fontSize), kMaxFontSize);
    const QVector<QPointF> &pts = data.points;
    const int need = data.graphicsType == GraphicsKind::Triangle ? 3 : 2;
    switch (data.graphicsType) {
    case GraphicsKind::Line: case GraphicsKind::DashLine: case GraphicsKind::ArrowLine:
    case GraphicsKind::Triangle: case GraphicsKind::Rect: case GraphicsKind::Ellipse:
    case GraphicsKind::Text: case GraphicsKind::Image:
        break;
    default:
        return;
    }
    if (pts.size() < need)
        return;
    if (existing && data.actionType == GraphicsAction::Draw)
        qCDebug(lcBoard) << "updateGraphicByRemoteData:Draw but object exist";

    const QPointF p0 = pts.at(0), p1 = pts.at(1);
    const double minX = std::min(p0.x(), p1.x()), minY = std::min(p0.y(), p1.y());
    const double maxX = std::max(p0.x(), p1.x()), maxY = std::max(p0.y(), p1.y());
    const QString roleText = QString::fromUtf8(role);
    const int id = data.graphicId;

    auto setStroke = [&](QObject *o) {
        o->setProperty("m_pwidth", pw);
        o->setProperty("m_color", color);
    };

    switch (data.graphicsType) {
    case GraphicsKind::Line:
    case GraphicsKind::DashLine:
        if (existing) {
            existing->setProperty("m_pt1", p0);
            existing->setProperty("m_pt2", p1);
            setStroke(existing);
        } else {
            callScene(data.graphicsType == GraphicsKind::Line ? "insertLine" : "insertdashLine",
                      {roleText, id, pw, color, p0.x(), p0.y(), p1.x(), p1.y()});
        }
        break;
    case GraphicsKind::ArrowLine: {
        const ArrowHead h = LineItemArrow::arrowHead(p0.x(), p0.y(), p1.x(), p1.y());
        if (existing) {
            existing->setProperty("m_pt1", p0);
            existing->setProperty("m_pt2", p1);
            existing->setProperty("m_pt3", QPointF(h.x3, h.y3));
            existing->setProperty("m_pt4", QPointF(h.x4, h.y4));
            setStroke(existing);
        } else {
            const QJsonObject json{{"pw", pw}, {"color", color}, {"role", roleText}};
            callScene("insertArrowLine", {id, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)),
                                          p0.x(), p0.y(), p1.x(), p1.y(), h.x3, h.y3, h.x4, h.y4});
        }
        break;
    }
    case GraphicsKind::Triangle: {
        const QPointF p2 = pts.at(2);
        if (existing) {
            existing->setProperty("m_pt1", p0);
            existing->setProperty("m_pt2", p1);
            existing->setProperty("m_pt3", p2);
            setStroke(existing);
        } else {
            callScene("insertTrianle", {roleText, id, pw, color, p0.x(), p0.y(), p1.x(), p1.y(), p2.x(), p2.y()});
        }
        break;
    }
    case GraphicsKind::Rect: {
        const int left = toInt(minX), top = toInt(minY), right = toInt(maxX), bottom = toInt(maxY);
        if (existing) {
            existing->setProperty("m_pt1", QPointF(left, top));
            existing->setProperty("m_pt2", QPointF(right, bottom));
            existing->setProperty("x", left);
            existing->setProperty("y", top);
            existing->setProperty("width", right - left);
            existing->setProperty("height", bottom - top);
            setStroke(existing);
        } else {
            callScene("insertRect", {roleText, id, pw, color, double(left), double(top), double(right), double(bottom)});
        }
        break;
    }
    case GraphicsKind::Ellipse: {
        const double ax = std::abs(p1.x() - p0.x()), ay = std::abs(p1.y() - p0.y());
        if (existing) {
            setStroke(existing);
            existing->setProperty("x", toInt(p0.x() - ax));
            existing->setProperty("y", toInt(p0.y() - ay));
            existing->setProperty("width", toInt(2 * ax));
            existing->setProperty("height", toInt(2 * ay));
            existing->setProperty("pt1", p0);
            existing->setProperty("pt2", p1);
            existing->setProperty("m_pt1", p0);
            existing->setProperty("m_pt2", p1);
        } else {
            callScene("insertEllipse", {roleText, id, pw, color, p0.x(), p0.y(), p0.x() - toInt(ax), p0.y() - toInt(ay)});
        }
        break;
    }
    case GraphicsKind::Text: {
        const int left = toInt(minX), top = toInt(minY), right = toInt(maxX), bottom = toInt(maxY);
        // Always plain text: the box shows markup literally.
        const QString text = QString::fromUtf8(data.text);
        if (existing) {
            existing->setProperty("m_pt1", QPointF(left, top));
            existing->setProperty("m_pt2", QPointF(right, bottom));
            setStroke(existing);
            existing->setProperty("m_commtext", text);
            existing->setProperty("m_fontsize", fontSize);
            existing->setProperty("m_hidetxtBorder", true);
            existing->setProperty("contentY", int(data.contentY));
        } else {
            qCDebug(lcBoard) << "insertxttttttttttttttffffffffff roletype" << left << top << right << bottom << text.size();
            callScene("insertText", {QStringList{roleText, QString::number(id)}, pw, color, double(left), double(top),
                                     double(right), double(bottom), text, fontSize, false});
        }
        break;
    }
    case GraphicsKind::Image: {
        const int type = DataCenter::instance()->m_coursewareType;
        qCDebug(lcBoard) << "coureType  =" << type;
        if (type == 2) {
            qCDebug(lcBoard) << "future courese";
            return;
        }
        qCDebug(lcBoard) << "teachcloud courese";
        if (existing) {
            existing->setProperty("x", minX);
            existing->setProperty("y", minY);
            existing->setProperty("width", std::abs(p1.x() - p0.x()));
            existing->setProperty("height", std::abs(p1.y() - p0.y()));
            existing->setProperty("pt1", QPointF(toInt(minX), toInt(minY)));
            existing->setProperty("pt2", QPointF(toInt(maxX), toInt(maxY)));
            qCDebug(lcBoard) << "updateGraphicByRemoteData+++2" << pts.size() << pts;
        } else {
            qCDebug(lcBoard) << "updateGraphicByRemoteData+++1" << id << data.pageId << data.coursewareId << type;
            emit sigImageInfo(id, QString::fromLocal8Bit(data.url), p0, p1, QString::fromLocal8Bit(data.pageId),
                              QString::fromLocal8Bit(data.coursewareId));
        }
        break;
    }
    default:
        break;
    }
}

void MainHelper::insertFinished(QObject *item)
{
    if (!item) {
        qCDebug(lcBoard) << "MainHelper::insertFinished Error: item is null";
        return;
    }
    const int id = prop(item, "key").toInt();
    QString role = prop(item, "roletype").toString();
    if (role.isEmpty())
        role = QStringLiteral("tea");
    qCDebug(lcBoard) << "MainHelper::insertFinished" << id << prop(item, "m_graphId");
    if (prop(item, "isImage").toBool()) {
        updateInsertImageItem(item, id);
        if (m_roleType == 1 && DataCenter::instance()->m_coursewareType != 2)
            updateItem(item);
    } else {
        qCDebug(lcBoard) << "is not image";
    }
    if (role == QLatin1String("tea") || role == QLatin1String("stu")) {
        auto &registry = registryFor(role.toUtf8());
        if (registry.contains(id) && registry.value(id) != item) {
            qCDebug(lcBoard) << "id:" << id << "has inserted";
            removeItem(registry, id);
        }
        qCDebug(lcBoard) << (role == QLatin1String("tea") ? "tea insert" : "stu insert");
        registry.insert(id, item);
    }
    if (m_stuItems.size() > 1) {
        for (auto it = m_stuItems.cbegin(); it != m_stuItems.cend(); ++it) {
            if (it.key() == id || !it.value())
                continue;
            it.value()->setProperty("m_hidetxtBorder", false);
            it.value()->setProperty("textstatus", true);
        }
    }
}

int MainHelper::deleteSelectedItem()
{
    QObject *item = m_currentItem;
    if (!item)
        return 0;
    const int id = prop(item, "key").toInt();
    GraphicsData d;
    d.actionType = GraphicsAction::Delete;
    d.graphicId = id;
    d.idList = {id};
    d.roleType = "stu";
    d.color = parseColor(prop(item, "m_color").toString());
    d.graphicsType = qint16(prop(item, "m_graphId").toInt());
    d.penWidth = qint16(prop(item, "m_pwidth").toInt());
    switch (d.graphicsType) {
    case GraphicsKind::Line: case GraphicsKind::Rect: case GraphicsKind::Ellipse: case GraphicsKind::DashLine:
        d.points = {pointProp(item, "m_pt1"), pointProp(item, "m_pt2")};
        break;
    case GraphicsKind::ArrowLine:
        d.points = {pointProp(item, "m_pt1"), pointProp(item, "m_pt2"), pointProp(item, "m_pt3"), pointProp(item, "m_pt4")};
        break;
    case GraphicsKind::Triangle:
        d.points = {pointProp(item, "m_pt1"), pointProp(item, "m_pt2"), pointProp(item, "m_pt3")};
        break;
    case GraphicsKind::Text:
        d.points = {pointProp(item, "m_pt1"), pointProp(item, "m_pt2")};
        d.text = prop(item, "m_text").toString().toUtf8();
        d.fontSize = qint16(prop(item, "m_fontsize").toInt());
        d.contentY = qint16(prop(item, "contentY").toInt());
        break;
    default:
        break;
    }
    emit updateGraphicItem(d);
    item->deleteLater();
    m_currentItem = nullptr;
    return m_stuItems.remove(id);
}

void MainHelper::deleteItemById(int id)
{
    QPointer<QObject> item = m_stuItems.value(id);
    if (!item)
        return;
    GraphicsData d;
    d.actionType = GraphicsAction::Delete;
    d.graphicId = id;
    d.idList = {id};
    emit updateGraphicItemNoSave(d, true);
    removeItem(m_stuItems, id);
}

void MainHelper::clearAllGraphicItems(bool clearImages)
{
    qCDebug(lcBoard) << "clearall....";
    for (const QPointer<QObject> &item : qAsConst(m_stuItems))
        if (item)
            item->deleteLater();
    m_currentItem = nullptr;
    m_stuItems.clear();
    for (const QPointer<QObject> &item : qAsConst(m_teaItems))
        if (item)
            item->deleteLater();
    m_teaItems.clear();
    const bool future = DataCenter::instance()->m_coursewareType == 2;
    qCDebug(lcBoard) << (future ? "clearAllGraphicItems" : "clearAllGraphicItems-1 ") << m_coursewareId << m_pageId;
    if (clearImages && m_pageImages.remove(currentPageKey()) && !future)
        qCDebug(lcBoard) << "clearAllGraphicItems+2 ";
}

// --- ids ------------------------------------------------------------------------

void MainHelper::setItemId(int id) { m_itemId = id; }

void MainHelper::updateItemId(int id)
{
    if (id > m_itemId)
        m_itemId = id;
}

int MainHelper::getItemId()
{
    return ++m_itemId;
}

// --- own edits ------------------------------------------------------------------

void MainHelper::updateItem(QString data)
{
    qCDebug(lcBoard) << "MainHelper::updateItem data:" << data.left(200);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCDebug(lcBoard) << "MainHelper::updateItem json error:" << data.left(200);
        return;
    }
    const QJsonObject obj = doc.object();
    bool valid = false;
    GraphicsData d = GraphicsData::fromElementJson(obj, &valid);
    // An empty point text is not a point either.
    if (obj.value(QStringLiteral("points")).toString().isEmpty()
        || (d.actionType != GraphicsAction::Draw && obj.value(QStringLiteral("points_old")).toString().isEmpty()))
        valid = false;
    if (!valid) {
        qCDebug(lcBoard) << "MainHelper::updateItem points data is invaild";
        return;
    }
    if (d.actionType == GraphicsAction::Draw || !m_restoring)
        emit updateGraphicItem(d);
}

void MainHelper::clearRedoStack()
{
    GraphicsDataStorage::instance()->clearRedo(m_coursewareId.toUtf8(), m_pageId.toUtf8());
    emit sigClearRedoStack();
}

void MainHelper::updateInsertImageData(QString data)
{
    qCDebug(lcBoard) << "MainHelper::updateInsertImageData data:" << data.left(200);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(data.toLocal8Bit(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCDebug(lcBoard) << "MainHelper::updateInsertImageData json error:" << data.left(200);
        return;
    }
    const QJsonObject obj = doc.object();
    const int id = obj.value(QStringLiteral("id")).toInt();
    const QStringList parts = obj.value(QStringLiteral("points")).toString().split(QLatin1Char('#'));
    if (parts.size() != 2)
        qCDebug(lcBoard) << "pointList size is error" << parts.size();
    QVector<QPointF> pts;
    for (const QString &part : parts) {
        const QStringList xy = part.split(QLatin1Char('&'));
        if (xy.size() != 2) {
            qCDebug(lcBoard) << "MainHelper::updateItem points data is invaild";
            return;
        }
        pts << QPointF(xy.at(0).toFloat(), xy.at(1).toFloat());
    }
    auto page = m_pageImages.find(currentPageKey());
    if (page == m_pageImages.end() || !page->contains(id))
        return;
    InsertImageData &rec = (*page)[id];
    if (pts.size() == 2 && sanePoints(pts)) {
        rec.pt1 = pts.at(0);
        rec.pt2 = pts.at(1);
        const int w = toInt(std::abs(rec.pt2.x() - rec.pt1.x()));
        const int h = toInt(std::abs(rec.pt2.y() - rec.pt1.y()));
        if (rec.scaledImage.size() != QSize(w, h) && w > 0 && h > 0 && w <= BoardPictures::kMaxSide
            && h <= BoardPictures::kMaxSide)
            rec.scaledImage = GraUtils::scaleImage(rec.image, w, h, 1);
        qCDebug(lcBoard) << "Q_FUNC_INFO" << "update";
    }
    GraphicsData d;
    d.actionType = GraphicsAction::Update;
    d.graphicId = id;
    d.coursewareId = m_coursewareId.toLocal8Bit();
    d.pageId = m_pageId.toLocal8Bit();
    d.points = pts;
    d.url = rec.url.toLocal8Bit();
    d.graphicsType = GraphicsKind::Image;
    if (!m_restoring)
        emit updateGraphicItem(d);
}

void MainHelper::updateItem(QObject *item)
{
    if (!item) {
        qCDebug(lcBoard) << "MainHelper::updateItem object null";
        return;
    }
    GraphicsData d;
    d.graphicId = prop(item, "key").toInt();
    d.actionType = GraphicsAction::Update;
    d.penWidth = qint16(prop(item, "m_pwidth").toInt());
    const QString url = prop(item, "url").toString();
    d.url = url.toLocal8Bit();
    qCDebug(lcBoard) << "updateItem +++ " << url.left(80);
    if (!url.isEmpty()) {
        d.graphicsType = GraphicsKind::Image;
        d.actionType = GraphicsAction::Draw;
        const auto page = m_pageImages.value(currentPageKey());
        if (page.contains(d.graphicId))
            d.points = {page.value(d.graphicId).pt1, page.value(d.graphicId).pt2};
    } else {
        d.graphicsType = qint16(prop(item, "m_graphId").toInt());
    }
    d.color = parseColor(prop(item, "m_color").toString());
    d.roleType = prop(item, "roleType").toString().toUtf8();
    switch (d.graphicsType) {
    case GraphicsKind::Line: case GraphicsKind::ArrowLine: case GraphicsKind::DashLine:
        d.points = {intPointProp(item, "m_pt1"), intPointProp(item, "m_pt2")};
        break;
    case GraphicsKind::Triangle:
        d.points = {intPointProp(item, "m_pt1"), intPointProp(item, "m_pt2"), intPointProp(item, "m_pt3")};
        break;
    case GraphicsKind::Rect: case GraphicsKind::Ellipse: case GraphicsKind::Text:
        d.points = {intPointProp(item, "pt1"), intPointProp(item, "pt2")};
        if (d.graphicsType == GraphicsKind::Text) {
            d.text = prop(item, "m_text").toString().toUtf8();
            d.fontSize = qint16(prop(item, "m_fontsize").toInt());
            d.contentY = qint16(prop(item, "contentY").toInt());
        }
        break;
    default:
        break;
    }
    if (!m_restoring)
        emit updateGraphicItem(d);
}

void MainHelper::reportItem(QObject *item) { updateItem(item); }

void MainHelper::setCurrentItemColor(const QString &color)
{
    if (m_currentItem) {
        qCDebug(lcBoard) << "current......id" << prop(m_currentItem, "m_graphId") << prop(m_currentItem, "linetype");
        m_currentItem->setProperty("m_color", color);
    }
    reportItem(m_currentItem);
}

void MainHelper::setCurrentItemPenWidth(int width)
{
    if (m_currentItem)
        m_currentItem->setProperty("m_pwidth", width);
    reportItem(m_currentItem);
}

void MainHelper::setCurrentItemFontSize(int size)
{
    if (m_currentItem)
        m_currentItem->setProperty("m_fontsize", size);
    reportItem(m_currentItem);
}

// --- selection and text boxes ---------------------------------------------------

void MainHelper::unSeletedAllItems()
{
    for (const QPointer<QObject> &item : qAsConst(m_stuItems))
        if (item)
            item->setProperty("m_anchorShow", false);
}

void MainHelper::currSelectedItem(QObject *item)
{
    qCDebug(lcBoard) << "MainHelper::currSelectedItem" << item;
    m_currentItem = item;
}

void MainHelper::currSelectedItem() { currSelectedItem(nullptr); }

void MainHelper::updateMouseEnabled(bool enable)
{
    for (const QPointer<QObject> &item : qAsConst(m_stuItems))
        if (item)
            item->setProperty("mouseEnable", enable);
    if (m_currentItem)
        m_currentItem->setProperty("m_anchorShow", false);
}

QString MainHelper::getCurrentItem()
{
    return m_currentItem ? prop(m_currentItem, "m_graphId").toString() : QString();
}

GraphicsView *MainHelper::boardView() const
{
    // The view whose scene holds this helper (its engine's owner); the page
    // manager's board otherwise.
    if (QQmlEngine *engine = qmlEngine(this)) {
        if (auto *view = qobject_cast<GraphicsView *>(engine->parent()))
            return view;
    }
    return PageManagerEx::instance()->quickWidget();
}

int MainHelper::getPPtWidth()
{
    if (m_roleType != 0)
        return GraUtils::getSizeWidth();
    GraphicsView *view = boardView();
    return view ? view->width() : 960;
}

int MainHelper::getPPtHeight()
{
    if (m_roleType == 1)
        return GraUtils::getSizeHeight();
    GraphicsView *view = boardView();
    return view ? view->height() : 720;
}

void MainHelper::sethidetextrect()
{
    for (const QPointer<QObject> &item : qAsConst(m_stuItems)) {
        if (!item)
            continue;
        item->setProperty("m_hidetxtBorder", false);
        item->setProperty("textstatus", true);
    }
}

void MainHelper::showtxtrect()
{
    if (!m_currentItem)
        return;
    m_currentItem->setProperty("m_hidetxtBorder", true);
    if (m_stuItems.size() <= 1)
        return;
    const int key = prop(m_currentItem, "key").toInt();
    for (auto it = m_stuItems.cbegin(); it != m_stuItems.cend(); ++it)
        if (it.key() != key && it.value())
            it.value()->setProperty("m_hidetxtBorder", false);
}

void MainHelper::seletcurrtxtitem()
{
    if (!m_currentItem)
        return;
    m_currentItem->setProperty("m_anchorShow", false);
    m_currentItem->setProperty("textstatus", true);
}

// --- board functions ------------------------------------------------------------

void MainHelper::changeQMlweb(QString str)
{
    if (str.contains(QLatin1String("https://")) || str.contains(QLatin1String("http://"))) {
        const UrlCheck &check = urlCheck();
        if (!check || !check(str)) {
            qCWarning(lcBoard) << "changeQMlweb: courseware address refused";
            return;
        }
        callScene("setwenengURL", {str});
        return;
    }
    callScene("revieceDataFromNative", {str});
}

void MainHelper::changeQmlMode(bool able) { callScene("changeQmLModel", {able}); }
void MainHelper::showbackborad() { callScene("showbackborad"); }
void MainHelper::swithcosetype(QString typr) { callScene("swithcosetype", {typr}); }
void MainHelper::changLeveValue(bool able) { callScene("changLeveValue", {able}); }

void MainHelper::loadCompleted()
{
    qCDebug(lcBoard) << "MainHelper::loadCompleted........";
    QTimer::singleShot(100, this, [this] {
        if (GraphicsView *view = boardView())
            view->onQmlLoadCompleted();
    });
    emit PageManagerEx::instance()->notifyShowWelcome();
}

// --- pictures -------------------------------------------------------------------

void MainHelper::storePageImage(const QString &coursewareId, const QString &pageId, int id, const QRectF &rect,
                                const QImage &image, const QString &url)
{
    m_coursewareId = coursewareId;
    m_pageId = pageId;
    InsertImageData rec;
    rec.pt1 = rect.topLeft();
    rec.pt2 = QPointF(rect.x() + rect.width(), rect.y() + rect.height());
    rec.image = image;
    rec.scaledImage = image;
    rec.url = url;
    m_pageImages[pageKey(coursewareId, pageId)].insert(id, rec);
}

void MainHelper::insertImageToQml(int id, const QRectF &rect, const QString &coursewareId, const QString &pageId,
                                  const QImage &image)
{
    storePageImage(coursewareId, pageId, id, rect, image, QString());
    callScene("insertImage", {id, rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height(),
                              rect.width(), rect.height()});
}

void MainHelper::insertImageToQmlEx(int id, const QRectF &rect, const QString &coursewareId, const QString &pageId,
                                    const QImage &image, const QString &url)
{
    storePageImage(coursewareId, pageId, id, rect, image, url);
    qCDebug(lcBoard) << "rrrrr" << "insertImageToQmlEx" << coursewareId << pageId << url.left(80);
    callScene("insertImageEx", {id, rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height(),
                                rect.width(), rect.height(), url});
}

void MainHelper::restoreInsertImage(const QString &coursewareId, const QString &pageId)
{
    qCDebug(lcBoard) << "restoreInsertImage++++1" << coursewareId << pageId;
    m_restoring = true;
    m_coursewareId = coursewareId;
    m_pageId = pageId;
    const QMap<int, InsertImageData> images = m_pageImages.value(pageKey(coursewareId, pageId));
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        const InsertImageData &rec = it.value();
        qCDebug(lcBoard) << "restoreInsertImage++++2" << coursewareId << pageId << rec.url.left(80);
        updateItemId(it.key());
        callScene("insertImageEx", {it.key(), rec.pt1.x(), rec.pt1.y(), rec.pt2.x(), rec.pt2.y(),
                                    toInt(std::abs(rec.pt1.x() - rec.pt2.x())),
                                    toInt(std::abs(rec.pt1.y() - rec.pt2.y())), rec.url});
    }
    m_restoring = false;
}

void MainHelper::updateInsertImageItem(QObject *item, int id)
{
    if (!item) {
        qCDebug(lcBoard) << "updateInsertImageItem: no item" << id;
        return;
    }
    qCDebug(lcBoard) << "isImage" << id;
    auto *quick = qobject_cast<QQuickItem *>(item);
    auto *video = quick ? quick->findChild<VideoImageItem *>(QStringLiteral("insertImage")) : nullptr;
    if (video) {
        const auto page = m_pageImages.value(currentPageKey());
        if (page.contains(id))
            video->setImage(page.value(id).image, true);
    }
    emit modeChanged(QStringLiteral("select"));
}

void MainHelper::onDownLoad(int id, QString url, QPointF point1, QPointF point2, QString pageId, QString courseId)
{
    if (m_roleType != 0)
        return;
    // The address is checked before anything is shown or asked for.
    const QStringList origins = BoardPictures::configuredOrigins();
    QString why;
    if (!BoardPictures::addressAllowed(url, origins, &why)) {
        qCWarning(lcBoard) << "picture" << id << "not fetched:" << why;
        emit pictureSettled(id, false);
        return;
    }
    if (!sanePoints({point1, point2}))
        return;
    const QRectF rect = QRectF(point1, point2).normalized();
    const QString key = pageKey(courseId, pageId);
    // A picture this page already shows stays: the same address is not
    // fetched again, and until another address has arrived whole the shown
    // picture is what the item holds.
    const InsertImageData shown = m_pageImages.value(key).value(id);
    const bool hasPicture = m_pageImages.value(key).contains(id) && !shown.pending;
    if (hasPicture) {
        insertImageToQmlEx(id, rect, courseId, pageId, shown.image, shown.url);
        if (shown.url == url) {
            emit pictureSettled(id, true);
            return;
        }
    } else {
        insertImageToQml(id, rect, courseId, pageId, *m_downloadingImage);
        m_pageImages[key][id].pending = true;
    }
    // The item placed, so that a failure removes only what it placed.
    const QPointer<QObject> placeholder = m_teaItems.value(id);
    if (!m_nam)
        m_nam = new QNetworkAccessManager(this);
    auto *download = new BoardPictures::Download(m_nam, url, origins, this);
    ++m_downloads;
    connect(download, &BoardPictures::Download::finished, this,
            [this, id, key, placeholder, url](bool ok, const QImage &image, const QByteArray &bytes, const QString &why) {
                --m_downloads;
                pictureArrived(id, key, placeholder, ok, image, bytes, url, why);
            });
    download->start();
}

void MainHelper::pictureArrived(int id, const QString &key, QPointer<QObject> placeholder, bool ok,
                                const QImage &image, const QByteArray &bytes, const QString &url, const QString &why)
{
    const bool shown = key == currentPageKey();
    auto page = m_pageImages.find(key);
    if (!ok) {
        qCWarning(lcBoard) << "picture" << id << "not shown:" << why;
        // Only a placeholder goes; a picture that was shown stays.
        if (page == m_pageImages.end() || !page->contains(id) || !page->value(id).pending) {
            emit pictureSettled(id, false);
            return;
        }
        page->remove(id);
        if (shown && placeholder && m_teaItems.value(id) == placeholder)
            removeItem(m_teaItems, id);
        emit pictureSettled(id, false);
        return;
    }
    // Kept on disk as before, under a name that cannot leave the folder.
    const QString folder = GraUtils::getImagePath();
    const QString path = BoardPictures::uniquePathIn(folder, BoardPictures::fileNameFor(url, BoardPictures::now()));
    if (path.isEmpty()) {
        qCDebug(lcBoard) << "onDownLoad path null";
    } else {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.write(bytes);
            file.close();
            qCDebug(lcBoard) << "picture stored" << path;
        } else {
            qCDebug(lcBoard) << "onDownLoad path null";
        }
    }
    // The page the record named; it may have been cleared meanwhile.
    if (page == m_pageImages.end() || !page->contains(id)) {
        emit pictureSettled(id, false);
        return;
    }
    const QImage picture = image.convertToFormat(QImage::Format_RGB888);
    (*page)[id].image = picture;
    (*page)[id].scaledImage = picture;
    (*page)[id].url = url;
    (*page)[id].pending = false;
    if (shown && m_teaItems.value(id))
        updateInsertImageItem(m_teaItems.value(id), id);
    emit pictureSettled(id, true);
}
