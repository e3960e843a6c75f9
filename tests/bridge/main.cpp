// Runs every bridge test class in one process.
#include "ClassroomPlugins.h"

#include <QCoreApplication>
#include <QtTest>

int runMessagesTest(int argc, char **argv);
int runRegistryTest(int argc, char **argv);
int runCoursewareTest(int argc, char **argv);
int runCommandsTest(int argc, char **argv);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerClassroomPlugins();
    int failures = 0;
    failures += runMessagesTest(argc, argv);
    failures += runRegistryTest(argc, argv);
    failures += runCoursewareTest(argc, argv);
    failures += runCommandsTest(argc, argv);
    return failures == 0 ? 0 : 1;
}
