#pragma once
// The visitors that walk the machine's field list (state/state_fields.h) without
// changing it: the writer of a state file's sections, and the lister that names
// every field with its bytes, for comparing two machines.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "tape/tape_source.h"

namespace state_visit {

// Every byte of a tape source, in order.
inline std::string source_bytes(const tape_source &source) {
    std::string bytes(size_t(source.size), '\0');
    const size_t got = tape_source_read(source, 0, reinterpret_cast<uint8_t *>(bytes.data()), bytes.size());
    bytes.resize(got);
    return bytes;
}

inline uint64_t bits_of(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Bytes a field of type T takes in a file: its own size (bool and enums included),
// but 8 for the types whose size differs between builds (size_t, time_t, long),
// so that a 32-bit build reads what a 64-bit one wrote.
template <class T> constexpr size_t width_of() {
    using U = std::remove_const_t<T>;
    static_assert(sizeof(U) <= 8, "fields are at most 64 bits wide");
    if constexpr (std::is_same_v<U, size_t> || std::is_same_v<U, time_t> || std::is_same_v<U, long> ||
                  std::is_same_v<U, unsigned long>)
        return 8;
    else return sizeof(U);
}

// The value of a field's little-endian bytes, sign-extended for signed types.
template <class T> long long as_signed(uint64_t raw) {
    using U = std::remove_const_t<T>;
    using number = typename std::conditional_t<std::is_enum_v<U>, std::underlying_type<U>, std::common_type<U>>::type;
    constexpr size_t bits = 8 * width_of<U>();
    if (std::is_signed_v<number> && bits < 64 && (raw >> (bits - 1)) & 1) raw |= ~uint64_t(0) << bits;
    return (long long)raw;
}

// Every field, fixed width and little-endian, and each section as its tag, its
// length and its fields.
struct writer {
    std::string file;

    void put(uint64_t value, size_t width) {
        for (size_t i = 0; i < width; i++) file.push_back(char(value >> (8 * i)));
    }

    template <class T> void operator()(const char *, const T &field, long long, long long) {
        put(uint64_t(field), width_of<T>());
    }

    void bytes_of(const uint8_t *data, size_t size) { file.append(reinterpret_cast<const char *>(data), size); }
    void bytes(const char *, const uint8_t *data, size_t size) { bytes_of(data, size); }

    template <class C> uint32_t length(const char *, const C &container, uint32_t) {
        put(container.size(), 4);
        return uint32_t(container.size());
    }

    template <class C> void text(const char *name, const C &container, uint32_t most) {
        length(name, container, most);
        bytes_of(reinterpret_cast<const uint8_t *>(container.data()), container.size());
    }

    void real(const char *, double value) { put(bits_of(value), 8); }

    template <class F> void item(const char *, uint32_t, F body) { body(); }

    template <class T, class F> void shared(const char *, const std::shared_ptr<const T> &pointer, F body) {
        put(pointer != nullptr, 1);
        if (pointer) body(*pointer);
    }

    void source(const char *, const tape_source_ref &source, uint32_t) {
        put(source != nullptr, 1);
        if (!source) return;
        const std::string bytes = source_bytes(*source);
        put(bytes.size(), 4);
        file += bytes;
    }

    template <class F> void section(const char *tag, F body) {
        file.append(tag, 4);
        const size_t length_at = file.size();
        put(0, 4);
        body();
        const uint32_t size = uint32_t(file.size() - length_at - 4);
        for (size_t i = 0; i < 4; i++) file[length_at + i] = char(size >> (8 * i));
    }
};

// One named field and its bytes as the writer puts them.
struct named_field {
    std::string name;  // "CPU .PC", "KQUE.waiting[2].down"
    std::string bytes;
};

// Every field by its full name.
struct lister {
    std::vector<named_field> fields;
    std::string prefix;

    void add(const char *name, const void *data, size_t size) {
        fields.push_back({prefix + name, std::string(static_cast<const char *>(data), size)});
    }

    template <class T> void operator()(const char *name, const T &field, long long, long long) {
        writer w;
        w(name, field, 0, 0);
        add(name, w.file.data(), w.file.size());
    }

    void bytes(const char *name, const uint8_t *data, size_t size) { add(name, data, size); }

    template <class C> uint32_t length(const char *name, const C &container, uint32_t) {
        const uint32_t count = uint32_t(container.size());
        (*this)((std::string(name) + ".length").c_str(), count, 0, 0);
        return count;
    }

    template <class C> void text(const char *name, const C &container, uint32_t) {
        add(name, container.data(), container.size());
    }

    void real(const char *name, double value) {
        const uint64_t bits = bits_of(value);
        (*this)(name, bits, 0, 0);
    }

    template <class T, class F> void shared(const char *name, const std::shared_ptr<const T> &pointer, F body) {
        const bool present = pointer != nullptr;
        (*this)(name, present, 0, 1);
        if (pointer) item(name, 0, [&] { body(*pointer); });
    }

    void source(const char *name, const tape_source_ref &source, uint32_t) {
        const std::string bytes = source ? source_bytes(*source) : std::string("none");
        add(name, bytes.data(), bytes.size());
    }

    template <class F> void item(const char *name, uint32_t index, F body) {
        const std::string saved = prefix;
        prefix += std::string(name) + "[" + std::to_string(index) + "].";
        body();
        prefix = saved;
    }

    template <class F> void section(const char *tag, F body) {
        prefix = std::string(tag) + ".";
        body();
        prefix.clear();
    }
};

}  // namespace state_visit
