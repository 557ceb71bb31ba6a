// vqdevice [--device DIR] COMMAND: plays the phone's own software on a device folder, so that
// calls arrive, the SIM comes and goes and settings change while Velquin runs.
#include "commands.h"

#include "fs/device.h"
#include "store/store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace vqdevice;

namespace {

// One row of the command table: main uses it to match the words, parse and count the arguments and
// check the device before it calls `run`, so a command's function can rely on those checks.
struct Command {
    const char* words; // one or two words
    // An exact count, not a minimum; options and their values are not part of it.
    int positional;    // how many positional arguments follow
    // The flag beside each name is true when the option takes a value, as --name TEXT does, and
    // false for a bare switch such as --demo.
    std::vector<OptionSpec> options;
    // False only for init, which has to run before there is a device folder.
    bool needs_device;
    // Its result becomes the exit status of the program.
    int (*run)(const Args&);
    const char* usage;
    const char* summary;         // what it does, for --help
    const char* reads = nullptr; // the store a command that only reads needs: without it, no device
};

// The first matching row wins, so "sync account" must stand before "sync". The other way round,
// "sync account URL" would match the one-word row and fail there, since that takes no positional
// arguments.
const Command k_commands[] = {
    { "init",
      0,
      { { "--demo", false } },
      false,
      init_device,
      "init [--demo]",
      "makes a new device; --demo fills it with contacts, calls, a SIM card and pictures" },
    { "call",
      2,
      { { "--name", true }, { "--seconds", true }, { "--note", true } },
      true,
      take_call,
      "call incoming|outgoing|missed NUMBER [--name TEXT] [--seconds N] [--note TEXT]",
      "records a call as the phone takes it, with a note file when asked" },
    { "calls list", 0, {}, true, list_calls, "calls list", "lists the call log, newest first", "pim.vol" },
    { "calls clear", 0, {}, true, clear_calls, "calls clear", "removes every call and resets the missed calls" },
    { "sim insert",
      0,
      { { "--names", true }, { "--numbers", true }, { "--entries", true } },
      true,
      insert_sim,
      "sim insert [--names N --numbers N --entries N]",
      "inserts an empty SIM card that keeps names and numbers of these lengths, and this many entries" },
    { "sim remove", 0, {}, true, remove_sim, "sim remove", "takes the SIM card out" },
    { "sim list", 0, {}, true, list_sim, "sim list", "lists the SIM card's phonebook: location, name, number" },
    { "sim add", 2, {}, true, add_sim_entry, "sim add NAME NUMBER", "adds an entry at the first free location" },
    { "sim delete", 1, {}, true, delete_sim_entry, "sim delete POSITION", "empties one location of the phonebook" },
    { "reg get", 2, {}, true, get_registry_value, "reg get KEY NAME", "prints a registry value", "registry.db" },
    { "reg set",
      3,
      { { "--dword", false } },
      true,
      set_registry_value,
      "reg set KEY NAME VALUE [--dword]",
      "sets a registry value (a text, or a number with --dword)" },
    { "outbox list",
      0,
      {},
      true,
      list_outbox,
      "outbox list",
      "lists the messages sent from the device",
      "messages.db" },
    { "accounts list", 0, {}, true, list_accounts, "accounts list", "lists the message stores", "messages.db" },
    { "contacts list",
      0,
      {},
      true,
      list_contacts,
      "contacts list",
      "lists the contacts in file-as order: oid, file-as name, first number",
      "pim.vol" },
    { "contacts show",
      1,
      {},
      true,
      show_contact,
      "contacts show OID",
      "prints every field of a contact and the vCard lines kept with it",
      "pim.vol" },
    { "contacts set",
      3,
      {},
      true,
      set_contact_field,
      "contacts set OID FIELD VALUE",
      "changes one field of a contact (the names contacts show prints); an empty value clears it" },
    { "contacts delete", 1, {}, true, delete_contact, "contacts delete OID", "deletes a contact" },
    { "contacts import",
      1,
      {},
      true,
      import_contacts,
      "contacts import FILE.vcf",
      "adds the cards of a vCard file (2.1, 3.0 or 4.0), all of them or, when the store fails, none" },
    { "contacts export",
      1,
      { { "--v4", false } },
      true,
      export_contacts,
      "contacts export FILE.vcf [--v4]",
      "writes every contact to a vCard file (as the card it came from, else 3.0; all as 4.0 with --v4)",
      "pim.vol" },
    { "sync account",
      1,
      { { "--user", true }, { "--password-file", true }, { "--secret-service", false }, { "--ca-file", true } },
      true,
      set_sync_account,
      "sync account URL --user NAME (--password-file FILE | --secret-service) [--ca-file FILE]",
      "keeps the CardDAV account to sync with: a server (its address book found) or an address book's URL" },
    { "sync",
      0,
      { { "--once", false }, { "--watch", false }, { "--interval", true } },
      true,
      run_sync,
      "sync --once | sync --watch [--interval SECONDS]",
      "syncs the contacts with the account's address book once, or on every change until stopped" },
    { "phone follow",
      0,
      { { "--once", false } },
      true,
      follow_phone,
      "phone follow [--once]",
      "mirrors the desktop phone program's call history into the call log, once or as the phone writes it until "
      "stopped" },
};

// For wrong use: goes to stderr and gives exit status 2, whereas help prints to stdout and main
// then returns 0.
int usage()
{
    std::fprintf(stderr, "usage: vqdevice [--device DIR] COMMAND\ncommands:\n");
    for (const auto& c : k_commands)
        std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

bool is_help(const std::string& word) { return word == "--help" || word == "-h"; }

// Prints the usage and summary of every command whose words begin with `prefix` (all of them
// for none); how many it printed.
int help(const std::string& prefix)
{
    // The count tells main whether the prefix named a command at all; 0 lets it go on to the
    // unknown-command message.
    int printed = 0;
    bool all = prefix.empty();
    if (all)
        std::printf("usage: vqdevice [--device DIR] COMMAND [ARGUMENTS]\n"
                    "Plays the phone's own software on a Velquin device folder: DIR, else $VELQUIN_DEVICE,\n"
                    "else $XDG_DATA_HOME/velquin/device.\n\ncommands:\n");
    for (const auto& c : k_commands) {
        std::string words = c.words;
        // The blank added to the prefix keeps whole words apart: "call" finds "call" but not
        // "calls list", while "calls" finds both "calls list" and "calls clear". For "sync", the
        // rows "sync account" and "sync" are both printed.
        if (all || words == prefix || words.rfind(prefix + " ", 0) == 0) {
            // Both formats take the usage first and the summary second, so a change to one must
            // keep that order.
            std::printf(all ? "  %s\n      %s\n" : "usage: vqdevice [--device DIR] %s\n  %s\n", c.usage, c.summary);
            ++printed;
        }
    }
    if (all)
        std::printf("\nvqdevice COMMAND --help tells of one command.\n");
    return printed;
}

// Follows symbolic links, so a link to a folder counts as one; a path that is missing or cannot be
// examined gives false.
bool is_folder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The device's \Program Files\Velquin\ is Velquin's folder beside this program (installed or
// in the build tree), not this program's own: there are the languages that init chooses from.
void mount_program_folder()
{
    // VQ_PROGRAM_FOLDERS is a colon-separated list of paths relative to this program's own folder,
    // tried in order. The first that contains a Language folder is taken; if none does, the app
    // folder stays as it was.
    std::string own = vq::fs::app_folder();
    std::string folders = VQ_PROGRAM_FOLDERS;
    for (std::size_t start = 0; start <= folders.size();) {
        // After the last colon find gives npos, which min cuts down to the length. For "a:b" the
        // pieces are 0 to 1 and 2 to 3; then start becomes 4, past the length 3, and the loop
        // ends.
        std::size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = own + "/" + folders.substr(start, end - start);
        if (is_folder(candidate + "/Language")) {
            vq::fs::set_app_folder(candidate);
            return;
        }
        start = end + 1;
    }
}

} // namespace

// Settles the folders first, then answers requests for help, and only then looks for the command;
// help therefore works without a device.
int main(int argc, char** argv)
{
    // Must come before any command runs, because init looks for its languages in the folder set
    // here.
    mount_program_folder();
    std::vector<std::string> words(argv + 1, argv + argc);
    // Recognised only as the very first word; after a command, --device is left to that command's
    // own options.
    if (words.size() >= 2 && words[0] == "--device") {
        if (words[1].empty())
            return bad_input("--device needs a folder");
        vq::fs::set_device_root(words[1]);
        // Removes the option and its value, so that words[0] is the command from here on.
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty())
        return usage();
    if (is_help(words[0])) {
        help("");
        return 0;
    }
    // Covers a lone first word, such as "calls --help", which is no command by itself and would
    // match no row below. With an unknown word help prints nothing, and the loop ends in the error
    // message.
    if (words.size() >= 2 && is_help(words[1]) && help(words[0]) > 0)
        return 0; // a command's words, or the first of them

    for (const auto& c : k_commands) {
        // The name is built anew for each row, from two words only if the row has two. So "sync
        // --once" is compared as "sync --once" with "sync account" but as "sync" with the row
        // "sync".
        std::string name = words[0];
        size_t used = 1;
        if (std::strchr(c.words, ' ') && words.size() >= 2) {
            name += " " + words[1];
            used = 2;
        }
        if (name != c.words)
            continue;
        // Looked for before the arguments are parsed, so help also comes for an incomplete line
        // such as "reg set KEY --help".
        for (size_t i = used; i < words.size(); ++i)
            if (is_help(words[i])) {
                help(c.words);
                return 0;
            }
        std::string error;
        // Only the words after the command's own are parsed; without a result, `error` holds the
        // reason.
        auto args = parse_args({ words.begin() + used, words.end() }, c.options, error);
        if (!args)
            return bad_input(error + "; usage: vqdevice " + c.usage);
        // With --dword, "reg set" still needs its three arguments KEY, NAME and VALUE.
        if (static_cast<int>(args->positional.size()) != c.positional)
            return bad_input(std::string("wrong number of arguments; usage: vqdevice ") + c.usage);
        // Checked after the arguments, so a mistyped command line is reported as such even when
        // there is no device.
        if (c.needs_device && !is_folder(vq::fs::device_root()))
            return failed("no device at " + vq::fs::device_root() + " (make one with: vqdevice init)");
        // The folder may exist and still lack the store: "contacts list" needs pim.vol in it. Rows
        // that leave `reads` null skip this check.
        if (c.reads && !std::filesystem::exists(vq::fs::device_root() + "/" + c.reads))
            return failed("no device at " + vq::fs::device_root() + ": it holds no " + c.reads +
                          " (make one with: vqdevice init)");
        // The phone's software loses no record to a busy store: it waits for the other writers.
        vq::store::WaitForOtherWriters patient;
        // `patient` has to be a named object that lives until `run` has returned; a temporary
        // would be gone before the command starts.
        return c.run(*args);
    }
    // Reached only when no row matched. Just the first word is named, so "calls foo" is reported
    // as "calls".
    std::fprintf(stderr, "vqdevice: unknown command %s\n", words[0].c_str());
    return usage();
}
