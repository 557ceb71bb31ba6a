// vqbench_device DIR COUNT [CALLS]: fills the contact store of the device folder DIR with the
// benchmarks' realistic cards [0, COUNT), and its call log with CALLS realistic calls, for runs of
// the real program on an address book and a log of that size (`vqdevice --device DIR init` first
// gives it the installer's settings).
#include "fs/device.h"
#include "realistic_calls.h"
#include "realistic_cards.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The count in `text`, or 0 when it is none.
unsigned long long count_of(const char* text)
{
    char* end = nullptr;
    const unsigned long long count = std::strtoull(text, &end, 10);
    return end && !*end ? count : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned long long contacts = argc == 3 || argc == 4 ? count_of(argv[2]) : 0;
    const unsigned long long calls = argc == 4 ? count_of(argv[3]) : 0;
    if (contacts == 0 || (argc == 4 && calls == 0)) {
        std::fprintf(stderr, "usage: vqbench_device DIR COUNT [CALLS]\n");
        return 2;
    }
    vq::fs::set_device_root(argv[1]);
    if (!vq::bench::fill_contacts(std::size_t(contacts))) {
        std::fprintf(stderr, "vqbench_device: the contact store of %s refused the cards\n", argv[1]);
        return 1;
    }
    if (calls && !vq::bench::fill_calls(std::size_t(calls))) {
        std::fprintf(stderr, "vqbench_device: the call log of %s refused the calls\n", argv[1]);
        return 1;
    }
    return 0;
}
