// vqdevice [--device DIR] COMMAND: plays the phone's own software on a device folder, so that
// calls arrive, the SIM comes and goes and settings change while Velquin runs.
#include "commands.h"

#include "fs/device.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace vqdevice;

namespace {

struct Command {
    const char* words; // one or two words
    int positional;    // how many positional arguments follow
    std::vector<OptionSpec> options;
    bool needs_device;
    int (*run)(const Args&);
    const char* usage;
};

const Command k_commands[] = {
    { "init", 0, { { "--demo", false } }, false, init_device, "init [--demo]" },
    { "call", 2, { { "--name", true }, { "--seconds", true }, { "--note", true } }, true, take_call,
      "call incoming|outgoing|missed NUMBER [--name TEXT] [--seconds N] [--note TEXT]" },
    { "calls list", 0, {}, true, list_calls, "calls list" },
    { "sim insert", 0, { { "--names", true }, { "--numbers", true } }, true, insert_sim,
      "sim insert [--names N --numbers N]" },
    { "sim remove", 0, {}, true, remove_sim, "sim remove" },
    { "sim list", 0, {}, true, list_sim, "sim list" },
    { "sim add", 2, {}, true, add_sim_entry, "sim add NAME NUMBER" },
    { "reg get", 2, {}, true, get_registry_value, "reg get KEY NAME" },
    { "reg set", 3, { { "--dword", false } }, true, set_registry_value, "reg set KEY NAME VALUE [--dword]" },
    { "outbox list", 0, {}, true, list_outbox, "outbox list" },
    { "accounts list", 0, {}, true, list_accounts, "accounts list" },
    { "contacts list", 0, {}, true, list_contacts, "contacts list" },
    { "contacts import", 1, {}, true, import_contacts, "contacts import FILE.vcf" },
    { "contacts export", 1, { { "--v4", false } }, true, export_contacts, "contacts export FILE.vcf [--v4]" },
};

int usage()
{
    std::fprintf(stderr, "usage: vqdevice [--device DIR] COMMAND\ncommands:\n");
    for (const auto& c : k_commands)
        std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

bool is_folder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() >= 2 && words[0] == "--device") {
        if (words[1].empty())
            return bad_input("--device needs a folder");
        vq::fs::set_device_root(words[1]);
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty())
        return usage();
    for (const auto& c : k_commands) {
        std::string name = words[0];
        size_t used = 1;
        if (std::strchr(c.words, ' ') && words.size() >= 2) {
            name += " " + words[1];
            used = 2;
        }
        if (name != c.words)
            continue;
        std::string error;
        auto args = parse_args({ words.begin() + used, words.end() }, c.options, error);
        if (!args)
            return bad_input(error + "; usage: vqdevice " + c.usage);
        if (static_cast<int>(args->positional.size()) != c.positional)
            return bad_input(std::string("wrong number of arguments; usage: vqdevice ") + c.usage);
        if (c.needs_device && !is_folder(vq::fs::device_root()))
            return failed("no device at " + vq::fs::device_root() + " (make one with: vqdevice init)");
        // The phone's software loses no record to a busy store: it waits for the other writers.
        vq::store::WaitForOtherWriters patient;
        return c.run(*args);
    }
    std::fprintf(stderr, "vqdevice: unknown command %s\n", words[0].c_str());
    return usage();
}
