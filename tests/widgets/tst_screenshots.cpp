// Renders a toast stack, a message box over its dimmed main window and an
// open device drop-down to PNG files under <build>/screenshots for people to
// look at. Only a few named points are checked, never whole pictures.

#include "ControllableToast.h"
#include "DeviceComboBox.h"
#include "NotifyWidget.h"
#include "QxToast.h"
#include "StyledMessageBox.h"
#include "WidgetKitSupport.h"

#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

class ScreenshotsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_main;
    QWidget *m_right = nullptr;
    QString m_dir;

    // The window's own picture with the given top-level windows painted over
    // it where they stand on screen.
    static QImage composite(QWidget *base, const QList<QWidget *> &over)
    {
        QPixmap canvas = base->grab();
        QPainter p(&canvas);
        for (QWidget *w : over)
            p.drawPixmap(base->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
        p.end();
        return canvas.toImage();
    }

    QString save(const QImage &img, const QString &name)
    {
        const QString path = m_dir + QLatin1Char('/') + name;
        if (!img.save(path))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        m_dir = QStringLiteral(ZOR_BINARY_DIR "/screenshots");
        QVERIFY(QDir().mkpath(m_dir));
        m_main = std::make_unique<QWidget>();
        m_main->setObjectName(QStringLiteral("mainWindow"));
        m_main->setStyleSheet(QStringLiteral("QWidget#mainWindow{background-color:#2b2b2b;}"));
        m_main->setAttribute(Qt::WA_StyledBackground);
        m_main->setGeometry(0, 0, 1280, 800);
        m_right = new QWidget(m_main.get());
        m_right->setObjectName(QStringLiteral("bodyRightArea"));
        m_right->setStyleSheet(QStringLiteral("background-color:rgb(52,52,52);"));
        m_right->setAttribute(Qt::WA_StyledBackground);
        m_right->setGeometry(960, 0, 320, 800);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        zor::widgets::setAnchorOverride(m_main.get(), m_right);
    }

    void toastStack()
    {
        ControllableToast::showToast(QStringLiteral("白板服务连接失败，正在重连…"),
                                     ControllableToast::TIP_ERROR, -1, true);
        ControllableToast::showToast(QStringLiteral("老师已开启答题"), ControllableToast::TIP_SUCCESS, 60000);
        ControllableToast::showToast(QStringLiteral("网络不稳定"), ControllableToast::TIP_WARNING, 60000);
        ControllableToast::showToast(QStringLiteral("请注意听讲"), ControllableToast::TIP_IMPORTANT, 60000);
        QxToast::showToast(m_main.get(), QStringLiteral("护眼模式已开启"), ":/setting/ic_eye_on.png", 60000);
        auto *card = new NotifyWidget(m_main.get());
        card->setIcon(":/notify1.png");
        card->setText1(QStringLiteral("老师已授权"));
        card->setText2(QStringLiteral("你可以在白板上书写了"));
        card->setGeometry((1280 - 320 - 304) / 2, (800 - 210) / 2, 304, 210);
        card->show();
        QTest::qWait(100);

        ControllableToast *toast = ControllableToast::existingInstance();
        QCOMPARE(toast->height(), 4 * 36);
        const QImage img = composite(m_main.get(), {toast, QxToast::existingInstance()});
        QVERIFY(!save(img, QStringLiteral("widgets_toasts.png")).isEmpty());
        // A named point: the middle of the first timed row shows the toast red.
        QWidget *row = toast->rowsInLayoutOrder().at(1);
        const QPoint rowCentre =
            m_main->mapFromGlobal(row->mapToGlobal(QPoint(row->width() - 20, row->height() / 2)));
        const QColor c = img.pixelColor(rowCentre);
        QVERIFY2(c.red() > 180 && c.green() < 120, qPrintable(c.name()));
        delete card;
    }

    void messageBox()
    {
        QString path;
        QColor maskPoint;
        QTimer::singleShot(200, this, [&] {
            auto *box = qobject_cast<StyledMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QImage img = composite(m_main.get(), {box});
            path = save(img, QStringLiteral("widgets_messagebox.png"));
            maskPoint = img.pixelColor(40, 760);
            box->button(1)->click();
        });
        QTimer::singleShot(5000, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        const int result = StyledMessageBox::showMessage(
            QStringLiteral("提示"), QStringLiteral("确定要离开教室吗？"), 6, QStringLiteral("取消"),
            QStringLiteral("确定"));
        QCOMPARE(result, 4);
        QVERIFY(!path.isEmpty());
        // The mask darkens the #2b2b2b window.
        QVERIFY2(maskPoint.red() < 0x2b, qPrintable(maskPoint.name()));
    }

    void deviceDropDown()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("background-color:rgb(37,37,37);"));
        window.setGeometry(100, 100, 400, 200);
        auto *box = new DeviceComboBox(&window);
        box->setStyleSheet(DeviceComboBox::deviceComboStyleSheet());
        box->setGeometry(30, 20, 323, 30);
        const QStringList names{"Integrated Camera", "USB Video Device", "Virtual Camera"};
        for (int i = 0; i < names.size(); ++i)
            box->addSelectItem(names[i], i);
        box->setCurrentIndex(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The closed box first: its face shows the chosen device in white.
        const QImage closed = window.grab().toImage();
        bool faceText = false;
        for (int x = 42; x < 200 && !faceText; ++x)
            for (int y = 25; y < 45 && !faceText; ++y)
                faceText = closed.pixelColor(x, y).lightness() > 200;
        QVERIFY2(faceText, "the face button shows the chosen device's name");
        box->faceButton()->click();
        QWidget *popup = box->view()->window();
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 2000);
        QTest::qWait(100);

        // The pop-up may reach outside the window: the canvas covers both.
        const QRect windowRect(window.mapToGlobal(QPoint(0, 0)), window.size());
        const QRect popupRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
        const QRect all = windowRect.united(popupRect).adjusted(-10, -10, 10, 10);
        // Closed box on top, the open pop-up over the same window below it.
        QPixmap canvas(all.width(), closed.height() + 10 + all.height());
        canvas.fill(QColor(37, 37, 37));
        QPainter p(&canvas);
        p.drawImage(windowRect.topLeft() - all.topLeft(), closed);
        const QPoint below(0, closed.height() + 10);
        p.drawPixmap(below + windowRect.topLeft() - all.topLeft(), window.grab());
        p.drawPixmap(below + popupRect.topLeft() - all.topLeft(), popup->grab());
        p.end();
        QVERIFY(!save(canvas.toImage(), QStringLiteral("widgets_devicecombo.png")).isEmpty());
        QCOMPARE(box->faceButton()->text(), names[1]);
        box->hidePopup();
    }
};

QTEST_MAIN(ScreenshotsTest)
#include "tst_screenshots.moc"
