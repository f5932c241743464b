#pragma once
// A files folder of a test's own: empty when made, gone when removed, and the file
// writer (which write-failure tests replace) put back as it was.
#include <filesystem>
#include "disk/file_write.h"
#include "storage/files.h"

struct scratch_files {
    void make(const char *name) {
        directory = std::filesystem::absolute(name);
        std::filesystem::remove_all(directory);
        std::filesystem::create_directory(directory);
        files_directory = directory.string();
    }
    void remove() {
        file_write = saved_writer;
        std::filesystem::remove_all(directory);
    }
    std::filesystem::path directory;
    const file_writer saved_writer = file_write;
};
