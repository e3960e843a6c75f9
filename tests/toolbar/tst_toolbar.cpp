// The drawing tool bar offscreen: its buttons and layout, the permission and
// the scribble link, tool choices from buttons, keys and the smart pen, the
// menus, the colour pop-ups, the subject drawings catalogue and the tablet
// settings dialog; screenshots of the bar and its pop-ups.

#include "ColorPopups.h"
#include "DataCenter.h"
#include "GraUtils.h"
#include "GraphicsDataStorage.h"
#include "GraphicsToolManager.h"
#include "GraphicsToolsBar.h"
#include "HandWriteDialog.h"
#include "MessagingHooks.h"
#include "PixmapButton.h"
#include "StyledToolItem.h"
#include "SubjectGraphicsCatalog.h"
#include "ToolMenus.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTranslator>
#include <QtTest>

namespace {

QStringList namesOf(QHBoxLayout *layout)
{
    QStringList out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            out << (w->objectName().isEmpty() ? QStringLiteral("separator") : w->objectName().mid(4));
        else
            out << QStringLiteral("free space");
    }
    return out;
}

QString lastRecordId(GraphicsToolManager *m)
{
    const auto records = m->clickRecords();
    return records.isEmpty() ? QString() : records.last().value("toolid").toString();
}

void saveShot(QWidget *w, const QString &name)
{
    QDir().mkpath(ZOR_BINARY_DIR "/screenshots");
    QVERIFY(w->grab().save(QStringLiteral(ZOR_BINARY_DIR "/screenshots/%1.png").arg(name)));
}

}  // namespace

class TestToolbar : public QObject {
    Q_OBJECT
    QWidget m_window;
    QWidget *m_area = nullptr;
    GraphicsToolManager *m = nullptr;

private slots:
    void initTestCase()
    {
        // A small screen: the 800 x 600 board.
        GraUtils::systemSources().screenAreas = [] { return QList<QRect>{QRect(0, 0, 1280, 720)}; };
        GraUtils::getSizeByScreens();
        QCOMPARE(GraUtils::getSizeWidth(), 800);
        m_window.resize(1000, 300);
        m_window.setStyleSheet("background:#2b2b2b;");
        m_area = new QWidget(&m_window);
        m_area->setGeometry(0, 0, 1000, 40);
        m = GraphicsToolManager::instance();
        QVERIFY(m->create(QJsonObject(), m_area));
        QVERIFY(!m->create(QJsonObject(), m_area));
        m_window.show();
        m->setToolDisabled();
    }

    void init()
    {
        DataCenter::instance()->setDrawAuthorized(false);
        m->setToolDisabled();
    }

    void barLayout()
    {
        GraphicsToolsBar *bar = m->toolsBar();
        QCOMPARE(namesOf(bar->leftLayout()), (QStringList{"level", "select", "separator", "brush", "line", "color",
                                                          "separator", "width", "separator"}));
        QCOMPARE(namesOf(bar->rightLayout()), (QStringList{"separator", "rubber", "delete", "undo", "redo", "free space"}));
        QCOMPARE(bar->width(), 800);
        QCOMPARE(bar->leftLayout()->spacing(), 2);
        QCOMPARE(bar->leftLayout()->contentsMargins().left(), 0);
        const auto tool = [&](const char *name) { return m->buttonFor(name)->property("tool").toString(); };
        QCOMPARE(tool("level"), QString("mode_level"));
        QCOMPARE(tool("EditorPenItem"), QString("menu_EditorPenItem"));
        QCOMPARE(tool("EditorUndoItem"), QString("cmd_EditorUndoItem"));
        QCOMPARE(m->buttonFor("EditorPenItem")->toolTip(), QString::fromUtf8("画笔"));
    }

    void permissionEnablesAndWithdraws()
    {
        auto *store = GraphicsDataStorage::instance();
        QSignalSpy modes(m, &GraphicsToolManager::changeMode);
        DataCenter::instance()->setDrawAuthorized(true);
        MessagingHooks::instance().setToolAbleClick();
        QVERIFY(m->toolsEnabled());
        for (PixmapButton *b : m->buttons()) {
            const QString name = b->objectName();
            if (name == "btn_undo" || name == "btn_redo")
                QCOMPARE(b->isEnabled(), false);  // the page has no history
            else
                QVERIFY2(b->isEnabled(), qPrintable(name));
        }
        QVERIFY(m->buttonFor("EditorPenItem")->isSelected());
        QVERIFY(modes.contains(QVariantList{QString("EditorPenItem")}));
        QCOMPARE(lastRecordId(m), QString("1"));
        QVERIFY(m->toolsBar()->drawTools()->colorButtons().first()->isEnabled());
        Q_UNUSED(store)

        modes.clear();
        MessagingHooks::instance().setToolDisabled();
        QVERIFY(!m->toolsEnabled());
        QVERIFY(m->buttonFor("select")->isSelected());
        for (PixmapButton *b : m->buttons())
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!m->toolsBar()->drawTools()->colorButtons().first()->isEnabled());
        QCOMPARE(modes.last().first().toString(), QString("select"));
    }

    void undoButtonFollowsTheHistoryOnlyWhileAllowed()
    {
        m->slot_undoChange(3);
        QVERIFY(!m->buttonFor("EditorUndoItem")->isEnabled());
        DataCenter::instance()->setDrawAuthorized(true);
        m->setToolAbleClick();
        m->slot_undoChange(3);
        QVERIFY(m->buttonFor("EditorUndoItem")->isEnabled());
        m->slot_undoChange(0);
        QVERIFY(!m->buttonFor("EditorUndoItem")->isEnabled());
    }

    void keysAndPenNeedThePermission()
    {
        QSignalSpy modes(m, &GraphicsToolManager::changeMode);
        m->onShortcutKey(Qt::Key_Z);
        m->onShortcutKey(Qt::Key_X);
        m->selectPenTool();
        // A button that looks enabled does not open the door either.
        m->buttonFor("EditorPenItem")->setEnabled(true);
        m->selectPenTool();
        m->handleToolClick(m->buttonFor("EditorPenItem"));
        QCOMPARE(modes.count(), 0);
        QVERIFY(!m->buttonFor("EditorPenItem")->isSelected());

        m->setToolAbleClick();
        modes.clear();
        m->onShortcutKey(Qt::Key_Z);
        QCOMPARE(modes.last().first().toString(), QString("EditorPenItem"));
        QCOMPARE(lastRecordId(m), QString("1"));
    }

    void dashStylesFromTheVKey()
    {
        QSignalSpy styles(m, &GraphicsToolManager::dashStyleChange);
        m->onMoreLineChange(0);
        styles.clear();
        for (int i = 0; i < 3; ++i)
            m->onShortcutKey(Qt::Key_V);
        QCOMPARE(styles.count(), 3);
        QCOMPARE(styles.at(0).first().toString(), QString("______  "));
        QCOMPARE(styles.at(1).first().toString(), QString("__  __  "));
        QCOMPARE(styles.at(2).first().toString(), QString("________"));
    }

    void eraserAndWidthMenus_data()
    {
        QTest::addColumn<int>("eraserIndex");
        QTest::addColumn<int>("eraserWidth");
        QTest::newRow("big") << 0 << 3;
        QTest::newRow("middle") << 1 << 2;
        QTest::newRow("small") << 2 << 1;
    }
    void eraserAndWidthMenus()
    {
        QFETCH(int, eraserIndex);
        m->setToolAbleClick();
        m->handleToolClick(m->buttonFor("EditorEraserItem"));
        QVERIFY(m->eraserMenu() && m->eraserMenu()->isVisible());
        QSignalSpy widths(m, &GraphicsToolManager::eraserWidthChange);
        QSignalSpy modes(m, &GraphicsToolManager::changeMode);
        emit m->eraserMenu()->buttonClicked(eraserIndex);
        QTEST(m->eraserWidth(), "eraserWidth");
        QTEST(widths.first().first().toInt(), "eraserWidth");
        QCOMPARE(modes.last().first().toString(), QString("EditorEraserItem"));
        QVERIFY(!m->eraserMenu()->isVisible());
    }

    void lineWidthMenu()
    {
        m->setToolAbleClick();
        m->handleToolClick(m->buttonFor("lineWidth"));
        QVERIFY(m->lineWidthMenu());
        emit m->lineWidthMenu()->buttonClicked(2);
        QCOMPARE(m->lineWidth(), 1);
        QCOMPARE(m->buttonFor("lineWidth")->property("picture").toString(), QString("line1"));
        QCOMPARE(m->clickRecords().last().value("toolsubdivide").toString(), QString("1"));
    }

    void drawnEllipseMarksSelectAndHidesTheMenu()
    {
        m->setToolAbleClick();
        m->handleToolClick(m->buttonFor("EditorLineItem"));
        QVERIFY(m->lineKindMenu()->isVisible());
        emit m->lineKindMenu()->buttonClicked(5);  // the ellipse
        QVERIFY(!m->lineKindMenu()->isVisible());
        m->handleToolClick(m->buttonFor("EditorLineItem"));
        m->openGlModeChanged("select");
        QVERIFY(m->buttonFor("select")->isSelected());
        QVERIFY(!m->buttonFor("EditorLineItem")->isSelected());
        QVERIFY(!m->lineKindMenu()->isVisible());
    }

    void buttonPicturesAtNamedPixels()
    {
        PixmapButton *brush = m->buttonFor("EditorPenItem");
        const QImage hover = brush->pictures().hover.toImage();
        const QImage selected = brush->pictures().selected.toImage();
        const QImage disabled = brush->pictures().disabled.toImage();
        QCOMPARE(hover.size(), QSize(32, 32));
        QCOMPARE(hover.pixelColor(1, 1), QColor(46, 46, 46));
        QCOMPARE(hover.pixelColor(0, 0), QColor(68, 68, 68));
        QCOMPARE(selected.pixelColor(1, 1), QColor(36, 36, 36));
        // The glyph's ink at the middle, faded to 38/255 when disabled.
        const QImage normal = brush->pictures().normal.toImage();
        int inkAlpha = 0, fadedAlpha = 0;
        for (int x = 6; x < 26; ++x) {
            inkAlpha = std::max(inkAlpha, normal.pixelColor(x, 16).alpha());
            fadedAlpha = std::max(fadedAlpha, disabled.pixelColor(x, 16).alpha());
        }
        QCOMPARE(inkAlpha, 255);
        QVERIFY(fadedAlpha <= 39 && fadedAlpha >= 37);
    }

    void menus()
    {
        EditorMore menu;
        menu.setItems({QPixmap(20, 20), QPixmap(20, 20), QPixmap(20, 20), QPixmap(20, 20)}, {"a", "b", "c"}, 3, true);
        QCOMPARE(menu.buttonCount(), 3);
        menu.setItems({QPixmap(20, 20)}, {"a"}, 0, true);
        QCOMPARE(menu.buttonCount(), 0);
        EraserToolWidget eraser;
        QCOMPARE(eraser.buttonAt(0)->objectName(), QString("btn_EraserToolWidget_0"));
        QCOMPARE(eraser.buttonAt(0)->toolTip(), QString::fromUtf8("大"));  // the Chinese catalogue
        QVERIFY(!eraser.buttonAt(3));
        QWidget parent;
        parent.move(40, 50);
        parent.show();
        WidgetDashStyle shapes(&parent);
        QCOMPARE(shapes.buttonAt(5)->objectName(), QString("btn_WidgetDashStyle_5"));
        QCOMPARE(shapes.pos(), parent.mapToGlobal(QPoint(0, 0)) + QPoint(350, 78));
        QSignalSpy clicked(&shapes, &EditorMore::buttonClicked);
        shapes.buttonAt(4)->click();
        QCOMPARE(clicked.first().first().toInt(), 4);
    }

    void subjectMenuFilledTwiceKeepsItsSize()
    {
        MoreGraphicsWidget menu;
        const QList<QPixmap> pics{QPixmap(48, 24), QPixmap(48, 24), QPixmap(48, 24)};
        menu.setItems(pics, {"a", "b", "c"}, 2);
        const QSize first = menu.size();
        menu.setItems(pics, {"a", "b", "c"}, 2);
        QCOMPARE(menu.size(), first);
        QCOMPARE(first, QSize(48, 48));
        QCOMPARE(menu.buttonCount(), 3);
    }

    void customStrokeColour()
    {
        GraphicsToolSetting popup;
        ColorChooser::setChooser([](const QColor &, QWidget *, const QString &) { return QColor(0x12, 0xab, 0xef); });
        const QList<QColor> before = popup.colors();
        popup.moreButton()->click();
        QCOMPARE(popup.colors().first(), QColor(0x12, 0xab, 0xef));
        QCOMPARE(popup.colorButtons().first()->property("color").toString(), QString("#12abef"));
        QCOMPARE(popup.colorButtons().at(1)->property("color").toString(), before.at(0).name());
        QCOMPARE(popup.colorButtons().at(4)->property("color").toString(), before.at(3).name());
        QVERIFY(popup.colorButtons().first()->isSelected());
        QCOMPARE(m->borderColor(), QColor(0x12, 0xab, 0xef));
        QCOMPARE(lastRecordId(m), QString("42"));
        QCOMPARE(m->clickRecords().last().value("toolcolorvalue").toString(), QString("12ABEF"));

        // Cancelled: nothing changes, the click is still recorded.
        ColorChooser::setChooser([](const QColor &, QWidget *, const QString &) { return QColor(); });
        const QList<QColor> kept = popup.colors();
        popup.moreButton()->click();
        QCOMPARE(popup.colors(), kept);
        QCOMPARE(lastRecordId(m), QString("42"));
        QCOMPARE(m->clickRecords().last().value("toolcolorvalue").toString(), QString());
        ColorChooser::setChooser(nullptr);
    }

    void customFillColours()
    {
        BrushColorWidget popup;
        int n = 0;
        ColorChooser::setChooser([&n](const QColor &, QWidget *, const QString &) { return QColor(0x10 * ++n, 0, 0); });
        // Six custom colours replace the presets from the last one back to the first.
        for (int i = 0; i < 6; ++i)
            popup.moreButton()->click();
        QCOMPARE(popup.colors().first(), QColor(0x10, 0, 0));
        popup.moreButton()->click();  // the seventh drops index 0, the oldest
        QCOMPARE(popup.colors().first(), QColor(0x20, 0, 0));
        QCOMPARE(popup.colors().last(), QColor(0x70, 0, 0));
        QCOMPARE(popup.colorButtons().last()->property("color").toString(), QString("#700000"));
        QVERIFY(popup.colorButtons().last()->isSelected());
        QCOMPARE(m->backColor(), QColor(0x70, 0, 0));
        QCOMPARE(lastRecordId(m), QString("43"));
        QCOMPARE(m->clickRecords().last().value("toolcolorvalue").toString(), QString("700000"));
        ColorChooser::setChooser(nullptr);
    }

    void fillLevels_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("fillType");
        QTest::newRow("100 %") << 0 << 2;
        QTest::newRow("50 %") << 1 << 1;
        QTest::newRow("0 %") << 2 << 0;
    }
    void fillLevels()
    {
        QFETCH(int, button);
        BrushColorWidget popup;
        popup.transButtons().at(button)->click();
        QTEST(popup.fillType(), "fillType");
        QTEST(m->fillType(), "fillType");
        QCOMPARE(lastRecordId(m), QString("32"));
    }

    void catalogueBands_data()
    {
        QTest::addColumn<QString>("grades");
        QTest::addColumn<QString>("subjects");
        QTest::addColumn<int>("band");
        QTest::newRow("last grade counts") << "7,9" << "4" << 3;
        QTest::newRow("grade 8 physics") << "8" << "4" << 0;
        QTest::newRow("mathematics first") << "10" << "5,2" << 2;
        QTest::newRow("grade 12") << "12" << "17" << 5;
        QTest::newRow("grade 10 chemistry") << "10" << "5" << 4;
        QTest::newRow("grade 1 is not 11") << "1" << "5" << 0;
        QTest::newRow("grade 13 is not 1 or 3") << "13" << "2" << 5;
        QTest::newRow("empty") << "" << "2" << 0;
    }
    void catalogueBands()
    {
        QFETCH(QString, grades);
        QFETCH(QString, subjects);
        QTEST(SubjectGraphicsCatalog::bandFor(grades, subjects), "band");
    }

    void catalogueRows()
    {
        SubjectGraphicsCatalog band5("12", "17");
        QStringList names;
        QList<QPixmap> pictures;
        int columns = 0;
        band5.getItems(names, pictures, columns);
        QCOMPARE(names.size(), 35);
        QCOMPARE(columns, 7);
        QVERIFY(!pictures.first().isNull());
        for (int row = 16; row <= 20; ++row) {
            QString pic, drawing;
            band5.getPaths(pic, drawing, row);
            QVERIFY(pic.isEmpty() && drawing.isEmpty());
        }
        SubjectGraphicsCatalog band4("10", "5");
        QString pic, drawing;
        band4.getPaths(pic, drawing, 9);
        QCOMPARE(pic, QString(":/editor/chem/EditorAlcoholLamp.png"));
        QCOMPARE(drawing, QString("/resources/tool_svg/chem/EditorAlcoholLamp.svg"));
        QVERIFY(!QPixmap(pic).isNull());

        struct Case { const char *grades, *subjects; int row, type, id; };
        for (const Case &c : {Case{"9", "4", 10, 52, 11}, Case{"12", "5", 18, 53, 19}, Case{"3", "2", 4, 51, 1}}) {
            SubjectGraphicsCatalog cat(c.grades, c.subjects);
            int type = 0, id = 0;
            cat.getIds(type, id, c.row);
            QCOMPARE(type, c.type);
            QCOMPARE(id, c.id);
        }
        SubjectGraphicsCatalog none;
        QString p2, d2;
        none.getPaths(p2, d2, 0);
        QVERIFY(p2.isEmpty());
    }

    // The dialog's texts come from the media catalogue the publish manager
    // installs.
    void tabletDialogSpeaksChinese()
    {
        QTranslator media;
        QVERIFY(media.load(":/media_cn.qm"));
        QVERIFY(QCoreApplication::installTranslator(&media));
        HandWriteDialog dialog;
        QCoreApplication::removeTranslator(&media);
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QString("手写板设置"));
        QCOMPARE(dialog.writeHandButton()->text(), QString("手写板（需要驱动支撑）"));
        QCOMPARE(dialog.pressureBox()->text(), QString("启用手写板压力感应"));
        QCOMPARE(dialog.writeAndMouseButton()->text(), QString("手写板+鼠标"));
        QCOMPARE(dialog.confirmButton()->text(), QString("确认"));
    }

    void tabletDialog()
    {
        const QString file = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/zor_kx_student/setting.ini";
        auto read = [&](const char *key) { return QSettings(file, QSettings::IniFormat).value(QString("Tablet/") + key); };
        HandWriteDialog dialog;
        dialog.resetToDefault();
        QCOMPARE(read("UseTabletPen").toBool(), false);
        QVERIFY(dialog.writeAndMouseButton()->isChecked());
        // Pressure while tablet + mouse: the tablet is chosen, both true.
        dialog.pressureBox()->setChecked(true);
        QVERIFY(dialog.writeHandButton()->isChecked());
        QCOMPARE(read("UseTabletPen").toBool(), true);
        QCOMPARE(read("UseTabletPress").toBool(), true);
        // Unticking pressure keeps the tablet.
        dialog.pressureBox()->setChecked(false);
        QVERIFY(dialog.writeHandButton()->isChecked());
        QCOMPARE(read("UseTabletPress").toBool(), false);
        QCOMPARE(read("UseTabletPen").toBool(), true);
        // Tablet + mouse: both false.
        dialog.writeAndMouseButton()->setChecked(true);
        QVERIFY(!dialog.pressureBox()->isChecked());
        QCOMPARE(read("UseTabletPen").toBool(), false);
        QCOMPARE(read("UseTabletPress").toBool(), false);
        // A reset in the default state writes nothing.
        QSettings(file, QSettings::IniFormat).setValue("Tablet/UseTabletPen", "untouched");
        dialog.resetToDefault();
        QCOMPARE(read("UseTabletPen").toString(), QString("untouched"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        saveShot(&dialog, "toolbar_tablet_dialog");
        dialog.confirmButton()->click();
        QVERIFY(!dialog.isVisible());
    }

    void screenshots()
    {
        m->setToolDisabled();
        saveShot(m->toolsBar(), "toolbar_disabled");
        m->setToolAbleClick();
        saveShot(m->toolsBar(), "toolbar_enabled");
        m->handleToolClick(m->buttonFor("EditorLineItem"));
        QVERIFY(QTest::qWaitForWindowExposed(m->lineKindMenu()));
        saveShot(m->lineKindMenu(), "toolbar_line_menu");
        m->handleToolClick(m->buttonFor("EditorEraserItem"));
        saveShot(m->eraserMenu(), "toolbar_eraser_menu");
        m->handleToolClick(m->buttonFor("lineWidth"));
        saveShot(m->lineWidthMenu(), "toolbar_width_menu");
        m->handleToolClick(m->buttonFor("EditorColorItem"));
        QVERIFY(m->colorMenu());
        saveShot(m->colorMenu(), "toolbar_colour_popup");
        BrushColorWidget fill;
        fill.show();
        saveShot(&fill, "toolbar_fill_popup");
    }
};

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
