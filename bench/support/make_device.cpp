// vqbench_device DIR COUNT: fills the contact store of the device folder DIR with the benchmarks'
// realistic cards [0, COUNT), for runs of the real program on an address book of that size
// (`vqdevice --device DIR init` first gives it the installer's settings).
#include "fs/device.h"
#include "realistic_cards.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long long count = argc == 3 ? std::strtoull(argv[2], &end, 10) : 0;
    if (argc != 3 || !end || *end || count == 0) {
        std::fprintf(stderr, "usage: vqbench_device DIR COUNT\n");
        return 2;
    }
    vq::fs::set_device_root(argv[1]);
    if (!vq::bench::fill_contacts(std::size_t(count))) {
        std::fprintf(stderr, "vqbench_device: the contact store of %s refused the cards\n", argv[1]);
        return 1;
    }
    return 0;
}
