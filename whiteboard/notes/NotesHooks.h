#pragma once
// The calls the smart-pen notes make into neighbours that come with their
// own parts of the classroom. Each is one replaceable function: the default
// logs once and does nothing (or gives the absent answer); the code that
// builds the neighbour installs the real entry, tests replace single entries.

#include <QString>

#include <functional>

struct NotesHooks {
    // The drawing tool bar selects its pen tool (course-mode pen points).
    std::function<void()> selectPenTool;
    // The lesson service's base address ("host" of the start parameter),
    // which the pen's operation log goes to; empty when unknown.
    std::function<QString()> serviceHost;

    static NotesHooks &instance();
    // Puts every entry back to its default.
    static void reset();
};
