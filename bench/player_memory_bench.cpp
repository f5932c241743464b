// The tape player on a 250 MB file, a capture and a WAV recording: resident memory
// before it starts, while it plays (through a stretch at the start and at points
// spread over the whole file) and after it stops, and how long `tape play` holds
// the run loop (the pass that runs the console line does nothing else). Medians of
// five starts. The files go to $TMPDIR (else /tmp) and are removed afterwards.
//
//     ./build/bench/player_memory_bench [megabytes]
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "console/commands.h"
#include "console/console.h"
#include "storage/files.h"
#include "tape/tape_player.h"
#include "tape/tape_signal.h"
#include "tape/wav.h"
#include "text/report.h"

namespace {

constexpr int STARTS = 5;
constexpr int64_t STRETCH_CYCLES = 20 * MACHINE_CLOCK_HZ;  // played densely from the start
constexpr int JUMPS = 16;                              // points over the file, each played for a second
constexpr int64_t READ_EVERY = 40;                     // cycles between two reads, as the monitor's reader polls
constexpr size_t CHUNK = 1 << 20;

double resident_mb() {
    long pages = 0, resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    if (statm) std::fclose(statm);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void write_capture(const std::string &path, size_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(CHUNK, '\0');
    std::mt19937 random(1);
    for (char &c : chunk) c = char(random());
    out << std::string(TAPE_LEADER_BYTES, '\0') << char(TAPE_SYNC_BYTE);
    for (size_t written = TAPE_LEADER_BYTES + 1; written < size; written += chunk.size())
        out.write(chunk.data(), long(std::min(chunk.size(), size - written)));
}

// A recording of random bytes, its sound repeated to the size asked for.
void write_recording(const std::string &path, size_t size) {
    std::vector<uint8_t> bytes(2000);
    std::mt19937 random(2);
    for (uint8_t &b : bytes) b = uint8_t(random());
    const std::string one = tape_wav_encode(tape_encode_bytes(bytes));
    const size_t header = 44;
    const std::string sound = one.substr(header);
    const uint32_t data = uint32_t(size - header);
    std::string head = one.substr(0, header);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) head[at + size_t(i)] = char(v >> (8 * i));
    };
    put32(4, data + 36);
    put32(40, data);
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (size_t written = 0; written < data; written += sound.size())
        out.write(sound.data(), long(std::min(sound.size(), size_t(data) - written)));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const char *what, const std::string &name) {
    std::vector<double> start_ms;
    double before = 0, during = 0, after = 0;
    for (int run = 0; run < STARTS; run++) {
        if (run == 0) before = resident_mb();
        const auto t0 = std::chrono::steady_clock::now();
        console_execute("tape play " + name);
        if (run == 0) std::printf("  after start %.1f MB\n", resident_mb());
        start_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!tape_player.loaded) {
            std::printf("%s: did not start\n", what);
            return;
        }
        const int64_t start = tape_player.start_cycle;
        for (int64_t t = 0; t < STRETCH_CYCLES; t += READ_EVERY) tape_player_level(start + t);
        for (int jump = 1; jump <= JUMPS; jump++) {
            const int64_t from = tape_player.length / (JUMPS + 1) * jump;
            for (int64_t t = from; t < from + MACHINE_CLOCK_HZ; t += READ_EVERY) tape_player_level(start + t);
        }
        during = std::max(during, resident_mb());
        console_execute("tape stop");
        after = resident_mb();
    }
    std::printf("%-10s resident before %.1f MB, while playing at most %.1f MB, after %.1f MB; "
                "tape play held the loop %.2f ms (median of %d, longest %.2f)\n",
                what, before, during, after, median(start_ms), STARTS,
                *std::max_element(start_ms.begin(), start_ms.end()));
}

}  // namespace

int main(int argc, char **argv) {
    const size_t megabytes = argc > 1 ? size_t(std::atol(argv[1])) : 250;
    const char *tmp = std::getenv("TMPDIR");
    files_directory = std::string(tmp && *tmp ? tmp : "/tmp") + "/radiola-player-bench-" + std::to_string(getpid());
    std::string make = "mkdir -p '" + files_directory + "'";
    if (std::system(make.c_str()) != 0) return 1;
    console_set_geometry(64, 24);
    report_set_sink(console_print_report);
    write_capture(files_directory + "/big.tap", megabytes << 20);
    write_recording(files_directory + "/big.wav", megabytes << 20);
    std::printf("%zu MB files\n", megabytes);
    measure("capture", "big.tap");
    measure("recording", "big.wav");
    std::remove((files_directory + "/big.tap").c_str());
    std::remove((files_directory + "/big.wav").c_str());
    rmdir(files_directory.c_str());
    return 0;
}
