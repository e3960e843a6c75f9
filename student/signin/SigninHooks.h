#pragma once
// Calls of the sign-in windows into neighbours that are not built in yet, one
// replaceable function each. A default logs once and gives the absent answer.

#include <QWidget>
#include <functional>

namespace SigninHooks {

// The student-centre window (the learning centre) shown after a finished
// sign-in: a new top-level window, owned by the caller; null while none is
// built in.
using WindowFactory = std::function<QWidget *()>;
QWidget *createStudentCentreWindow();
void setStudentCentreWindowFactory(WindowFactory factory);

}  // namespace SigninHooks
