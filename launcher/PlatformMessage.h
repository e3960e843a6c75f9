#pragma once
// The launcher's error message: a message box with one OK button where a
// display exists, a line on standard error otherwise. Blocks until closed.

#include <string>

namespace bootrun {

void showErrorMessage(const std::string &caption, const std::string &text);

}  // namespace bootrun
