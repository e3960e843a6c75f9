#pragma once
// Calls of the sign-in windows into their neighbours, replaceable so tests can
// watch them.

#include <QWidget>
#include <functional>

namespace SigninHooks {

// The student-centre window (the learning centre) shown after a finished
// sign-in: a new top-level window, owned by the caller (by default the
// learning centre's replay::MainWindow).
using WindowFactory = std::function<QWidget *()>;
QWidget *createStudentCentreWindow();
void setStudentCentreWindowFactory(WindowFactory factory);

}  // namespace SigninHooks
