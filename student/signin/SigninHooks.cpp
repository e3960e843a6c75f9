#include "SigninHooks.h"

#include "LearnCenterWidget.h"
#include "ReplayDataDownLoader.h"
#include "ReplayPlayPage.h"
#include "StudentCentreWindow.h"

namespace SigninHooks {

namespace {
WindowFactory &factory()
{
    static WindowFactory f = [] { return static_cast<QWidget *>(new replay::MainWindow(nullptr)); };
    return f;
}
}  // namespace

QWidget *createStudentCentreWindow()
{
    return factory() ? factory()() : nullptr;
}

void setStudentCentreWindowFactory(WindowFactory f) { factory() = std::move(f); }

}  // namespace SigninHooks
