/*
 * Turns a list of core numbers into the kernel's CPU mask and back. pinToCpus() parses the text
 * and sets the mask on the calling thread; currentCpus() reads the thread's mask and writes each
 * core singly, so cores 2 to 4 come back as "2,3,4", which the parser accepts too.
 */
#include "CpuPinning.h"

#include <sched.h>

#include <sstream>
#include <stdexcept>

namespace pool::bench {

namespace {

cpu_set_t parseCpuList(const std::string& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream in(cpus);
    std::string item;
    while (std::getline(in, item, ',')) {
        auto dash = item.find('-');
        int first = std::stoi(item.substr(0, dash));
        // An item without a dash is a range of one core: "3" gives 3 to 3, "2-5" gives 2 to 5.
        int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        // Checked before the loop below, since the mask has room only for cores 0 to CPU_SETSIZE -
        // 1.
        if (first < 0 || last < first || last >= CPU_SETSIZE) throw std::invalid_argument("bad CPU list " + cpus);
        for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
    }
    return set;
}

}  // namespace

void pinToCpus(const std::string& cpus) {
    if (cpus.empty()) return;
    cpu_set_t set = parseCpuList(cpus);
    if (sched_setaffinity(0, sizeof set, &set) != 0) throw std::invalid_argument("cannot pin to CPUs " + cpus);
}

std::string currentCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return {};
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
}

}  // namespace pool::bench
