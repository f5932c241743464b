// The levels of the tape output line kept for the WAV beside each capture.
#include "tape/tape_wav_capture.h"
#include <cstdio>
#include <utility>
#include "tape/tape_signal.h"
#include "disk/file_write.h"
#include "tape/wav.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

constexpr char CAPTURE_ENDING[] = ".tap";
constexpr char WAV_ENDING[] = ".wav";
constexpr char PART_ENDING[] = ".part";  // the WAV being written, renamed once whole

void append(tape_line_span &to, const tape_line_span &from) {
    if (from.start < 0) return;
    if (to.start < 0) {
        to = from;
        return;
    }
    to.changes.insert(to.changes.end(), from.changes.begin(), from.changes.end());
    to.end = from.end;
}

tape_signal signal_of(const tape_line_span &span) {
    tape_signal signal;
    signal.initial_level = span.level_before;
    for (int64_t change : span.changes) signal.edges.push_back(change - span.start);
    signal.length = span.end - span.start + TAPE_HALF_BIT_CYCLES;
    return signal;
}

// The whole file or none: written under another name, then renamed over the old one.
bool write_whole(const std::string &path, const std::string &bytes) {
    const std::string part = path + PART_ENDING;
    FILE *file = fopen(part.c_str(), "wb");
    if (!file) return false;
    bool whole = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    whole = fclose(file) == 0 && whole;
    if (whole && rename(part.c_str(), path.c_str()) == 0) return true;
    remove(part.c_str());
    return false;
}

}  // namespace

void tape_wav_capture_write(int level, int64_t now, bool capturing) {
    tape_wav_capture_state &w = tape_wav_capture;
    if (w.on && capturing && !w.too_long) {
        tape_line_span &span = w.pending;
        if (span.changes.size() + w.kept.changes.size() >= TAPE_WAV_MAX_CHANGES) {
            w.too_long = true;
            w.pending = tape_line_span();
            w.kept = tape_line_span();
            w.line_level = level;
            return;
        }
        if (span.start < 0) {
            span.start = now;
            span.level_before = w.line_level;
        }
        if (level != w.line_level) span.changes.push_back(now);
        span.end = now;
    }
    w.line_level = level;
}

std::string tape_wav_name_for(const std::string &capture_name) {
    const std::string ending = CAPTURE_ENDING;
    if (capture_name.size() >= ending.size() && capture_name.compare(capture_name.size() - ending.size(), ending.size(), ending) == 0)
        return capture_name.substr(0, capture_name.size() - ending.size()) + WAV_ENDING;
    return capture_name + WAV_ENDING;
}

bool tape_wav_capture_write_out(const std::string &capture_name) {
    tape_wav_capture_state &w = tape_wav_capture;
    if (!w.on) {
        w.pending = tape_line_span();
        return true;
    }
    if (w.too_long) {
        w.too_long = false;
        w.kept_written = true;
        w.kept_name = capture_name;
        report(cp866("Запись '%s' слишком длинна для WAV: он не записан\n"), capture_name.c_str());
        return false;
    }
    // A new capture starts its own WAV, unless the last one could not be written:
    // what it held goes into the next one instead of being lost.
    if (capture_name != w.kept_name) {
        if (w.kept_written) w.kept = tape_line_span();
        w.kept_name = capture_name;
    }
    append(w.kept, w.pending);
    w.pending = tape_line_span();
    if (w.kept.start < 0) return true;
    const std::string name = tape_wav_name_for(capture_name);
    const std::string bytes = tape_wav_encode(signal_of(w.kept));
    w.kept_written = write_whole(name, bytes);
    if (!w.kept_written) report(cp866("Невозможно записать файл '%s'\n"), name.c_str());
    else report(cp866("Записан файл '%s': %zu байт\n"), utf8_to_cp866(name).c_str(), bytes.size());
    return w.kept_written;
}

namespace {

tape_line_span *set_aside_for(const std::string &capture_name) {
    for (auto &entry : tape_wav_capture.set_aside)
        if (entry.first == capture_name) return &entry.second;
    return nullptr;
}

void drop_set_aside(const std::string &capture_name) {
    auto &list = tape_wav_capture.set_aside;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == capture_name) {
            list.erase(it);
            return;
        }
}

}  // namespace

void tape_wav_capture_set_aside(const std::string &capture_name) {
    tape_wav_capture_state &w = tape_wav_capture;
    if (!w.on) return;
    tape_line_span span = w.kept_name == capture_name && !w.kept_written ? w.kept : tape_line_span();
    append(span, w.pending);
    w.pending = tape_line_span();
    if (w.kept_name == capture_name) w.kept_written = true;  // nothing of it goes into the next
    if (span.start < 0) return;
    if (tape_line_span *already = set_aside_for(capture_name)) append(*already, span);
    else w.set_aside.emplace_back(capture_name, std::move(span));
}

void tape_wav_capture_write_set_aside(const std::string &capture_name) {
    const tape_line_span *span = set_aside_for(capture_name);
    if (span == nullptr) return;
    const std::string name = tape_wav_name_for(capture_name);
    const std::string bytes = tape_wav_encode(signal_of(*span));
    if (write_whole(name, bytes)) report(cp866("Записан файл '%s': %zu байт\n"), utf8_to_cp866(name).c_str(), bytes.size());
    else report(cp866("Невозможно записать файл '%s'\n"), name.c_str());
    drop_set_aside(capture_name);
}

bool tape_wav_capture_write_to(const std::string &path, const std::string &capture_name) {
    const tape_line_span *span = set_aside_for(capture_name);
    if (span == nullptr) return false;
    const std::string bytes = tape_wav_encode(signal_of(*span));
    drop_set_aside(capture_name);
    return create_file_whole(path.c_str(), bytes.data(), bytes.size());
}
