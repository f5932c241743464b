#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "storage/files.h"

using namespace std::string_literals;

namespace {

void write_file(const char *name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

class Files : public testing::Test {
protected:
    void TearDown() override {
        for (const char *name : {"mon16.bin", "mon32.bin", "big.bin", "empty.bin"}) remove(name);
    }
};

TEST_F(Files, TableHoldsTheFourFilesByExactName) {
    struct {
        const char *name;
        size_t size;
    } cases[] = {{"console_font.bin", 4096}, {"mon16.bin", 2048}, {"mon32.bin", 2048}, {"rk_font.bin", 2048}};
    for (auto c : cases) {
        const std::string *entry = file_table_lookup(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->size(), c.size) << c.name;
    }
    EXPECT_EQ(file_table.size(), 4u);
    EXPECT_EQ(file_table_lookup("MON16.BIN"), nullptr);
    EXPECT_EQ(file_table_lookup("rk_font.bmp"), nullptr);
    EXPECT_EQ(file_table.size(), 4u) << "a failed lookup adds nothing";
}

TEST_F(Files, ReadFileGivesEveryByteInOrder) {
    std::string bytes;
    for (int i = 0; i < 32768 * 2 + 1000; i++) bytes += char(i * 7 + i / 256);
    bytes += "\r\n\x1a\0\r"s;
    write_file("big.bin", bytes);
    EXPECT_EQ(read_file("big.bin"), bytes);
}

TEST_F(Files, ReadFileGivesNothingForMissingEmptyOrDirectory) {
    write_file("empty.bin", "");
    EXPECT_EQ(read_file("no-such-file"), "");
    EXPECT_EQ(read_file("empty.bin"), "");
    EXPECT_EQ(read_file("."), "");
}

TEST_F(Files, DiskFilesComeBeforeBuiltInOnes) {
    EXPECT_EQ(read_file_or_builtin("mon16.bin"), *file_table_lookup("mon16.bin"));
    write_file("mon16.bin", "");
    EXPECT_EQ(read_file_or_builtin("mon16.bin"), *file_table_lookup("mon16.bin")) << "an empty file gives way";
    write_file("mon32.bin", "short");
    EXPECT_EQ(read_file_or_builtin("mon32.bin"), "short");
    EXPECT_EQ(read_file_or_builtin("neither.bin"), "");
}

TEST(FilesDirectory, SitsBesideTheExecutable) {
    struct {
        const char *argv0;
        const char *directory;
    } cases[] = {
        {"/usr/local/bin/emulator", "/usr/local/bin/files"},
        {"tools\\emu.exe", "tools\\files"},
        {"a\\b/c", "a\\b/files"},
        {"a/b\\c", "a/files"},
        {"emulator", "files"},
        {"./", "./files"},
    };
    for (auto c : cases) EXPECT_EQ(files_directory_for(c.argv0), c.directory) << c.argv0;
}

}  // namespace
