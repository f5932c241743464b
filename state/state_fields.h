#pragma once
// Every field of the machine (machine/machine_value.h), part by part, in the
// order a state file holds them: the one list that saving, loading, comparing and
// hashing walk, so a field listed here is saved, restored, compared and hashed.
//
// A visitor v is called for each field as
//   v(name, field, least, most)   an integer, bool or enum, fixed width by its type;
//                                 a reader refuses a value outside least..most
//   v.bytes(name, data, size)     a fixed run of bytes
//   v.text(name, string, most)    a string or byte vector, its length first (at most most)
//   v.length(name, container, most)  a container's element count (at most most), then
//                                 the caller visits each element; a reader resizes it
//   v.real(name, field)           a double, as the bits of its IEEE 754 form
//   v.item(name, index, body)     one element of a container, or a nested part, its fields in body()
//   v.shared(name, pointer, body) a shared_ptr<const T> or none, the T's fields in body(t)
//   v.source(name, source, most)  a tape's bytes (tape/tape_source.h) or none
//   v.section(tag, body)          one part of the machine, its fields in body()
// The machine is passed as machine_value or const machine_value: the same list
// serves the writers (which read fields) and the reader (which fills them).
//
// To add a field: list it in its part below with its range, and raise
// STATE_FORMAT_VERSION (state/state_file.h) if files of the old version can no
// longer be read. A setting that changes how the machine runs goes in
// setting_fields.
#include <cstdint>
#include <limits>
#include <type_traits>
#include "machine/machine_value.h"

constexpr uint32_t STATE_MAX_KEY_EVENTS = 1 << 20;  // keys waiting in the queue: far beyond any typing
constexpr uint32_t STATE_MAX_KEYS_DOWN = MATRIX_KEYS + 8;  // every matrix key, and the modifier lines alone
constexpr uint32_t STATE_MAX_TEXT = 1 << 12;                // a file name
constexpr uint32_t STATE_MAX_TAPE_BYTES = 192 << 20;        // a capture held or a tape in the player
constexpr uint32_t STATE_MAX_TAPE_EDGES = 1 << 28;          // level changes of a tape in the player

namespace state_fields {

template <class T> constexpr long long least_of() {
    if constexpr (std::is_enum_v<T>) return least_of<std::underlying_type_t<T>>();
    else return std::numeric_limits<T>::min();
}
template <class T> constexpr long long most_of() {
    if constexpr (std::is_enum_v<T>) return most_of<std::underlying_type_t<T>>();
    else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, unsigned long>)
        return std::numeric_limits<long long>::max();
    else return std::numeric_limits<T>::max();
}

// Any value the field's type holds.
template <class V, class T> void any(V &v, const char *name, T &field) {
    v(name, field, least_of<std::remove_const_t<T>>(), most_of<std::remove_const_t<T>>());
}

template <class V, class K> void key_fields(V &v, K &key) {
    v("scan", key.scan, 0, SCAN_LINES - 1);
    any(v, "return bit", key.return_bit);
    v("lines", key.lines, 0, LINE_SHIFT | LINE_CONTROL | LINE_ALPHABET);
}

template <class V, class C> void cpu_fields(V &v, C &cpu) {
    v("cycles", cpu.cycles, 0, std::numeric_limits<int64_t>::max());
    any(v, "A", cpu.A);
    any(v, "F", cpu.F);
    any(v, "B", cpu.B);
    any(v, "C", cpu.C);
    any(v, "D", cpu.D);
    any(v, "E", cpu.E);
    any(v, "H", cpu.H);
    any(v, "L", cpu.L);
    any(v, "SP", cpu.SP);
    any(v, "PC", cpu.PC);
    v("interrupts enabled", cpu.interrupts_enabled, 0, 1);
    v("halted", cpu.halted, 0, 1);
    v("instructions", cpu.instructions, 0, std::numeric_limits<int64_t>::max());
}

// The settings that change how the machine runs: the one place to add a mode.
template <class V, class M> void setting_fields(V &v, M &machine) {
    v("memory mode", machine.settings.memory_mode, 16, 32);
    v("screen model", machine.video.model, SCREEN_PLAIN, SCREEN_8275);
    v("processor model", machine.cpu.model, CPU_SETTLED, CPU_8080);
}

template <class V, class S> void machine_fields(V &v, S &settings) {
    v("reset requested", settings.reset_requested, 0, 1);
}

template <class V, class K> void keyboard_fields(V &v, K &keyboard) {
    v.bytes("scan lines", keyboard.scan_lines, sizeof keyboard.scan_lines);
    any(v, "port C", keyboard.port_c);
    v.bytes("held lines", keyboard.held_lines, sizeof keyboard.held_lines);
    any(v, "lone lines", keyboard.lone_lines);
}

template <class V, class Q> void key_queue_fields(V &v, Q &queue) {
    const uint32_t waiting = v.length("waiting", queue.waiting, STATE_MAX_KEY_EVENTS);
    for (uint32_t i = 0; i < waiting; i++)
        v.item("waiting", i, [&] {
            auto &event = queue.waiting[i];
            key_fields(v, event.key);
            v("down", event.down, 0, 1);
            v("alphabet", event.alphabet, 0, int(key_alphabet::cyrillic));
        });
    const uint32_t down = v.length("down", queue.down, STATE_MAX_KEYS_DOWN);
    for (uint32_t i = 0; i < down; i++) v.item("down", i, [&] { key_fields(v, queue.down[i]); });
    any(v, "last change", queue.last_change);
    any(v, "due", queue.due);
}

template <class V, class S> void video_fields(V &v, S &video) {
    v("columns", video.columns, 1, 128);
    v("rows", video.rows, 1, 64);
    any(v, "screen address", video.screen_address);
    v("cursor column", video.cursor_column, 0, 255);
    v("cursor row", video.cursor_row, 0, 255);
    v("display on", video.display_on, 0, 1);
    v("cursor sequence", video.crt.cursor_sequence, 0, 2);
    any(v, "cursor column loaded", video.crt.cursor_column);
    v("reset sequence", video.crt.reset_sequence, 0, 4);
    v("screen columns", video.crt.screen_columns, 0, 128);
    v("screen rows", video.crt.screen_rows, 0, 64);
    any(v, "row format loaded", video.crt.row_format);
    any(v, "cursor format loaded", video.crt.cursor_format);
    any(v, "row format", video.row_format);
    any(v, "cursor format", video.cursor_format);
    v("dma sequence", video.dma.dma_sequence, 0, 4);
    any(v, "dma address", video.dma.dma_address);
}

template <class V, class D> void device_fields(V &v, D &devices) {
    any(v, "host seconds", devices.host_seconds);
    any(v, "timer base", devices.timer_base);
    v("rus lat", devices.rus_lat_indicator, 0, 1);
}

template <class V, class T> void tape_fields(V &v, T &tape) {
    v("auto", tape.auto_mode, 0, 1);
    v("recording", tape.recording, 0, 1);
    v.text("buffer", tape.buffer, STATE_MAX_TAPE_BYTES);
    v.text("file name", tape.file_name, STATE_MAX_TEXT);
    any(v, "last bit", tape.last_bit_cycle);
    v("half bit", tape.half_bit, 0, 1);
    v("first level", tape.first_level, 0, 1);
    v("bit mask", tape.bit_mask, 1, TAPE_FIRST_BIT);
    any(v, "assembled", tape.assembled);
    v("write out failed", tape.write_out_failed, 0, 1);
}

template <class V, class S> void signal_fields(V &v, S &signal) {
    v("initial level", signal.initial_level, 0, 1);
    const uint32_t edges = v.length("edges", signal.edges, STATE_MAX_TAPE_EDGES);
    for (uint32_t i = 0; i < edges; i++) v.item("edges", i, [&] { any(v, "cycle", signal.edges[i]); });
    v("length", signal.length, 0, std::numeric_limits<int64_t>::max());
    v("bytes", signal.bytes, 0, STATE_MAX_TAPE_BYTES);
}

template <class V, class F> void wav_format_fields(V &v, F &format) {
    v("rate", format.rate, 0, WAV_MAX_RATE);
    v("channels", format.channels, 0, 2);
    v("bits", format.bits, 0, 16);
    v("block align", format.block_align, 0, 4);
    v("data at", format.data_at, 0, STATE_MAX_TAPE_BYTES);
    v("frames", format.frames, 0, STATE_MAX_TAPE_BYTES);
}

template <class V, class D> void wav_decoder_fields(V &v, D &decoder) {
    wav_format_fields(v, decoder.format);
    v.real("cycles per sample", decoder.cycles_per_sample);
    v.real("mean weight", decoder.mean_weight);
    v.real("swing weight", decoder.swing_weight);
    v.real("mean", decoder.mean);
    v.real("swing", decoder.swing);
    v.real("previous", decoder.previous);
    v.real("crossing", decoder.crossing);
    v("level", decoder.level, 0, 1);
    any(v, "next", decoder.next);
    any(v, "last raw", decoder.last_raw);
    any(v, "held", decoder.held);
    v("ended", decoder.ended, 0, 1);
}

// The tape's bytes go into the file with the player, so that a state plays on
// without the file it was started from; a snapshot in memory shares them.
template <class V, class P> void tape_player_fields(V &v, P &player) {
    v("loaded", player.loaded, 0, 1);
    v("mode", player.mode, 0, int(tape_player_mode::signal));
    any(v, "start", player.start_cycle);
    v("length", player.length, 0, std::numeric_limits<int64_t>::max());
    v("bytes", player.bytes, 0, STATE_MAX_TAPE_BYTES);
    v.source("source", player.source, STATE_MAX_TAPE_BYTES);
    v.item("format", 0, [&] { wav_format_fields(v, player.format); });
    v.shared("signal", player.signal, [&](auto &signal) { signal_fields(v, signal); });
    v("next edge", player.next_edge, 0, STATE_MAX_TAPE_EDGES);
    v.item("decoder", 0, [&] { wav_decoder_fields(v, player.decoder); });
    const uint32_t edges = v.length("edges", player.edges, STATE_MAX_TAPE_EDGES);
    for (uint32_t i = 0; i < edges; i++) v.item("edges", i, [&] { any(v, "cycle", player.edges[i]); });
    v("level", player.level, 0, 1);
    any(v, "asked", player.asked);
}

template <class V, class S> void line_span_fields(V &v, S &span) {
    any(v, "start", span.start);
    any(v, "end", span.end);
    v("level before", span.level_before, 0, 1);
    const uint32_t changes = v.length("changes", span.changes, TAPE_WAV_MAX_CHANGES + 1);
    for (uint32_t i = 0; i < changes; i++) v.item("changes", i, [&] { any(v, "cycle", span.changes[i]); });
}

template <class V, class W> void tape_wav_capture_fields(V &v, W &capture) {
    v("on", capture.on, 0, 1);
    v("line level", capture.line_level, 0, 1);
    v.item("pending", 0, [&] { line_span_fields(v, capture.pending); });
    v.item("kept", 0, [&] { line_span_fields(v, capture.kept); });
    v.text("kept name", capture.kept_name, STATE_MAX_TEXT);
    v("kept written", capture.kept_written, 0, 1);
    v("too long", capture.too_long, 0, 1);
}

template <class V, class S> void speaker_fields(V &v, S &speaker) {
    v("count", speaker.count, 0, SPEAKER_LOG_CAPACITY);
    for (int i = 0; i < speaker.count; i++)
        v.item("edges", uint32_t(i), [&] {
            any(v, "cycle", speaker.edges[i].cycle);
            v("level", speaker.edges[i].level, 0, 1);
        });
}

}  // namespace state_fields

// The whole machine, one section per part; the tags are four ASCII bytes.
template <class V, class M> void state_machine_sections(V &v, M &m) {
    using namespace state_fields;
    v.section("SETS", [&] { setting_fields(v, m); });
    v.section("MACH", [&] { machine_fields(v, m.settings); });
    v.section("CPU ", [&] { cpu_fields(v, m.cpu); });
    v.section("RAM ", [&] { v.bytes("ram", m.ram, sizeof m.ram); });
    v.section("KEYS", [&] { keyboard_fields(v, m.keyboard); });
    v.section("KQUE", [&] { key_queue_fields(v, m.key_queue); });
    v.section("VIDE", [&] { video_fields(v, m.video); });
    v.section("DEVS", [&] { device_fields(v, m.devices); });
    v.section("TAPE", [&] { tape_fields(v, m.tape); });
    v.section("PLAY", [&] { tape_player_fields(v, m.tape_player); });
    v.section("TWAV", [&] { tape_wav_capture_fields(v, m.tape_wav_capture); });
    v.section("SPKR", [&] { speaker_fields(v, m.speaker); });
}
