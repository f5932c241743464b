#pragma once
// The built-in files and reading files from disk. Reading is bounded and never
// blocks: only regular files are read (links followed), and never more than the
// caller can use plus one byte, so a file that never ends (/dev/zero), a FIFO, a
// device or a directory is answered at once.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include "disk/file_write.h"  // file_error_text, path_last_separator

constexpr size_t READ_FILE_LIMIT = 16 * 1024 * 1024;  // read_file's bound, far above any file we take

// Name -> bytes of the four built-in files; filled before main runs.
extern const std::map<std::string, std::string> file_table;

// The entry's bytes, or nullptr when the table has no entry of exactly that name.
const std::string *file_table_lookup(const std::string &name);

// What a bounded read found.
enum file_outcome {
    FILE_READ,         // the whole file (a read failure part-way keeps what came)
    FILE_UNREADABLE,   // missing, or it cannot be opened
    FILE_NOT_REGULAR,  // a directory, FIFO, device or socket: nothing is read
    FILE_TOO_LONG,     // more than the limit: bytes holds the first limit bytes
};

struct file_contents {
    std::string bytes;     // untranslated, at most the limit
    file_outcome outcome;
};

// At most limit bytes of the regular file at path (opened as given), and whether
// it holds more. Writes no message.
file_contents read_file_limited(const char *path, size_t limit);

// The whole file, untranslated; empty when it cannot be opened or read, is not a
// regular file or is longer than READ_FILE_LIMIT.
std::string read_file(const char *path);

// Why the reader gave no bytes to use. Every command that reads a file by name
// says it in words of its own (file_refusal_text).
enum class file_refusal {
    none,
    missing,      // no such file (a link to nothing too)
    not_regular,  // a directory, FIFO, device, socket or a link to one
    empty,
    too_large,    // longer than the caller can use
    unreadable,   // it is there but cannot be opened or read
};

// A file opened for reading by file_open: a regular file, checked on the opened
// descriptor itself, of size bytes.
struct file_opened {
    int fd = -1;  // the caller closes it; -1 when refused
    int64_t size = 0;
    file_refusal refusal = file_refusal::none;
};

// Opens path without ever waiting (non-blocking, so a FIFO cannot hold it up) and
// refuses what is not a regular file, an empty one and one longer than limit.
file_opened file_open(const std::string &path, int64_t limit);

// What file_read gives: every byte of the file, or why none.
struct file_read_result {
    std::string bytes;
    file_refusal refusal = file_refusal::none;
};

// The whole regular file at path when it holds 1 ... limit bytes; anything else is
// refused at once, nothing read past the limit.
file_read_result file_read(const std::string &path, size_t limit);

// The reason in words, CP866, for the console: "нет такого файла" and the like; a
// file too large is said with limit ("больше 128 КБ").
std::string file_refusal_text(file_refusal refusal, int64_t limit);


// read_file(name) when it gives bytes, else the built-in entry, else empty.
std::string read_file_or_builtin(const std::string &name);

// The directory "files" beside the executable, from which ls lists and load reads.
extern std::string files_directory;

// files_directory for a given argv[0]: up to and including its last '/' (else its
// last '\'), then "files".
std::string files_directory_for(const char *argv0);

