// State files: the writer and the checking reader over the machine's field list.
#include "state/state_file.h"
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include "state/state_fields.h"
#include "state/state_visit.h"
#include "tape/wav.h"
#include "text/cp866.h"

namespace {

constexpr size_t HEADER_SIZE = sizeof STATE_MAGIC + 2;

std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
const std::array<uint32_t, 256> crc_table = make_crc_table();

uint32_t read_le(const uint8_t *p, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; i++) value |= uint32_t(p[i]) << (8 * i);
    return value;
}

// Reads the fields of each section in turn, in place, from a file already known
// to be whole (its CRC checked). The first fault ends the reading: every later
// visit does nothing and every length reads 0.
struct reader {
    const uint8_t *at;
    const uint8_t *section_end;
    const uint8_t *file_end;  // where the CRC starts
    std::string fault;
    const char *tag = "";

    bool failed() const { return !fault.empty(); }
    size_t left() const { return size_t(section_end - at); }

    void fail(const std::string &why) {
        if (!failed()) fault = why;
    }

    void too_short() {
        fail(std::string(cp866("раздел '")) + tag + cp866("' короче своих полей"));
    }

    bool take(size_t width) {
        if (failed()) return false;
        if (left() < width) {
            too_short();
            return false;
        }
        return true;
    }

    template <class T> void operator()(const char *name, T &field, long long least, long long most) {
        constexpr size_t width = state_visit::width_of<T>();
        if (!take(width)) return;
        uint64_t raw = 0;
        for (size_t i = 0; i < width; i++) raw |= uint64_t(at[i]) << (8 * i);
        at += width;
        const long long value = state_visit::as_signed<T>(raw);
        if (value < least || value > most) {
            fail(std::string(cp866("недопустимое значение ")) + tag + "." + name + " = " + std::to_string(value));
            return;
        }
        field = T(value);
    }

    void bytes(const char *, uint8_t *data, size_t size) {
        if (!take(size)) return;
        std::memcpy(data, at, size);
        at += size;
    }

    template <class C> uint32_t length(const char *name, C &container, uint32_t most) {
        uint32_t count = 0;
        (*this)(name, count, 0, most);
        // Every element takes at least a byte, so a count the section cannot hold
        // is refused before any memory is taken for it.
        if (!failed() && count > left()) too_short();
        if (failed()) count = 0;
        container.resize(count);
        return count;
    }

    template <class C> void text(const char *name, C &container, uint32_t most) {
        const uint32_t count = length(name, container, most);
        if (count == 0 || !take(count)) return;
        std::memcpy(container.data(), at, count);
        at += count;
    }

    void real(const char *name, double &field) {
        if (!take(sizeof field)) return;
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof bits; i++) bits |= uint64_t(at[i]) << (8 * i);
        at += sizeof bits;
        std::memcpy(&field, &bits, sizeof field);
        if (!std::isfinite(field)) fail(std::string(cp866("недопустимое значение ")) + tag + "." + name);
    }

    template <class F> void item(const char *, uint32_t, F body) {
        if (!failed()) body();
    }

    template <class T, class F> void shared(const char *name, std::shared_ptr<const T> &pointer, F body) {
        bool present = false;
        (*this)(name, present, 0, 1);
        pointer.reset();
        if (failed() || !present) return;
        auto made = std::make_shared<T>();
        body(*made);
        pointer = std::move(made);
    }

    void source(const char *name, tape_source_ref &source, uint32_t most) {
        bool present = false;
        (*this)(name, present, 0, 1);
        source.reset();
        if (failed() || !present) return;
        std::string bytes;
        text(name, bytes, most);
        if (!failed()) source = tape_source_holding(std::move(bytes));
    }

    template <class F> void section(const char *section_tag, F body) {
        if (failed()) return;
        tag = section_tag;
        if (size_t(file_end - at) < STATE_SECTION_HEADER) {
            fail(std::string(cp866("нет раздела '")) + tag + "'");
            return;
        }
        if (std::memcmp(at, section_tag, 4) != 0) {
            fail(std::string(cp866("на месте раздела '")) + tag + cp866("' другой раздел"));
            return;
        }
        const uint32_t size = read_le(at + 4, 4);
        at += STATE_SECTION_HEADER;
        if (size > size_t(file_end - at)) {
            fail(std::string(cp866("раздел '")) + tag + cp866("' выходит за конец файла"));
            return;
        }
        section_end = at + size;
        body();
        if (failed()) return;
        if (at != section_end)
            fail(std::string(cp866("раздел '")) + tag + cp866("' длиннее своих полей"));
        at = section_end;
    }
};

bool same_format(const wav_format &a, const wav_format &b) {
    return a.rate == b.rate && a.channels == b.channels && a.bits == b.bits && a.block_align == b.block_align &&
           a.data_at == b.data_at && a.frames == b.frames;
}

// A recording plays from its own header and the decoder's constants made from it.
bool recording_agrees(const tape_player_state &player) {
    wav_format format;
    if (tape_wav_read_format(*player.source, format) != wav_error::none) return false;
    if (!same_format(format, player.format) || !same_format(format, player.decoder.format)) return false;
    wav_decoder fresh;
    wav_decoder_start(fresh, *player.source, format);
    return fresh.cycles_per_sample == player.decoder.cycles_per_sample &&
           fresh.mean_weight == player.decoder.mean_weight && fresh.swing_weight == player.decoder.swing_weight;
}

// What cannot be told field by field: values that must agree with each other.
std::string check_together(const machine_value &m) {
    const tape_player_state &player = m.tape_player;
    if (player.signal) {
        const std::vector<int64_t> &edges = player.signal->edges;
        for (size_t i = 0; i < edges.size(); i++)
            if (edges[i] < 0 || edges[i] > player.signal->length || (i > 0 && edges[i] <= edges[i - 1]))
                return cp866("перепады ленты не по порядку");
        if (player.next_edge > edges.size()) return cp866("позиция ленты за её концом");
    }
    if (!player.loaded) return "";
    const bool fits = player.mode == tape_player_mode::signal ? player.signal != nullptr
                      : !player.source                       ? false
                      : player.mode == tape_player_mode::bytes ? int64_t(player.bytes) == player.source->size
                                                               : recording_agrees(player);
    return fits ? "" : cp866("лента в магнитофоне не сходится со своим положением");
}

}  // namespace

uint32_t state_crc32(const void *data, size_t size, uint32_t crc) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; i++) crc = crc_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string state_encode(const machine_value &machine) {
    state_visit::writer out;
    out.file.append(STATE_MAGIC, sizeof STATE_MAGIC);
    out.put(STATE_FORMAT_VERSION, 2);
    state_machine_sections(out, machine);
    out.put(state_crc32(out.file.data(), out.file.size()), STATE_CRC_SIZE);
    return std::move(out.file);
}

std::string state_decode(const std::string &bytes, machine_value &out) {
    const uint8_t *data = reinterpret_cast<const uint8_t *>(bytes.data());
    if (bytes.size() < sizeof STATE_MAGIC || std::memcmp(data, STATE_MAGIC, sizeof STATE_MAGIC) != 0)
        return cp866("это не файл состояния машины");
    if (bytes.size() < HEADER_SIZE + STATE_CRC_SIZE) return cp866("файл обрезан");
    const uint16_t version = uint16_t(read_le(data + sizeof STATE_MAGIC, 2));
    if (version > STATE_FORMAT_VERSION)
        return std::string(cp866("формат версии ")) + std::to_string(version) + cp866(" новее этой программы (") +
               std::to_string(STATE_FORMAT_VERSION) + ")";
    if (version < STATE_FORMAT_VERSION)
        return std::string(cp866("формат версии ")) + std::to_string(version) +
               cp866(" старше этой программы (") + std::to_string(STATE_FORMAT_VERSION) + ")";
    const size_t body = bytes.size() - STATE_CRC_SIZE;
    if (state_crc32(data, body) != read_le(data + body, STATE_CRC_SIZE))
        return cp866("контрольная сумма не сходится: файл обрезан или испорчен");

    reader in{data + HEADER_SIZE, data + HEADER_SIZE, data + body, {}};
    state_machine_sections(in, out);
    if (in.failed()) return in.fault;
    if (in.at != in.file_end) return cp866("после последнего раздела лишние байты");
    return check_together(out);
}
