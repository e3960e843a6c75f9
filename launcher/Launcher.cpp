#include "Launcher.h"

#include "BootConfig.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

namespace bootrun {

const char kErrorCaption[] = "错误";
const char kErrorText[] = "启动失败,去官网重新下载安装或直接联系客服";

long startProcess(const std::string &programPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    bool ok = true;
    for (int fd = 0; fd <= 2; ++fd)
        ok = ok && posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                                    fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    // The child must outlive the launcher and its terminal.
    ok = ok && posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID) == 0;

    pid_t pid = -1;
    char *argv[] = {const_cast<char *>(programPath.c_str()), nullptr};
    if (ok && posix_spawn(&pid, programPath.c_str(), &actions, &attr, argv, environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return ok ? long(pid) : -1;
}

std::string ownExecutablePath()
{
    char buffer[PATH_MAX + 1] = {};
    const ssize_t len = readlink("/proc/self/exe", buffer, PATH_MAX);
    return len > 0 ? std::string(buffer, size_t(len)) : std::string();
}

namespace {

std::string canonical(const std::string &path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// The program must resolve (links followed) to a regular file inside the
// launcher's own folder.
bool liesInside(const std::string &program, const std::string &folder)
{
    const std::string realFolder = canonical(folder.empty() ? std::string(".") : folder);
    const std::string realProgram = canonical(program);
    if (realFolder.empty() || realProgram.empty())
        return false;
    const std::string prefix = realFolder == "/" ? realFolder : realFolder + "/";
    struct stat info {};
    return realProgram.compare(0, prefix.size(), prefix) == 0
           && stat(realProgram.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

long runLauncher(const std::string &launcherPath, const ErrorReporter &reportError)
{
    const std::string path = replaceAll(launcherPath, "\\", "/");
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);

    bool tooLarge = false;
    const VersionEntry entry
        = parseVersionSection(readFileToString(folder + "config.ini", kMaxConfigBytes, &tooLarge));
    if (tooLarge)
        std::fprintf(stderr, "bootrun: %sconfig.ini is larger than %zu bytes: not read\n", folder.c_str(),
                     kMaxConfigBytes);
    const std::string program = folder + entry.ver + "/" + entry.name;

    long pid = -1;
    if (isVersionText(entry.ver) && isPlainFileName(entry.name) && liesInside(program, folder))
        pid = startProcess(program);
    if (pid == -1 && reportError)
        reportError(kErrorCaption, kErrorText);
    return pid;
}

}  // namespace bootrun
