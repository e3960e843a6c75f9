#pragma once
// The classroom's board as the page manager makes it, for the shapes tests.

#include "GraphicsView.h"
#include "MainHelper.h"
#include "PageManagerEx.h"

#include <QQuickItem>
#include <QTest>
#include <QWidget>

namespace shapetest {

struct Board {
    QWidget container;
    PageManagerEx manager;
    explicit Board(const QString &userId = QStringLiteral("stu1"))
    {
        container.resize(960, 720);
        manager.setRoleType(0);
        manager.setParentWidget(&container);
        manager.initId("live", userId);
        container.show();
    }
    GraphicsView *view() const { return manager.quickWidget(); }
    MainHelper *helper() const { return view()->mainHelper(); }
    // The page shown is cw/<page> on a 960 x 720 board (the page store lives
    // for the whole run: tests that draw use pages of their own).
    bool ready(const QString &page = QStringLiteral("1"))
    {
        if (!QTest::qWaitFor([this] { return view()->mainHelper() != nullptr; }, 10000))
            return false;
        manager.setCurCourseware("cw", page);
        manager.setCurCoursewareSize("cw", QSize(960, 720), false);
        QTest::qWait(50);
        return true;
    }
};

}  // namespace shapetest
