#include "QmlTypeRegistration.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

class TstQmlTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typeIsInstantiable_data();
    void typeIsInstantiable();
    void penEnumerationsAreMetaTypes();
};

void TstQmlTypes::initTestCase()
{
    QmlTypeRegistration::setMainThreadId();
    QmlTypeRegistration::registerTypes();
}

void TstQmlTypes::typeIsInstantiable_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("type");
    for (const char *t : {"VideoImageItem", "LineItem", "LineItemArrow", "TriangleItem", "EllipseItem", "MainHelper",
                          "FontHelp", "WebEngineviewQML"})
        QTest::newRow(t) << "GLGraphics" << t;
    QTest::newRow("JsContextEX") << "JsContextEX" << "JsContextEX";
}

void TstQmlTypes::typeIsInstantiable()
{
    QFETCH(QString, module);
    QFETCH(QString, type);
    QVERIFY(qmlTypeId(module.toUtf8().constData(), 1, 0, type.toUtf8().constData()) >= 0);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import %1 1.0\n%2 {}\n").arg(module, type).toUtf8(), QUrl());
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // The class itself, not something standing in for it.
    QVERIFY(object->inherits(type.toUtf8().constData()));
}

void TstQmlTypes::penEnumerationsAreMetaTypes()
{
    for (const char *name : {"DeviceStatus", "PenStatus"}) {
        const int id = QMetaType::type(name);
        QVERIFY2(id != QMetaType::UnknownType, name);
        QCOMPARE(QMetaType::sizeOf(id), 4);
    }
}

QTEST_MAIN(TstQmlTypes)
#include "tst_qml_types.moc"
