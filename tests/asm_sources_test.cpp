// Every source of the project assembles to the very bytes the build made of it
// with the pinned assembler: the monitor images and the shipped programs.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include "asm/assembler.h"
#include "storage/files.h"

namespace {

using byte_map = std::map<uint32_t, uint8_t>;

// Includes are looked up beside the source, or taken as given when absolute.
asm_file_reader reader_in(const std::string &directory) {
    return [directory](const std::string &name, std::string &text, std::string &why) {
        const std::string path = name[0] == '/' ? name : directory + "/" + name;
        const file_contents read = read_file_limited(path.c_str(), READ_FILE_LIMIT);
        if (read.outcome != FILE_READ) {
            why = "unreadable";
            return false;
        }
        text = read.bytes;
        return true;
    };
}

byte_map assembled(const std::string &directory, const std::string &name) {
    const std::string source = read_file((directory + "/" + name).c_str());
    EXPECT_FALSE(source.empty()) << name;
    const asm_result result = assemble(source, name, reader_in(directory));
    for (const asm_error &e : result.errors) ADD_FAILURE() << e.file << ":" << e.line << ": " << e.message;
    byte_map bytes;
    for (const asm_piece &piece : result.pieces)
        for (size_t i = 0; i < piece.bytes.size(); ++i) bytes[piece.address + uint32_t(i)] = piece.bytes[i];
    return bytes;
}

// The data records of an Intel HEX file.
byte_map hex_file(const std::string &path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    byte_map bytes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 11 || line[0] != ':') continue;
        auto byte_at = [&](size_t i) { return uint8_t(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
        const unsigned count = byte_at(0), address = unsigned(byte_at(1)) << 8 | byte_at(2);
        if (byte_at(3) != 0) continue;
        for (unsigned i = 0; i < count; ++i) bytes[address + i] = byte_at(4 + i);
    }
    return bytes;
}

TEST(AsmSources, ShippedProgramsMatchTheBuildsHexFiles) {
    const std::string directory = std::string(RADIOLA_BUILD_DIR) + "/programs";
    for (const char *name : {"snake", "chars", "music", "codes"}) {
        const byte_map ours = assembled(directory, std::string(name) + ".asm");
        const byte_map theirs = hex_file(directory + "/" + name + ".hex");
        EXPECT_FALSE(theirs.empty()) << name;
        EXPECT_TRUE(ours == theirs) << name;
    }
}

// The monitor image is F800h..FFFFh with what the source leaves out as 00h.
TEST(AsmSources, MonitorImagesMatchTheBuilds) {
    const std::string directory = std::string(RADIOLA_BUILD_DIR) + "/firmware";
    for (const char *size : {"16", "32"}) {
        const byte_map ours = assembled(directory, std::string("mon") + size + ".a80");
        const std::string image = read_file((directory + "/mon" + size + ".bin").c_str());
        ASSERT_EQ(image.size(), 0x800u) << size;
        ASSERT_FALSE(ours.empty());
        EXPECT_GE(ours.begin()->first, 0xF800u);
        for (uint32_t i = 0; i < image.size(); ++i) {
            const auto found = ours.find(0xF800 + i);
            const uint8_t byte = found == ours.end() ? 0 : found->second;
            ASSERT_EQ(byte, uint8_t(image[i])) << "mon" << size << " at " << std::hex << 0xF800 + i;
        }
    }
}

}  // namespace
