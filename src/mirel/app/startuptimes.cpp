/*
 * Records named start-up steps with their wall-clock times, but only when MIREL_LAUNCH_NS holds a
 * positive launch time in nanoseconds; Report prints each step's milliseconds since that launch to
 * stderr.
 */
#include "startuptimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace mirel::StartupTimes {
namespace {

long long NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long LaunchNs()
{
    static const long long launch = [] {
        // Read once per run; an unset or unparsable value gives 0, which turns timing off.
        const char* text = std::getenv("MIREL_LAUNCH_NS");
        return text ? std::atoll(text) : 0LL;
    }();
    return launch;
}

std::vector<std::pair<const char*, long long>>& Marks()
{
    static std::vector<std::pair<const char*, long long>> marks;
    return marks;
}

} // namespace

bool Enabled() { return LaunchNs() > 0; }

void Mark(const char* step)
{
    if (Enabled())
        Marks().emplace_back(step, NowNs());
}

void Report()
{
    if (!Enabled())
        return;
    // For example, a mark taken 152300000 ns after launch prints as 152.3.
    for (const auto& [step, ns] : Marks())
        std::fprintf(stderr, "%s %.1f\n", step, (ns - LaunchNs()) / 1e6);
    std::fflush(stderr);
}

} // namespace mirel::StartupTimes
