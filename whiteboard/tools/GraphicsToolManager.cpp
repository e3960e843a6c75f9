#include "GraphicsToolManager.h"

#include "ColorPopups.h"
#include "CountDownDialog.h"
#include "DataCenter.h"
#include "GraUtils.h"
#include "GraphicsDataStorage.h"
#include "GraphicsToolsBar.h"
#include "GraphicsView.h"
#include "MessagingHooks.h"
#include "NotesHooks.h"
#include "PageManagerEx.h"
#include "PixmapButton.h"
#include "StyledMessageBox.h"
#include "SubjectGraphicsCatalog.h"
#include "ToolMenus.h"
#include "Utils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

namespace {
constexpr int kMaxRecords = 200;
}

GraphicsToolManager *GraphicsToolManager::instance()
{
    static QMutex mutex;
    static GraphicsToolManager *manager = nullptr;
    if (!manager) {
        QMutexLocker lock(&mutex);
        if (!manager)
            manager = new GraphicsToolManager;
    }
    return manager;
}

GraphicsToolManager::GraphicsToolManager()
{
    installTranslations();
    // The teacher's permission (with the scribble link) reaches the bar.
    MessagingHooks &hooks = MessagingHooks::instance();
    hooks.setToolAbleClick = [] { GraphicsToolManager::instance()->setToolAbleClick(); };
    hooks.setToolDisabled = [] { GraphicsToolManager::instance()->setToolDisabled(); };
    // The smart pen's course-mode points pick the pen (only while allowed).
    NotesHooks::instance().selectPenTool = [] { GraphicsToolManager::instance()->selectPenTool(); };
    // The board view of the page manager, now or when it is made.
    PageManagerEx *pages = PageManagerEx::instance();
    connect(pages, &PageManagerEx::quickWidgetCreated, this,
            [this](GraphicsView *view, int role) { setGraphicsView(view, role); });
    connect(pages, &PageManagerEx::curPageHistory, this, &GraphicsToolManager::onCurPageHistory);
    if (GraphicsView *view = pages->quickWidget())
        setGraphicsView(view, 0);
}

bool GraphicsToolManager::installTranslations()
{
    return Utils::installLanguage(QStringLiteral(":/graphics_cn.qm"), QStringLiteral(":/graphics_en.qm"));
}

QString GraphicsToolManager::hexText(const QColor &c)
{
    return QString::asprintf("%02X%02X%02X", c.red(), c.green(), c.blue());
}

QPair<QString, QString> GraphicsToolManager::splitTool(const QString &tool)
{
    const int at = tool.indexOf(QLatin1Char('_'));
    if (at < 0)
        return {tool, QString()};
    return {tool.left(at), tool.mid(at + 1)};
}

GraphicsToolsBar *GraphicsToolManager::toolsBar() const { return m_toolsBar; }

bool GraphicsToolManager::create(const QJsonObject &, QWidget *parent)
{
    if (m_toolsBar || !parent)
        return false;
    m_popupParent = parent->window();
    m_addLeft = true;
    m_toolsBar = new GraphicsToolsBar(parent);
    // A new window makes a new bar: nothing of the old one may be touched.
    connect(m_toolsBar, &QObject::destroyed, this, [this] { m_buttons.clear(); });
    if (GraUtils::getSizeWidth() == 800) {
        m_toolsBar->setMinimumWidth(800);
        m_toolsBar->setMaximumWidth(800);
        m_toolsBar->setToolSpacing(2);
    }
    m_toolsBar->addTool(addToolButton("level", QString::fromUtf8("点击"), "mode_level", "43", true, 0, 0), true);
    m_toolsBar->addTool(addToolButton("select", QString::fromUtf8("选择"), "mode_select", "2", true, 0, 0), true);
    m_toolsBar->addSeparator(true);
    m_penButton = addToolButton("brush", QString::fromUtf8("画笔"), "menu_EditorPenItem", "1", true, 0, 0);
    m_toolsBar->addTool(m_penButton, true);
    m_lineButton = addToolButton("line", QString::fromUtf8("线段"), "mode_EditorLineItem", "", true, 0, 0);
    m_toolsBar->addTool(m_lineButton, true);
    m_colorButton = addToolButton("color", QString::fromUtf8("颜色"), "mode_EditorColorItem", "", true, 2, 2);
    m_toolsBar->addTool(m_colorButton, true);
    m_toolsBar->addSeparator(true);
    m_toolsBar->addTool(addToolButton("width", QString::fromUtf8("粗细工具"), "mode_lineWidth", "", false, 2, 2), true);
    m_addLeft = false;
    m_toolsBar->addSeparator(true);
    m_toolsBar->addSeparator(false);
    m_toolsBar->addTool(addToolButton("rubber", QString::fromUtf8("橡皮擦"), "mode_EditorEraserItem", "3", true, 0, 0),
                        false);
    m_toolsBar->addTool(addToolButton("delete", QString::fromUtf8("删除"), "cmd_EditorDeleteItem", "5", false, 0, 0),
                        false);
    m_undoButton = addToolButton("undo", QString::fromUtf8("撤销"), "cmd_EditorUndoItem", "8", false, 0, 0);
    m_toolsBar->addTool(m_undoButton, false);
    m_redoButton = addToolButton("redo", QString::fromUtf8("恢复"), "cmd_EditorRedoItem", "9", false, 0, 0);
    m_toolsBar->addTool(m_redoButton, false);

    m_borderColor = m_toolsBar->currentColor();
    m_colorText = hexText(m_borderColor);
    m_backColor = m_toolsBar->brushColor();
    PixmapButton::setColorPixmap(m_colorButton, m_borderColor, 16, 16);
    emitCurrentSettings();
    m_undoButton->setButtonEnabled(false);
    m_redoButton->setButtonEnabled(false);
    return true;
}

PixmapButton *GraphicsToolManager::addToolButton(const QString &name, const QString &tooltip, const QString &tool,
                                                 const QString &index, bool isGra, int dx, int dy)
{
    auto *b = new PixmapButton(nullptr);
    b->setObjectName(QStringLiteral("btn_") + name);
    b->setProperty("tool", tool);
    b->setProperty("isGra", isGra);
    b->setProperty("index", index);
    b->setProperty("name", name);
    if (name == QLatin1String("width")) {
        dx = 2;
        dy = 2;
    }
    setToolIcon(b, name, dx, dy);
    b->setToolTip(tooltip);
    if (m_toolsBar) {
        connect(b, &QPushButton::clicked, this, &GraphicsToolManager::onBtnClicked);
        if (name == QLatin1String("width"))
            m_widthButton = b;
    }
    m_buttons.append(b);
    return b;
}

void GraphicsToolManager::setToolIcon(PixmapButton *button, const QString &name, int dx, int dy)
{
    if (!button)
        return;
    const bool font = button->property("tool").toString() == QLatin1String("mode_EditorFontSizeItem");
    const int W = font ? 41 : 32, H = font ? 20 : 32;
    const QPixmap base(QStringLiteral(":/res/%1.png").arg(name));
    const QPoint at(dx + (W - base.width()) / 2, dy + (H - base.height()) / 2);
    QPixmap normal(W, H);
    normal.fill(Qt::transparent);
    {
        QPainter p(&normal);
        p.drawPixmap(at, base);
    }
    button->setNormalPixmap(normal);
    button->setPressedPixmap(normal);
    button->setDisabledPixmap(Utils::alphaPixmap(normal, 38));
    auto framed = [&](QColor fill) {
        QPixmap pm(W, H);
        pm.fill(fill);
        QPainter p(&pm);
        p.drawPixmap(at, base);
        p.setPen(QColor(68, 68, 68));
        p.drawRect(0, 0, W - 1, H - 1);
        return pm;
    };
    button->setHoverPixmap(framed(QColor(46, 46, 46)));
    button->setSelectedPixmap(framed(QColor(36, 36, 36)));
}

void GraphicsToolManager::setGraphicsView(GraphicsView *view, int roleType)
{
    if (!view || view == m_view)
        return;
    m_view = view;
    view->setRoleType(roleType);
    view->setToolMode(m_mode);
    connect(view, &GraphicsView::modeChanged, this, &GraphicsToolManager::openGlModeChanged);
    connect(this, &GraphicsToolManager::changeMode, view, &GraphicsView::setToolMode);
    connect(this, &GraphicsToolManager::signal_modeChanged, view, &GraphicsView::setToolMode);
    connect(this, &GraphicsToolManager::signal_deleteSelectedGraphic, view, &GraphicsView::deleteSelectedItem);
    connect(this, &GraphicsToolManager::signal_undoGraphic, view, &GraphicsView::slot_undoGraphic);
    connect(this, &GraphicsToolManager::signal_redoGraphic, view, &GraphicsView::slot_redoGraphic);
    connect(this, &GraphicsToolManager::lineWidthChange, view, &GraphicsView::setLineWidth);
    connect(this, &GraphicsToolManager::signal_fontSizeChanged, view, &GraphicsView::setFontSize);
    connect(this, &GraphicsToolManager::borderColorChange, view, &GraphicsView::setBoardColor);
    connect(this, &GraphicsToolManager::eraserWidthChange, view, &GraphicsView::setEraseWidth);
    GraphicsDataStorage *store = GraphicsDataStorage::instance();
    connect(store, &GraphicsDataStorage::undoChange, this, &GraphicsToolManager::slot_undoChange, Qt::UniqueConnection);
    connect(store, &GraphicsDataStorage::redoChange, this, &GraphicsToolManager::slot_redoChange, Qt::UniqueConnection);
    emitCurrentSettings();
}

void GraphicsToolManager::emitCurrentSettings()
{
    emit borderColorChange(m_borderColor);
    m_colorText = hexText(m_borderColor);
    emit backColorChange(m_backColor);
    emit fillTypeChange(m_fillType);
    emit dashStyleChange(m_dashStyle);
    emit lineWidthChange(m_lineWidth);
}

void GraphicsToolManager::setUndoEnabled(bool on)
{
    if (m_undoButton)
        m_undoButton->setButtonEnabled(on);
}

void GraphicsToolManager::setRedoEnabled(bool on)
{
    if (m_redoButton)
        m_redoButton->setButtonEnabled(on);
}

PixmapButton *GraphicsToolManager::findButton(const QString &kind, const QString &toolName) const
{
    for (PixmapButton *b : m_buttons) {
        const auto parts = splitTool(b->property("tool").toString());
        if (parts.first == kind && parts.second == toolName)
            return b;
    }
    return nullptr;
}

PixmapButton *GraphicsToolManager::buttonFor(const QString &toolName) const
{
    for (PixmapButton *b : m_buttons)
        if (splitTool(b->property("tool").toString()).second == toolName)
            return b;
    return nullptr;
}

void GraphicsToolManager::onShortcutKey(int key)
{
    if (key == Qt::Key_V) {
        onMoreLineChange(m_lineStyleIndex + 1);
        return;
    }
    PixmapButton *b = nullptr;
    if (key == Qt::Key_Z)
        b = findButton(QStringLiteral("menu"), QStringLiteral("EditorPenItem"));
    else if (key == Qt::Key_X)
        b = findButton(QStringLiteral("mode"), QStringLiteral("EditorLineItem"));
    else if (key == Qt::Key_C)
        b = findButton(QStringLiteral("menu"), QStringLiteral("EditorRectItem"));
    if (b && b->isEnabled())
        handleToolClick(b);
}

void GraphicsToolManager::selectPenTool()
{
    if (m_penButton && m_penButton->isEnabled())
        handleToolClick(m_penButton);
}

void GraphicsToolManager::onBtnClicked()
{
    handleToolClick(qobject_cast<PixmapButton *>(sender()));
}

void GraphicsToolManager::toggle(QWidget *menu, const QPoint &at)
{
    if (!menu)
        return;
    menu->setVisible(!menu->isVisible());
    menu->raise();
    menu->move(at);
}

void GraphicsToolManager::handleToolClick(PixmapButton *button)
{
    // The module's own state decides, not the look of a button: without the
    // teacher's permission (and the link) nothing but "select" is chosen.
    if (!button)
        return;
    const auto parts = splitTool(button->property("tool").toString());
    const QString kind = parts.first, toolName = parts.second;
    if (!m_enabled && toolName != QLatin1String("select"))
        return;
    const QString toolId = button->property("index").toString();
    const QString subdivide;
    for (PixmapButton *b : qAsConst(m_buttons))
        b->setSelected(false);
    button->setSelected(true);
    const QPoint at = button->mapToGlobal(QPoint(0, 0)) + QPoint(0, 33);
    if (kind == QLatin1String("mode")) {
        if (toolName == QLatin1String("EditorLineItem")) {
            if (!m_lineKindMenu) {
                m_lineKindMenu = new WidgetDashStyle(m_popupParent);
                connect(m_lineKindMenu, &EditorMore::buttonClicked, this, &GraphicsToolManager::onDashStyleChange);
            }
            toggle(m_lineKindMenu, at);
            logToolClick(QStringLiteral("20"), m_colorText, QString::number(m_lineKindIndex));
        } else if (toolName == QLatin1String("EditorColorItem")) {
            if (!m_colorMenu) {
                m_colorMenu = new GraphicsToolSetting(m_popupParent);
                connect(m_colorMenu, &GraphicsToolSetting::signalColorClicked, this, &GraphicsToolManager::onColorChanged);
            }
            toggle(m_colorMenu, at);
            logToolClick(QStringLiteral("20"), m_colorText, QString::number(m_lineKindIndex));
        } else {
            hideAllPopups();
            if (toolName == QLatin1String("lineDot")) {
                if (!m_lineStyleMenu) {
                    m_lineStyleMenu = new MoreLineWidget(m_popupParent);
                    connect(m_lineStyleMenu, &EditorMore::buttonClicked, this, &GraphicsToolManager::onMoreLineChange);
                }
                toggle(m_lineStyleMenu, at);
            } else if (toolName == QLatin1String("lineWidth")) {
                if (!m_lineWidthMenu) {
                    m_lineWidthMenu = new MoreLineWidthWidget(m_popupParent);
                    connect(m_lineWidthMenu, &EditorMore::buttonClicked, this,
                            &GraphicsToolManager::onMoreLineWidthChange);
                }
                toggle(m_lineWidthMenu, at);
            } else {
                emit changeMode(toolName);
                if (toolName == QLatin1String("EditorMoreItem")) {
                    if (!m_moreToolMenu) {
                        m_moreToolMenu = new MoreToolWidget(m_popupParent);
                        connect(m_moreToolMenu, &EditorMore::buttonClicked, this, &GraphicsToolManager::onMoreClicked);
                    }
                    toggle(m_moreToolMenu, at - QPoint(80, 0));
                } else if (toolName == QLatin1String("EditorOtherItem")) {
                    emit changeMode(m_otherGraphicsMode);
                    if (m_otherGraphicsMenu)
                        toggle(m_otherGraphicsMenu, at);
                    logToolClick(m_otherGraphicsToolId, m_colorText, QString());
                } else if (toolName == QLatin1String("EditorMoreGraphicsItem")) {
                    showSubjectDrawings(at);
                } else if (toolName == QLatin1String("EditorEraserItem")) {
                    if (!m_eraserMenu) {
                        m_eraserMenu = new EraserToolWidget(m_popupParent);
                        connect(m_eraserMenu, &EditorMore::buttonClicked, this, &GraphicsToolManager::onEraserClicked);
                    }
                    toggle(m_eraserMenu, at);
                }
            }
        }
    } else if (kind == QLatin1String("menu") && !toolName.isEmpty()) {
        hideAllPopups();
        emit changeMode(toolName);
        if (toolName == QLatin1String("EditorTextItem"))
            showFontSizePopup(at);
    } else if (kind == QLatin1String("cmd") && !toolName.isEmpty() && toolName != QLatin1String("EditorBlackboardItem")) {
        if (toolName == QLatin1String("EditorClearItem")) {
            StyledMessageBox::showMessage(tr("Hint"), tr("Do you want to delete all content?"), 2 | 4, tr("Cancel"),
                                          tr("OK"), QString());
        } else if (toolName == QLatin1String("EditorDeleteItem")) {
            emit signal_deleteSelectedGraphic();
        } else if (toolName == QLatin1String("EditorClockItem")) {
            if (!m_countDownDialog) {
                m_countDownDialog = new CountDownDialog(m_popupParent);
                connect(m_countDownDialog, &QDialog::accepted, this, &GraphicsToolManager::onCountDownAccepted);
                connect(m_countDownDialog, &QDialog::rejected, this, &GraphicsToolManager::onCountDownRejected);
            }
            m_countDownDialog->exec();
        } else if (toolName == QLatin1String("EditorUndoItem")) {
            emit signal_undoGraphic();
        } else if (toolName == QLatin1String("EditorRedoItem")) {
            emit signal_redoGraphic();
        }
    }
    if (!toolId.isEmpty())
        logToolClick(toolId, m_colorText, subdivide);
}

void GraphicsToolManager::showFontSizePopup(const QPoint &at)
{
    if (GraphicsView *view = PageManagerEx::instance()->quickWidget())
        view->setFontSize(16);
    if (!m_fontSizeMenu) {
        m_fontSizeMenu = new WidgetFontSizeStyle(m_popupParent);
        connect(m_fontSizeMenu, &EditorMore::buttonClicked, this, &GraphicsToolManager::onFontSizeIndexChange);
    }
    toggle(m_fontSizeMenu, at);
    logToolClick(QStringLiteral("42"), m_colorText, QString::number(m_lineKindIndex));
}

void GraphicsToolManager::showSubjectDrawings(const QPoint &at)
{
    if (!m_moreGraphicsMenu) {
        m_moreGraphicsMenu = new MoreGraphicsWidget(m_popupParent);
        SubjectGraphicsCatalog catalog;
        QStringList names;
        QList<QPixmap> pictures;
        int columns = 0;
        catalog.getItems(names, pictures, columns);
        m_moreGraphicsMenu->setItems(pictures, names, columns);
        connect(m_moreGraphicsMenu, &MoreGraphicsWidget::buttonClicked, this,
                &GraphicsToolManager::onMoreGraphicsClicked);
    }
    m_moreGraphicsMenu->raise();
    toggle(m_moreGraphicsMenu, at);
}

void GraphicsToolManager::hideAllPopups()
{
    const QList<QWidget *> menus{m_eraserMenu, m_moreToolMenu, m_lineKindMenu, m_otherGraphicsMenu,
                                 m_moreGraphicsMenu, m_lineStyleMenu, m_lineWidthMenu, m_colorMenu.data()};
    for (QWidget *m : menus)
        if (m)
            m->hide();
}

void GraphicsToolManager::markCurrentTool(const QString &mode)
{
    for (PixmapButton *b : qAsConst(m_buttons)) {
        if (b->property("isGra").toBool())
            b->setSelected(splitTool(b->property("tool").toString()).second == mode);
    }
}

void GraphicsToolManager::setToolAbleClick()
{
    m_enabled = true;
    for (PixmapButton *b : qAsConst(m_buttons)) {
        b->setButtonEnabled(true);
        if (splitTool(b->property("tool").toString()).second == QLatin1String("EditorPenItem")) {
            b->setChecked(true);
            handleToolClick(b);
        }
    }
    PageManagerEx *pages = PageManagerEx::instance();
    const QByteArray course = pages->getCurCoursewareId().toUtf8();
    const QByteArray page = pages->getCurPageId().toUtf8();
    GraphicsDataStorage *store = GraphicsDataStorage::instance();
    setUndoEnabled(store->getUndoCount(course, page) > 0);
    setRedoEnabled(store->getRedoCount(course, page) > 0);
    if (m_toolsBar)
        m_toolsBar->drawTools()->enableButtons();
}

void GraphicsToolManager::setToolDisabled()
{
    m_enabled = false;
    for (PixmapButton *b : qAsConst(m_buttons)) {
        if (splitTool(b->property("tool").toString()).second == QLatin1String("select")) {
            b->setChecked(true);
            handleToolClick(b);
        } else {
            b->setChecked(false);
        }
        b->setButtonEnabled(false);
    }
    if (m_toolsBar)
        m_toolsBar->drawTools()->disableButtons();
    hideAllPopups();
    emit changeMode(QStringLiteral("select"));
}

void GraphicsToolManager::slot_undoChange(int value)
{
    if (DataCenter::instance()->drawAuthorized())
        setUndoEnabled(value != 0);
}

void GraphicsToolManager::slot_redoChange(int value)
{
    if (DataCenter::instance()->drawAuthorized())
        setRedoEnabled(value != 0);
}

void GraphicsToolManager::onCurPageHistory(int undoCount, int redoCount)
{
    setRedoEnabled(false);
    setUndoEnabled(false);
    if (!m_enabled)
        return;
    setRedoEnabled(redoCount > 0);
    setUndoEnabled(undoCount > 0);
}

void GraphicsToolManager::openGlModeChanged(QString mode)
{
    if (mode == m_mode)
        return;
    markCurrentTool(mode);
    m_mode = mode;
    hideAllPopups();
    emit changeMode(mode);
}

void GraphicsToolManager::onEraserClicked(int index)
{
    m_eraserWidth = 3 - index;
    if (m_eraserMenu)
        m_eraserMenu->hide();
    emit eraserWidthChange(3 - index);
    emit changeMode(QStringLiteral("EditorEraserItem"));
    logToolClick(QStringLiteral("3"), m_colorText, QString());
}

void GraphicsToolManager::onDashStyleChange(int index)
{
    if (m_lineKindMenu)
        m_lineKindMenu->hide();
    static const char *const kShapes[] = {"EditorTriangleItem", "EditorRectItem", "EditorEllipseItem"};
    switch (index) {
    case 0:
        emit signal_modeChanged(QStringLiteral("EditorLineItem"));
        m_lineKind = QStringLiteral("EditorLineItem");
        break;
    case 1:
        emit signal_modeChanged(QStringLiteral("______  "));
        m_lineKind = QStringLiteral("______  ");
        break;
    case 2:
        emit signal_modeChanged(QStringLiteral("EditorArrowItem"));
        m_lineKind = QStringLiteral("EditorArrowItem");
        break;
    case 3:
    case 4:
    case 5:
        hideAllPopups();
        emit signal_modeChanged(QLatin1String(kShapes[index - 3]));
        markCurrentTool(QLatin1String(kShapes[index - 3]));
        break;
    default:
        emit signal_modeChanged(QStringLiteral("Editor2ARROWItem"));
        if (m_lineButton)
            setToolIcon(m_lineButton, QStringLiteral("darrow"), 2, 2);
        m_lineKind = QStringLiteral("Editor2ARROWItem");
        break;
    }
    m_lineKindIndex = index;
    logToolClick(QStringLiteral("20"), m_colorText, QString::number(index));
}

void GraphicsToolManager::onMoreLineWidthChange(int index)
{
    if (m_lineWidthMenu)
        m_lineWidthMenu->hide();
    if (!m_widthButton)
        return;
    int width = 2;
    QString picture = QStringLiteral("line3");
    if (index == 0) {
        width = 3;
    } else if (index == 1) {
        width = 2;
        picture = QStringLiteral("line2");
    } else if (index == 2) {
        width = 1;
        picture = QStringLiteral("line1");
    }
    setToolIcon(m_widthButton, picture, 0, 0);
    m_widthButton->setProperty("picture", picture);
    m_lineWidth = width;
    emit lineWidthChange(width);
    logToolClick(QStringLiteral("30"), m_colorText, QString::number(width));
}

void GraphicsToolManager::onMoreLineChange(int index)
{
    if (m_lineStyleMenu)
        m_lineStyleMenu->hide();
    m_lineStyleIndex = index % 3;
    const QString style = index == 1   ? QStringLiteral("______  ")
                          : index == 2 ? QStringLiteral("__  __  ")
                                       : QStringLiteral("________");
    m_dashStyle = style;
    emit dashStyleChange(style);
    logToolClick(QStringLiteral("31"), m_colorText, QString::number(index));
}

void GraphicsToolManager::onColorChanged()
{
    if (m_colorMenu)
        m_colorMenu->hide();
    if (m_colorButton)
        PixmapButton::setColorPixmap(m_colorButton, m_borderColor, 16, 16);
}

void GraphicsToolManager::onOtherGraphicsChange(int index)
{
    if (m_otherGraphicsMenu)
        m_otherGraphicsMenu->hide();
    if (!m_otherGraphicsButton)
        return;
    QString picture = QStringLiteral("triangle"), id = QStringLiteral("24");
    m_otherGraphicsMode = QStringLiteral("EditorTriangleItem");
    if (index == 1) {
        picture = QStringLiteral("parallelogram");
        m_otherGraphicsMode = QStringLiteral("EditorParallelogramItem");
        id = QStringLiteral("23");
    } else if (index == 2) {
        picture = QStringLiteral("hexagon");
        m_otherGraphicsMode = QStringLiteral("EditorPolygonItem");
        id = QStringLiteral("25");
    }
    setToolIcon(m_otherGraphicsButton, picture, 0, 0);
    emit changeMode(m_otherGraphicsMode);
    m_otherGraphicsToolId = id;
    logToolClick(id, m_colorText, QString());
}

void GraphicsToolManager::onMoreClicked(int index)
{
    if (m_moreToolMenu)
        m_moreToolMenu->hide();
    emit changeMode(QStringLiteral("EditorMoreItem"));
    static const char *const kIds[] = {"12", "13", "14", "15"};
    logToolClick(index >= 0 && index < 4 ? QLatin1String(kIds[index]) : QString(), m_colorText, QString());
}

void GraphicsToolManager::onMoreGraphicsClicked(int index)
{
    SubjectGraphicsCatalog catalog;
    QString picture, drawing;
    catalog.getPaths(picture, drawing, index);
    if (picture.isEmpty() || drawing.isEmpty())
        return;
    if (m_moreGraphicsMenu)
        m_moreGraphicsMenu->hide();
    int type = 0, id = -1;
    catalog.getIds(type, id, index);
    logToolClick(QString::number(type), m_colorText, QString::number(id));
}

void GraphicsToolManager::onFontSizeIndexChange(int index)
{
    if (m_fontSizeEnabled == 0)
        return;
    if (m_fontSizeMenu)
        m_fontSizeMenu->hide();
    m_fontSizeChosen = index >= 0 && index <= 2;
    m_fontSizeIndex = index;
    m_lastFontSizeIndex = index;
    emit signal_fontSizeChanged(index);
    logToolClick(QStringLiteral("20"), m_colorText, QString::number(m_lineKindIndex));
}

void GraphicsToolManager::onCountDownAccepted()
{
    if (m_countDownWidget) {
        m_countDownWidget->deleteLater();
        m_countDownWidget = nullptr;
    }
    if (m_countDownDialog) {
        m_countDownDialog->deleteLater();
        m_countDownDialog = nullptr;
    }
}

void GraphicsToolManager::onCountDownRejected()
{
    if (m_countDownDialog) {
        m_countDownDialog->deleteLater();
        m_countDownDialog = nullptr;
    }
}

void GraphicsToolManager::onCountDownFinished()
{
    if (m_countDownWidget)
        m_countDownWidget->close();
}

void GraphicsToolManager::setBorderColor(const QColor &color, bool log)
{
    m_borderColor = color;
    emit borderColorChange(color);
    m_colorText = hexText(color);
    if (log)
        logToolClick(QStringLiteral("40"), m_colorText, QString());
}

void GraphicsToolManager::setBackColor(const QColor &color, bool log)
{
    m_backColor = color;
    emit backColorChange(color);
    if (log)
        logToolClick(QStringLiteral("41"), hexText(color), QString());
}

void GraphicsToolManager::setFillType(int fillType, bool log)
{
    m_fillType = fillType;
    emit fillTypeChange(fillType);
    if (log)
        logToolClick(QStringLiteral("32"), m_colorText, QString::number(fillType));
}

void GraphicsToolManager::logToolClick(const QString &toolId, const QString &colourValue, const QString &subdivide)
{
    if (toolId.isEmpty())
        return;
    const QJsonObject record{{"toolid", toolId},          {"toolcolorvalue", colourValue},
                             {"toolsubdivide", subdivide}, {"eventtype", "live_toolbar"},
                             {"stable", "2"},              {"sno", "1.1"},
                             {"logtype", "click"}};
    m_records.append(record);
    while (m_records.size() > kMaxRecords)
        m_records.removeFirst();
    emit logToUpload(QStringLiteral("interactlog"), record);
}

void GraphicsToolManager::ircNotifyMsg(QString senderNick, QString content, QString channel)
{
    qDebug() << "[GraphicsToolManager] ircNotifyMsg" << senderNick << channel << content.size();
    const QJsonObject obj = QJsonDocument::fromJson(content.toUtf8()).object();
    if (obj.value(QStringLiteral("type")).toString() == QLatin1String("101"))
        Q_UNUSED(obj.value(QStringLiteral("status")).toInt());
}

void GraphicsToolManager::ircNotifyTopic(QString key, QJsonValue, QString channel)
{
    qDebug() << "[GraphicsToolManager] ircNotifyTopic" << key << channel << (key == QLatin1String("openchat"));
}
