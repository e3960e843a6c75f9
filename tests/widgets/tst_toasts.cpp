// Toast windows: stacking heights, timed removal, the sticky row, the
// eye-protection pair of the small toast, and the notice card.

#include "ControllableToast.h"
#include "HeapInUse.h"
#include "NotifyWidget.h"
#include "QxToast.h"
#include "WidgetKitSupport.h"

#include <QLabel>
#include <QtTest>
#include <memory>

class ToastsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_main;

    static ControllableToast *toast() { return ControllableToast::existingInstance(); }

    // Waits (bounded) until the window has `rows` rows and returns its height.
    static int heightOnceRowsAre(ToastStack *w, int rows)
    {
        if (!QTest::qWaitFor([&] { return w->rowCount() == rows; }, 5000))
            return -1;
        return w->height();
    }

    static QStringList texts(ToastStack *w)
    {
        QStringList out;
        for (QWidget *row : w->rowsInLayoutOrder())
            out << row->findChild<QLabel *>(QStringLiteral("text"))->text();
        return out;
    }

private slots:
    void initTestCase()
    {
        m_main = std::make_unique<QWidget>();
        m_main->setGeometry(50, 40, 1280, 800);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        zor::widgets::setAnchorOverride(m_main.get(), nullptr);
    }

    void cleanup()
    {
        // Every test leaves the process-wide windows empty.
        if (toast()) {
            ControllableToast::showToast(QString(), ControllableToast::TIP_NORMAL, -1, false);
            for (int id : toast()->rowIds())
                QMetaObject::invokeMethod(toast()->row(id), "onClose");
            QTRY_COMPARE_WITH_TIMEOUT(toast()->rowCount(), 0, 2000);
        }
    }

    void closingTheMissingStickyRowCreatesTheWindowOnly()
    {
        QVERIFY(!toast());
        ControllableToast::showToast(QStringLiteral("x"), ControllableToast::TIP_ERROR, -1, false);
        QVERIFY(toast());
        QCOMPARE(toast()->parentWidget(), m_main.get());
        QCOMPARE(toast()->rowCount(), 0);
        QVERIFY(toast()->isHidden());
        QCOMPARE(toast()->width(), 600);
        QCOMPARE(toast()->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
    }

    void threeTimedRowsStackAndLeaveInTimerOrder()
    {
        ControllableToast::showToast(QStringLiteral("two"), ControllableToast::TIP_SUCCESS, 500);
        QCOMPARE(toast()->height(), 36);
        ControllableToast::showToast(QStringLiteral("three"), ControllableToast::TIP_WARNING, 800);
        QCOMPARE(toast()->height(), 72);
        ControllableToast::showToast(QStringLiteral("one"), ControllableToast::TIP_ERROR, 200);
        QCOMPARE(toast()->height(), 108);
        QVERIFY(toast()->isVisible());
        QCOMPARE(texts(toast()), (QStringList{"two", "three", "one"}));
        // Centred over the area left of the 320-px column, 66 px below the top.
        QCOMPARE(toast()->pos(), m_main->mapToGlobal(QPoint((1280 - 320 - 600) / 2, 66)));

        QCOMPARE(heightOnceRowsAre(toast(), 2), 72);
        QCOMPARE(texts(toast()), (QStringList{"two", "three"}));
        QCOMPARE(heightOnceRowsAre(toast(), 1), 36);
        QCOMPARE(texts(toast()), (QStringList{"three"}));
        QCOMPARE(heightOnceRowsAre(toast(), 0), 0);
        QVERIFY(toast()->isHidden());
    }

    void stickyRowIsReplacedInPlaceAndClosedOnRequest()
    {
        ControllableToast::showToast(QStringLiteral("timed"), ControllableToast::TIP_NORMAL, 60000);
        ControllableToast::showToast(QStringLiteral("lost"), ControllableToast::TIP_ERROR, -1, true);
        QCOMPARE(toast()->height(), 72);
        ControllableToast::showToast(QStringLiteral("still lost"), ControllableToast::TIP_WARNING, -1, true);
        QCOMPARE(toast()->height(), 72);  // grew only once
        QCOMPARE(toast()->rowCount(), 2);
        QCOMPARE(texts(toast()), (QStringList{"still lost", "timed"}));
        auto *sticky = qobject_cast<ToastLabel *>(toast()->stickyRow());
        QVERIFY(sticky);
        QVERIFY(!sticky->isTimerRunning());
        QCOMPARE(sticky->iconLabel()->pixmap()->toImage(), QPixmap(":/warnning.png").toImage());

        ControllableToast::showToast(QString(), ControllableToast::TIP_NORMAL, -1, false);
        QCOMPARE(toast()->rowCount(), 1);
        QCOMPARE(toast()->height(), 36);
        QCOMPARE(texts(toast()), (QStringList{"timed"}));
        QVERIFY(toast()->isVisible());
        QVERIFY(!toast()->stickyRow());
    }

    void rowTimers_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("interval");
        QTest::newRow("given") << 3000 << 3000;
        QTest::newRow("zero means five seconds") << 0 << 5000;
        QTest::newRow("negative other than -1") << -7 << 5000;
    }

    void rowTimers()
    {
        QFETCH(int, ms);
        QFETCH(int, interval);
        ControllableToast::showToast(QStringLiteral("t"), ControllableToast::TIP_NORMAL, ms, true);
        auto *row = qobject_cast<ToastLabel *>(toast()->rowsInLayoutOrder().last());
        QVERIFY(row->isTimerRunning());
        QCOMPARE(row->timerInterval(), interval);
    }

    void iconByKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("icon");
        QTest::newRow("success") << 0 << ":/success.png";
        QTest::newRow("normal") << 1 << ":/normal.png";
        QTest::newRow("warning") << 2 << ":/warnning.png";
        QTest::newRow("error") << 3 << ":/error.png";
        QTest::newRow("unknown kind") << 7 << ":/normal.png";
    }

    void iconByKind()
    {
        QFETCH(int, type);
        QFETCH(QString, icon);
        ToastLabel row;
        row.setMessage(QStringLiteral("text"), ControllableToast::TIP_TYPE(type), 1000);
        QVERIFY(!QPixmap(icon).isNull());
        QCOMPARE(row.iconLabel()->pixmap()->toImage(), QPixmap(icon).toImage());
    }

    void importantIconIsScaledAndRowFitsText()
    {
        ToastLabel row;
        row.setMessage(QStringLiteral("important"), ControllableToast::TIP_IMPORTANT, 1000);
        QCOMPARE(row.iconLabel()->pixmap()->size(), QSize(14, 14));
        QCOMPARE(row.width(),
                 row.textLabel()->fontMetrics().horizontalAdvance(QStringLiteral("important")) + 60);
    }

    void idsAreNeverReused()
    {
        ControllableToast::showToast(QStringLiteral("a"), ControllableToast::TIP_NORMAL, 60000);
        const int first = toast()->rowIds().last();
        QMetaObject::invokeMethod(toast()->row(first), "onClose");
        QCOMPARE(toast()->rowCount(), 0);
        ControllableToast::showToast(QStringLiteral("b"), ControllableToast::TIP_NORMAL, 60000);
        QVERIFY(toast()->rowIds().last() > first);
    }

    void closedRowsAreDeletedAndLeaveNothingBehind()
    {
        // A row others watch (its style's caches, here a spy) still tells
        // them when it goes.
        ControllableToast::showToast(QStringLiteral("watched"), ControllableToast::TIP_SUCCESS, 60000);
        QPointer<QWidget> row = toast()->row(toast()->rowIds().last());
        QSignalSpy gone(row.data(), &QObject::destroyed);
        QMetaObject::invokeMethod(row.data(), "onClose");
        QTRY_VERIFY(!row);
        QCOMPARE(gone.count(), 1);

        // Shown and closed again and again (a toast for every answering card
        // of a lesson) under a window with a style sheet, as the classroom's
        // is: the heap comes back to where it was.
        m_main->setStyleSheet(QStringLiteral("QLabel { color: white; } QWidget#ToastLabel { margin: 0; }"));
        auto cycle = [](int n) {
            for (int i = 0; i < n; ++i) {
                ControllableToast::showToast(QStringLiteral("card %1").arg(i), ControllableToast::TIP_SUCCESS, 60000);
                QMetaObject::invokeMethod(toast()->row(toast()->rowIds().last()), "onClose");
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };
        cycle(50);
        const long before = zortest::heapInUse();
        cycle(500);
        const long grown = zortest::heapInUse() - before;
        m_main->setStyleSheet(QString());
        QVERIFY2(grown < 500 * 100, qPrintable(QStringLiteral("%1 bytes after 500 toasts").arg(grown)));
    }

    void eyeTextsReplaceEachOther()
    {
        QWidget board(m_main.get());
        board.setGeometry(0, 60, 900, 600);
        QxToast::showToast(&board, QStringLiteral("护眼模式已关闭"), ":/setting/ic_eye_off.png", 60000);
        QxToast *qx = QxToast::existingInstance();
        QVERIFY(qx);
        QCOMPARE(qx->height(), 36);
        QCOMPARE(qx->width(), 387);
        QxToast::showToast(&board, QStringLiteral("护眼模式已开启"), ":/setting/ic_eye_on.png", 60000);
        QCOMPARE(qx->rowCount(), 1);
        QCOMPARE(qx->height(), 36);
        auto *row = qobject_cast<QxLabel *>(qx->rowForText(QStringLiteral("护眼模式已开启")));
        QVERIFY(row);
        QCOMPARE(row->size(), QSize(151, 36));
        QVERIFY(!qx->rowForText(QStringLiteral("护眼模式已关闭")));
        QCOMPARE(row->iconLabel()->pixmap()->toImage(), QPixmap(":/setting/ic_eye_on.png").toImage());
        // Placed over the board: centred, the board's own y + 26.
        QCOMPARE(qx->pos(), board.mapToGlobal(QPoint((900 - 387) / 2, 60 + 26)));

        // ms <= 0 shows nothing.
        QxToast::showToast(&board, QStringLiteral("other"), ":/setting/ic_eye_on.png", 0);
        QCOMPARE(qx->rowCount(), 1);

        // A row closed late leaves the newer row with the same text in place.
        QxToast::showToast(&board, QStringLiteral("日志上传成功"), ":/success.png", 60000);
        auto *older = qx->rowForText(QStringLiteral("日志上传成功"));
        QxToast::showToast(&board, QStringLiteral("日志上传成功"), ":/success.png", 60000);
        auto *newer = qx->rowForText(QStringLiteral("日志上传成功"));
        QVERIFY(older != newer);
        QMetaObject::invokeMethod(older, "onClose");
        QCOMPARE(qx->rowForText(QStringLiteral("日志上传成功")), newer);

        for (int id : qx->rowIds())
            QMetaObject::invokeMethod(qx->row(id), "onClose");
        QCOMPARE(qx->rowCount(), 0);
        QVERIFY(qx->isHidden());
        // The window keeps its first parent; take it off the board before the board goes.
        qx->setParent(m_main.get(), qx->windowFlags());
    }

    void qxLabelCutsLongText()
    {
        const QString text = QStringLiteral("a very long message that is much wider than the label");
        QxLabel row;
        row.setMessage(text, ":/normal.png", 1000);
        QLabel *shown = row.textLabel();
        QCOMPARE(shown->font().pointSize(), 10);
        QVERIFY(row.isTimerRunning());
        QVERIFY(shown->fontMetrics().horizontalAdvance(text) > shown->width());

        // What the row shows is the start of the whole text, cut at the
        // label's edge: the same pixels as the text drawn without a limit,
        // as far as the label reaches, with ink up to that edge.
        QLabel whole;
        whole.setFont(shown->font());
        whole.setPalette(shown->palette());
        whole.setAlignment(shown->alignment());
        whole.setText(text);
        whole.setFixedSize(shown->fontMetrics().horizontalAdvance(text) + 20, shown->height());
        const auto draw = [](QWidget *w) {
            QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::black);
            w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        const QImage cut = draw(shown);
        const QImage full = draw(&whole);
        QCOMPARE(cut.size(), QSize(98, 20));
        QCOMPARE(full.copy(0, 0, 98, 20), cut);
        bool inkAtEdge = false;
        for (int x = 88; x < 98 && !inkAtEdge; ++x)
            for (int y = 0; y < 20 && !inkAtEdge; ++y)
                inkAtEdge = cut.pixel(x, y) != qRgb(0, 0, 0);
        QVERIFY(inkAtEdge);
        QCOMPARE(shown->text(), text);  // the rows-by-text table keys by it
    }

    void noticeCard()
    {
        NotifyWidget card(m_main.get());
        card.setIcon(":/notify1.png");
        card.setText1(QStringLiteral("老师已授权"));
        card.setText2(QStringLiteral("你可以在白板上书写了"));
        QCOMPARE(card.size(), QSize(304, 210));
        QCOMPARE(card.iconLabel()->size(), QSize(96, 96));
        QCOMPARE(card.iconLabel()->pixmap()->size(), QSize(96, 96));
        QCOMPARE(card.text2Label()->text(), QStringLiteral("你可以在白板上书写了"));
        // The style sheet's dark background is painted by the card itself.
        const QColor c = card.grab().toImage().pixelColor(20, 150);
        QVERIFY2(c.red() < 60 && c.green() < 60 && c.blue() < 60, qPrintable(c.name()));
    }
};

QTEST_MAIN(ToastsTest)
#include "tst_toasts.moc"
