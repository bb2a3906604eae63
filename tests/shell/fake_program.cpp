// Stands in for a program the main program starts: records how it was started (argument count,
// arguments, working folder) in "<own path>.log", then ends, or stays running for a minute when
// "<own path>.sleep" exists.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char **argv)
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string log = self.string() + ".log";
    {
        std::ofstream out(log + ".part");
        out << argc - 1 << '\n' << std::filesystem::current_path().string() << '\n';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    std::rename((log + ".part").c_str(), log.c_str());
    if (std::filesystem::exists(self.string() + ".sleep"))
        std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}
