// Stand-in for the student program: records how it was started in
// "started.txt" beside itself (argument count, then one argument a line) and,
// while a "hold" file lies there, keeps running (at most 10 s).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv)
{
    char self[4096] = {};
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = len > 0 ? std::string(self, size_t(len)) : std::string(argv[0]);
    dir = dir.substr(0, dir.rfind('/') + 1);

    {
        std::ofstream out(dir + "started.txt.part");
        out << (argc - 1) << '\n';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    std::rename((dir + "started.txt.part").c_str(), (dir + "started.txt").c_str());

    for (int i = 0; i < 1000 && access((dir + "hold").c_str(), F_OK) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}
