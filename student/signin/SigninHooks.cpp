#include "SigninHooks.h"

#include <QDebug>

namespace SigninHooks {

namespace {
WindowFactory &factory()
{
    static WindowFactory f;
    return f;
}
}  // namespace

QWidget *createStudentCentreWindow()
{
    if (factory())
        return factory()();
    static bool logged = false;
    if (!logged) {
        logged = true;
        qWarning() << "[SigninHooks] the student-centre window is not built in; nothing is shown after sign-in";
    }
    return nullptr;
}

void setStudentCentreWindowFactory(WindowFactory f) { factory() = std::move(f); }

}  // namespace SigninHooks
