// Device rows and the device drop-down, in both programs' forms: tick, red
// flash of the text label, choice and signal.

#include "DeviceComboBox.h"
#include "MyLabel.h"
#include "SelectItem.h"
#include "WidgetTestUtil.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(DeviceListStyle)

namespace {
const QColor kFlash(201, 77, 68);
const QColor kRest(37, 37, 37);
// A point of the row between the text and the tick.
const QPoint kProbe(200, 15);

QColor rowColour(SelectItem &row)
{
    return wt::pixelOf(&row, kProbe);
}
}  // namespace

class DeviceListTest : public QObject
{
    Q_OBJECT

private slots:
    void rowForms_data()
    {
        QTest::addColumn<DeviceListStyle>("style");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("tickX");
        QTest::addColumn<QString>("tickImage");
        QTest::newRow("student") << DeviceListStyle::Student << "  麦克风" << 293
                                 << ":/detect/devicedetect/btn_pitch_on.png";
        QTest::newRow("classroom") << DeviceListStyle::Classroom << "麦克风" << 283
                                   << ":/media/device_select.png";
    }

    void rowForms()
    {
        QFETCH(DeviceListStyle, style);
        QFETCH(QString, shown);
        QFETCH(int, tickX);
        QFETCH(QString, tickImage);
        SelectItem row(3, nullptr, style);
        row.setText(QStringLiteral("麦克风"));
        QCOMPARE(row.text(), QStringLiteral("麦克风"));
        QCOMPARE(row.textLabel()->text(), shown);
        QCOMPARE(row.objectName(), QStringLiteral("SelectItem"));
        QCOMPARE(row.size(), QSize(323, 30));
        QCOMPARE(row.tickLabel()->geometry(), QRect(tickX, 0, 30, 30));
        QVERIFY(row.tickLabel()->styleSheet().contains(tickImage));
        QVERIFY(!QPixmap(tickImage).isNull());
        QCOMPARE(row.textLabel()->ownerRow(), &row);
        QCOMPARE(row.textLabel()->tickLabel(), row.tickLabel());
        // The text label covers the whole row: a press on the tick reaches it too.
        QCOMPARE(row.childAt(10, 15), row.textLabel());
        QCOMPARE(row.childAt(tickX + 15, 15), row.textLabel());
        // The tick shows from construction until unselected.
        QVERIFY(!row.tickLabel()->isHidden());
        row.setSelected(false);
        QVERIFY(row.tickLabel()->isHidden());
        row.setSelected(true);
        QVERIFY(!row.tickLabel()->isHidden());
    }

    void pressFlashesRowRed_data()
    {
        QTest::addColumn<DeviceListStyle>("style");
        QTest::addColumn<int>("reports");
        QTest::newRow("student reports the click") << DeviceListStyle::Student << 1;
        QTest::newRow("classroom only flashes") << DeviceListStyle::Classroom << 0;
    }

    void pressFlashesRowRed()
    {
        QFETCH(DeviceListStyle, style);
        QFETCH(int, reports);
        SelectItem row(5, nullptr, style);
        row.setText(QStringLiteral("USB Camera"));
        QSignalSpy selected(&row, &SelectItem::onSelectSignal);
        QSignalSpy clicked(row.textLabel(), &MyLabel::clicked);

        wt::sendMouse(row.textLabel(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton,
                      Qt::RightButton);
        QVERIFY(!wt::near(rowColour(row), kFlash));
        QCOMPARE(selected.count(), 0);

        wt::sendMouse(row.textLabel(), QEvent::MouseButtonPress, QPoint(10, 10));
        QVERIFY2(wt::near(rowColour(row), kFlash), qPrintable(rowColour(row).name()));
        QCOMPARE(selected.count(), reports);
        QCOMPARE(clicked.count(), reports);
        if (reports)
            QCOMPARE(selected.at(0).at(0).toInt(), 5);
        QTest::qWait(100);
        QVERIFY(wt::near(rowColour(row), kFlash));
        QTRY_VERIFY_WITH_TIMEOUT(wt::near(rowColour(row), kRest), 2000);
    }

    void rowGoneBeforeRestore()
    {
        // Two rows flash together; one is gone before the restore is due.
        // The other still comes back to rest, and nothing touches the dead one
        // (its restore is bound to its label, which went with it).
        QWidget list;
        auto *gone = new SelectItem(0, &list);
        auto *kept = new SelectItem(1, &list);
        wt::sendMouse(gone->textLabel(), QEvent::MouseButtonPress, QPoint(10, 10));
        wt::sendMouse(kept->textLabel(), QEvent::MouseButtonPress, QPoint(10, 10));
        delete gone;
        QCOMPARE(list.findChildren<SelectItem *>().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(wt::near(rowColour(*kept), kRest), 2000);
        QCOMPARE(kept->styleSheet(), MyLabel::restingStyle(DeviceListStyle::Student));

        // A label that outlives its row knows the row is gone, and its
        // pending restore leaves everything as it is.
        auto *row = new SelectItem(2, &list);
        MyLabel *label = row->textLabel();
        wt::sendMouse(label, QEvent::MouseButtonPress, QPoint(10, 10));
        label->setParent(&list);
        const QString labelStyle = label->styleSheet();
        delete row;
        QCOMPARE(label->ownerRow(), nullptr);
        QTest::qWait(400);
        QCOMPARE(label->styleSheet(), labelStyle);
        QCOMPARE(kept->styleSheet(), MyLabel::restingStyle(DeviceListStyle::Student));
    }

    void firstRowIsChosenAsAdded()
    {
        DeviceComboBox box;
        box.addSelectItem(QStringLiteral("Built-in Microphone"), 0);
        QCOMPARE(box.rows().size(), 1);
        QVERIFY(!box.rows()[0]->tickLabel()->isHidden());
        QCOMPARE(box.faceButton()->text(), QStringLiteral("Built-in Microphone"));
        QCOMPARE(box.faceButton()->geometry(), QRect(12, 0, 324, 30));
        QCOMPARE(box.listWidget()->itemWidget(box.listWidget()->item(0)), box.rows()[0]);
        box.addSelectItem(QStringLiteral("Headset"), 1);
        QVERIFY(box.rows()[1]->tickLabel()->isHidden());
        QCOMPARE(box.faceButton()->text(), QStringLiteral("Built-in Microphone"));
    }

    void faceIsTransparentOverTheBox()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("background-color:rgb(0,90,0);"));
        window.resize(400, 80);
        auto *box = new DeviceComboBox(&window);
        box->setStyleSheet(DeviceComboBox::deviceComboStyleSheet());
        box->setGeometry(10, 10, 323, 30);
        box->addSelectItem(QStringLiteral("Built-in Microphone"), 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Right of the name, inside the face: the box's own dark fill shows through.
        const QColor c = wt::pixelOf(&window, QPoint(10 + 250, 10 + 15));
        QVERIFY2(wt::near(c, kRest), qPrintable(c.name()));
    }

    void classroomListBuildsClassroomRows()
    {
        DeviceComboBox box(nullptr, DeviceListStyle::Classroom);
        box.addSelectItem(QStringLiteral("扬声器"), 0);
        QCOMPARE(box.rows()[0]->textLabel()->text(), QStringLiteral("扬声器"));
        QCOMPARE(box.rows()[0]->tickLabel()->x(), 283);
        QCOMPARE(box.faceButton()->text(), QStringLiteral("扬声器"));
    }

    void choiceMovesTickAndFace()
    {
        DeviceComboBox box;
        const QStringList names{"Camera A", "Camera B", "Camera C"};
        for (int i = 0; i < names.size(); ++i)
            box.addSelectItem(names[i], i);
        box.setCurrentIndex(2);
        QCOMPARE(box.faceButton()->text(), names[2]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(box.rows()[i]->tickLabel()->isHidden(), i != 2);

        // A row's own signal moves only the tick; the face follows the index.
        box.onSelected(1);
        QVERIFY(!box.rows()[1]->tickLabel()->isHidden());
        QVERIFY(box.rows()[2]->tickLabel()->isHidden());
        box.onSelected(7);
        box.indexChanged(-1);
        box.indexChanged(3);
        QVERIFY(!box.rows()[1]->tickLabel()->isHidden());
        QCOMPARE(box.faceButton()->text(), names[2]);

        box.clearItems();
        QVERIFY(box.rows().isEmpty());
        QCOMPARE(box.listWidget()->count(), 0);
        QCOMPARE(box.faceButton()->text(), QString());
        QCOMPARE(box.currentIndex(), -1);
        box.addSelectItem(QStringLiteral("Camera D"), 0);
        QCOMPARE(box.faceButton()->text(), QStringLiteral("Camera D"));
    }

    void clickOnPopupRowChoosesIt()
    {
        QWidget window;
        window.resize(400, 200);
        auto *box = new DeviceComboBox(&window);
        box->setStyleSheet(DeviceComboBox::deviceComboStyleSheet());
        box->setGeometry(10, 10, 323, 30);
        for (int i = 0; i < 3; ++i)
            box->addSelectItem(QStringLiteral("Speaker %1").arg(i), i);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy selected(box->rows()[1], &SelectItem::onSelectSignal);

        box->faceButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(box->listWidget()->isVisible(), 2000);
        MyLabel *label = box->rows()[1]->textLabel();
        QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), 2000);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));

        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(box->currentIndex(), 1, 2000);
        QCOMPARE(box->faceButton()->text(), QStringLiteral("Speaker 1"));
        QVERIFY(!box->rows()[1]->tickLabel()->isHidden());
        QVERIFY(box->rows()[0]->tickLabel()->isHidden());
    }
};

QTEST_MAIN(DeviceListTest)
#include "tst_devicelist.moc"
