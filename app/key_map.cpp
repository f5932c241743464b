// The host keys of the machine's keyboard: the US symbols of the host's digit and
// punctuation keys, Russian letters (ЙЦУКЕН) with Caps Lock on, and the special keys.
#include "app/host_keys.h"

namespace {
constexpr int SHIFT = KMOD_LSHIFT;
constexpr int CAPS = KMOD_CAPS;
constexpr int ANY = KEY_MODS_ANY;
constexpr int NUM = KEY_MODS_NUM_LOCK;
constexpr int NO_NUM = KEY_MODS_NO_NUM_LOCK;
constexpr uint8_t bit(int n) { return uint8_t(1 << n); }
}  // namespace

const key_map_entry key_map[] = {
    // Digits and Latin letters: code c at scan line (c - 20h) / 8, return line (c - 20h) mod 8.
    {"0", SDLK_0, 0, {2, bit(0), 0}},
    {"1", SDLK_1, 0, {2, bit(1), 0}},
    {"2", SDLK_2, 0, {2, bit(2), 0}},
    {"3", SDLK_3, 0, {2, bit(3), 0}},
    {"4", SDLK_4, 0, {2, bit(4), 0}},
    {"5", SDLK_5, 0, {2, bit(5), 0}},
    {"6", SDLK_6, 0, {2, bit(6), 0}},
    {"7", SDLK_7, 0, {2, bit(7), 0}},
    {"8", SDLK_8, 0, {3, bit(0), 0}},
    {"9", SDLK_9, 0, {3, bit(1), 0}},
    {"A", SDLK_a, 0, {4, bit(1), 0}},
    {"B", SDLK_b, 0, {4, bit(2), 0}},
    {"C", SDLK_c, 0, {4, bit(3), 0}},
    {"D", SDLK_d, 0, {4, bit(4), 0}},
    {"E", SDLK_e, 0, {4, bit(5), 0}},
    {"F", SDLK_f, 0, {4, bit(6), 0}},
    {"G", SDLK_g, 0, {4, bit(7), 0}},
    {"H", SDLK_h, 0, {5, bit(0), 0}},
    {"I", SDLK_i, 0, {5, bit(1), 0}},
    {"J", SDLK_j, 0, {5, bit(2), 0}},
    {"K", SDLK_k, 0, {5, bit(3), 0}},
    {"L", SDLK_l, 0, {5, bit(4), 0}},
    {"M", SDLK_m, 0, {5, bit(5), 0}},
    {"N", SDLK_n, 0, {5, bit(6), 0}},
    {"O", SDLK_o, 0, {5, bit(7), 0}},
    {"P", SDLK_p, 0, {6, bit(0), 0}},
    {"Q", SDLK_q, 0, {6, bit(1), 0}},
    {"R", SDLK_r, 0, {6, bit(2), 0}},
    {"S", SDLK_s, 0, {6, bit(3), 0}},
    {"T", SDLK_t, 0, {6, bit(4), 0}},
    {"U", SDLK_u, 0, {6, bit(5), 0}},
    {"V", SDLK_v, 0, {6, bit(6), 0}},
    {"W", SDLK_w, 0, {6, bit(7), 0}},
    {"X", SDLK_x, 0, {7, bit(0), 0}},
    {"Y", SDLK_y, 0, {7, bit(1), 0}},
    {"Z", SDLK_z, 0, {7, bit(2), 0}},
    // Punctuation and shifted symbols.
    {"!", SDLK_1, SHIFT, {2, bit(1), LINE_SHIFT}},
    {"\"", SDLK_QUOTE, SHIFT, {2, bit(2), LINE_SHIFT}},
    {"#", SDLK_3, SHIFT, {2, bit(3), LINE_SHIFT}},
    {"$", SDLK_4, SHIFT, {2, bit(4), LINE_SHIFT}},
    {"%", SDLK_5, SHIFT, {2, bit(5), LINE_SHIFT}},
    {"&", SDLK_7, SHIFT, {2, bit(6), LINE_SHIFT}},
    {"'", SDLK_QUOTE, 0, {2, bit(7), LINE_SHIFT}},
    {"(", SDLK_9, SHIFT, {3, bit(0), LINE_SHIFT}},
    {")", SDLK_0, SHIFT, {3, bit(1), LINE_SHIFT}},
    {"*", SDLK_8, SHIFT, {3, bit(2), LINE_SHIFT}},
    {"+", SDLK_EQUALS, SHIFT, {3, bit(3), LINE_SHIFT}},
    {",", SDLK_COMMA, 0, {3, bit(4), 0}},
    {"-", SDLK_MINUS, 0, {3, bit(5), 0}},
    {".", SDLK_PERIOD, 0, {3, bit(6), 0}},
    {"/", SDLK_SLASH, 0, {3, bit(7), 0}},
    {":", SDLK_SEMICOLON, SHIFT, {3, bit(2), LINE_CONTROL}},
    {";", SDLK_SEMICOLON, 0, {3, bit(3), 0}},
    {"<", SDLK_COMMA, SHIFT, {3, bit(4), LINE_SHIFT}},
    {"=", SDLK_EQUALS, 0, {3, bit(5), LINE_SHIFT}},
    {">", SDLK_PERIOD, SHIFT, {3, bit(6), LINE_SHIFT}},
    {"?", SDLK_SLASH, SHIFT, {3, bit(7), LINE_SHIFT}},
    {"@", SDLK_2, SHIFT, {4, bit(0), 0}},
    {"[", SDLK_LEFTBRACKET, 0, {7, bit(3), 0}},
    {"\\", SDLK_BACKSLASH, 0, {7, bit(4), 0}},
    {"]", SDLK_RIGHTBRACKET, 0, {7, bit(5), 0}},
    {"^", SDLK_6, SHIFT, {7, bit(6), 0}},
    {"_", SDLK_MINUS, SHIFT, {2, bit(0), LINE_SHIFT}},
    // Cyrillic letters with Caps Lock alone; capital and small share a key. No Ъ, no Ё.
    {"Аа", SDLK_f, CAPS, {4, bit(1), LINE_SHIFT}},
    {"Бб", SDLK_COMMA, CAPS, {4, bit(2), LINE_SHIFT}},
    {"Вв", SDLK_d, CAPS, {6, bit(7), LINE_SHIFT}},
    {"Гг", SDLK_u, CAPS, {4, bit(7), LINE_SHIFT}},
    {"Дд", SDLK_l, CAPS, {4, bit(4), LINE_SHIFT}},
    {"Ее", SDLK_t, CAPS, {4, bit(5), LINE_SHIFT}},
    {"Жж", SDLK_SEMICOLON, CAPS, {6, bit(6), LINE_SHIFT}},
    {"Зз", SDLK_p, CAPS, {7, bit(2), LINE_SHIFT}},
    {"Ии", SDLK_b, CAPS, {5, bit(1), LINE_SHIFT}},
    {"Йй", SDLK_q, CAPS, {5, bit(2), LINE_SHIFT}},
    {"Кк", SDLK_r, CAPS, {5, bit(3), LINE_SHIFT}},
    {"Лл", SDLK_k, CAPS, {5, bit(4), LINE_SHIFT}},
    {"Мм", SDLK_v, CAPS, {5, bit(5), LINE_SHIFT}},
    {"Нн", SDLK_y, CAPS, {5, bit(6), LINE_SHIFT}},
    {"Оо", SDLK_j, CAPS, {5, bit(7), LINE_SHIFT}},
    {"Пп", SDLK_g, CAPS, {6, bit(0), LINE_SHIFT}},
    {"Рр", SDLK_h, CAPS, {6, bit(2), LINE_SHIFT}},
    {"Сс", SDLK_c, CAPS, {6, bit(3), LINE_SHIFT}},
    {"Тт", SDLK_n, CAPS, {6, bit(4), LINE_SHIFT}},
    {"Уу", SDLK_e, CAPS, {6, bit(5), LINE_SHIFT}},
    {"Фф", SDLK_a, CAPS, {4, bit(6), LINE_SHIFT}},
    {"Хх", SDLK_LEFTBRACKET, CAPS, {5, bit(0), LINE_SHIFT}},
    {"Цц", SDLK_w, CAPS, {4, bit(3), LINE_SHIFT}},
    {"Чч", SDLK_x, CAPS, {7, bit(6), LINE_SHIFT}},
    {"Шш", SDLK_i, CAPS, {7, bit(3), LINE_SHIFT}},
    {"Щщ", SDLK_o, CAPS, {7, bit(5), LINE_SHIFT}},
    {"Ыы", SDLK_s, CAPS, {7, bit(1), LINE_SHIFT}},
    {"Ьь", SDLK_m, CAPS, {7, bit(0), LINE_SHIFT}},
    {"Ээ", SDLK_QUOTE, CAPS, {7, bit(4), LINE_SHIFT}},
    {"Юю", SDLK_PERIOD, CAPS, {4, bit(0), LINE_SHIFT}},
    {"Яя", SDLK_z, CAPS, {6, bit(1), LINE_SHIFT}},
    // Special keys, whatever the modifiers. Scan line 0, return line 7 has no host key.
    {"Home", SDLK_HOME, ANY, {0, bit(0), 0}},
    {"Page Up", SDLK_PAGEUP, ANY, {0, bit(1), 0}},
    {"End", SDLK_END, ANY, {0, bit(2), 0}},
    {"F1", SDLK_F1, ANY, {0, bit(3), 0}},
    {"F2", SDLK_F2, ANY, {0, bit(4), 0}},
    {"F3", SDLK_F3, ANY, {0, bit(5), 0}},
    {"F4", SDLK_F4, ANY, {0, bit(6), 0}},
    {"Tab", SDLK_TAB, ANY, {1, bit(0), 0}},
    {"F9", SDLK_F9, ANY, {1, bit(1), 0}},
    {"Return", SDLK_RETURN, ANY, {1, bit(2), 0}},
    {"Backspace", SDLK_BACKSPACE, ANY, {1, bit(3), 0}},
    {"Left", SDLK_LEFT, ANY, {1, bit(4), 0}},
    {"Up", SDLK_UP, ANY, {1, bit(5), 0}},
    {"Right", SDLK_RIGHT, ANY, {1, bit(6), 0}},
    {"Down", SDLK_DOWN, ANY, {1, bit(7), 0}},
    {"Space", SDLK_SPACE, ANY, {7, bit(7), 0}},
    {"End", SDLK_ESCAPE, ANY, {0, bit(2), 0}},  // АР2 is the machine's escape
    // The keypad: digits and its point with Num Lock on, the cursor keys with it off;
    // Enter and the four operations either way.
    {"0", SDLK_KP0, NUM, {2, bit(0), 0}},
    {"1", SDLK_KP1, NUM, {2, bit(1), 0}},
    {"2", SDLK_KP2, NUM, {2, bit(2), 0}},
    {"3", SDLK_KP3, NUM, {2, bit(3), 0}},
    {"4", SDLK_KP4, NUM, {2, bit(4), 0}},
    {"5", SDLK_KP5, NUM, {2, bit(5), 0}},
    {"6", SDLK_KP6, NUM, {2, bit(6), 0}},
    {"7", SDLK_KP7, NUM, {2, bit(7), 0}},
    {"8", SDLK_KP8, NUM, {3, bit(0), 0}},
    {"9", SDLK_KP9, NUM, {3, bit(1), 0}},
    {".", SDLK_KP_PERIOD, NUM, {3, bit(6), 0}},
    {"Home", SDLK_KP7, NO_NUM, {0, bit(0), 0}},
    {"Page Up", SDLK_KP9, NO_NUM, {0, bit(1), 0}},
    {"End", SDLK_KP1, NO_NUM, {0, bit(2), 0}},
    {"Left", SDLK_KP4, NO_NUM, {1, bit(4), 0}},
    {"Up", SDLK_KP8, NO_NUM, {1, bit(5), 0}},
    {"Right", SDLK_KP6, NO_NUM, {1, bit(6), 0}},
    {"Down", SDLK_KP2, NO_NUM, {1, bit(7), 0}},
    {"Return", SDLK_KP_ENTER, ANY, {1, bit(2), 0}},
    {"+", SDLK_KP_PLUS, ANY, {3, bit(3), LINE_SHIFT}},
    {"-", SDLK_KP_MINUS, ANY, {3, bit(5), 0}},
    {"*", SDLK_KP_MULTIPLY, ANY, {3, bit(2), LINE_SHIFT}},
    {"/", SDLK_KP_DIVIDE, ANY, {3, bit(7), 0}},
    // The machine's modifier keys on their own, held as long as the host key is.
    {"СС", SDLK_F5, ANY, {0, 0, LINE_SHIFT}},
    {"УС", SDLK_F6, ANY, {0, 0, LINE_CONTROL}},
    {"РУС/ЛАТ", SDLK_F7, ANY, {0, 0, LINE_ALPHABET}},
};

const int key_map_size = int(sizeof key_map / sizeof key_map[0]);

namespace {

bool is_letter(SDLKey sym) { return sym >= SDLK_a && sym <= SDLK_z; }

bool is_host_key(SDLKey sym) { return sym > SDLK_UNKNOWN && sym < SDLK_LAST; }

// The first entry for sym that takes mods (exactly, or any modifiers).
const key_map_entry *find_entry(SDLKey sym, int mods) {
    for (int i = 0; i < key_map_size; i++)
        if (key_map[i].sym == sym && (key_map[i].mods == mods || key_map[i].mods == ANY)) return &key_map[i];
    return nullptr;
}

// The machine's letter rows also hold @ [ \ ] ^, which its Cyrillic alphabet turns
// into letters; the host's sign keys type the signs in either alphabet.
bool on_letter_rows(machine_key key) {
    constexpr int FIRST_LETTER_SCAN = 4;
    constexpr machine_key SPACE = {7, 0x80, 0};
    return key.return_bit != 0 && key.scan >= FIRST_LETTER_SCAN && !keyboard_same_key(key, SPACE);
}

bool found(const key_map_entry *entry, machine_key &key) {
    if (entry) key = entry->key;
    return entry != nullptr;
}

}  // namespace

host_keys_state host_keys;

bool host_key_lookup(SDLKey sym, SDLMod mod, machine_key &key, key_alphabet &alphabet) {
    alphabet = key_alphabet::either;
    if (found(find_entry(sym, mod & KMOD_NUM ? NUM : NO_NUM), key)) return true;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    if (mod & (KMOD_ALT | KMOD_META)) return found(find_entry(sym, ANY), key);
    if (ctrl && is_letter(sym) && found(find_entry(sym, 0), key)) {
        key.lines |= LINE_CONTROL;
        return true;
    }
    if (ctrl) return found(find_entry(sym, ANY), key);
    if ((mod & KMOD_CAPS) && found(find_entry(sym, CAPS), key)) {
        alphabet = key_alphabet::cyrillic;
        return true;
    }
    const key_map_entry *entry = find_entry(sym, mod & KMOD_SHIFT ? SHIFT : 0);
    if (entry == nullptr && (mod & KMOD_SHIFT) && is_letter(sym)) {
        entry = find_entry(sym, 0);
        alphabet = key_alphabet::latin;
    }
    if (!found(entry, key)) return false;
    if (!is_letter(sym) && on_letter_rows(key)) alphabet = key_alphabet::latin;
    return true;
}

bool host_key_note(bool pressed, SDLKey sym) {
    if (!is_host_key(sym)) return pressed;
    const bool fresh = pressed && !host_keys.down[sym];
    host_keys.down[sym] = pressed;
    return fresh;
}

void host_key_event(bool pressed, SDLKey sym, SDLMod mod) {
    if (!is_host_key(sym)) return;
    if (!pressed) {
        if (host_keys.pressed[sym]) key_queue_release(host_keys.machine[sym]);
        host_keys.pressed[sym] = false;
        return;
    }
    machine_key key;
    key_alphabet alphabet;
    if (host_keys.pressed[sym] || !host_key_lookup(sym, mod, key, alphabet)) return;
    key_queue_press(key, alphabet);
    host_keys.pressed[sym] = true;
    host_keys.machine[sym] = key;
}

void host_keys_release_all() {
    key_queue_release_all();
    for (bool &pressed : host_keys.pressed) pressed = false;
}

void host_keys_lost_focus() {
    host_keys_release_all();
    for (bool &down : host_keys.down) down = false;
}

void host_keys_start() {
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    SDL_EnableUNICODE(1);
}
