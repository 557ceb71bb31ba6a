// What processes know about a store file's pages without reading them all again: the state of
// the file (its identity, size and times) that a check of every page found sound, carried on by
// the process's own writes to the file, kept by this process and in a record beside the file
// (`<store>-checked`) for the others. A file in a state known sound needs no check; any change
// made by something else (a stray writer, a copy put back, a cut) gives it a state nobody knows.
#pragma once

#include <string>
#include <sys/stat.h>

namespace vq::store::check_record {

struct FileState {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    struct timespec ctime {};
};

bool state_of(const std::string& path, FileState& out);

// True when the file is in a state this process or the record knows sound, and no damage has
// been reported of it since.
bool is_sound(const std::string& path, const FileState& state);
// A check of every page found the file in `state` sound.
void note_sound(const std::string& path, const FileState& state);
// True when the file is in a state known sound, or one whose tables but those the store checks
// apart a check found sound.
bool is_partly_sound(const std::string& path, const FileState& state);
// A check of every table but those the store checks apart found the file in `state` sound.
void note_partly_sound(const std::string& path, const FileState& state);
// This process changed the file itself (SQLite moved committed pages into it) from `before` to
// `after`: sound when `before` was.
void note_own_change(const std::string& path, const FileState& before, const FileState& after);
// The file was found damaged: no state of it is sound, here or in any other process, until a
// check finds one.
void note_damaged(const std::string& path);

inline std::string path_of(const std::string& store_path) { return store_path + "-checked"; }

} // namespace vq::store::check_record
