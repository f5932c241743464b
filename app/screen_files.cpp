// Writing screenshots and screen text, with their console reports.
#include "console/commands.h"
#include "app/screen_files.h"
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include "console/console.h"
#include "text/cp866.h"
#include "display/picture.h"
#include "display/png_writer.h"
#include "display/screen_text.h"
#include "disk/file_write.h"
#include "storage/files.h"

namespace {

constexpr size_t FILE_NAME_SIZE = 96;

int write_picture(const char *path) { return picture_write_png(path, picture_of_current_screen()); }
int write_window(const char *path) { return picture_write_png(path, picture_of_window()); }
int write_text(const char *path) { return new_file_write(path, screen_text(screen_current_view())); }

bool ends_with(const std::string &name, const char *extension) {
    const size_t n = std::strlen(extension);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

void report_failure(const std::string &path, int error) {
    console_print(cp866("Невозможно записать файл '%s': %s\n"), path.c_str(), file_error_text(error).c_str());
}

std::string save_user_file(const char *stem, const char *extension, const std::string &given, time_t now,
                           screen_file_writer write, const char *written_message) {
    if (!given.empty()) {
        if (const char *problem = user_file_name_problem(given)) {
            console_print(problem, given.c_str());
            return "";
        }
        // The console's text is CP866; names on disk are UTF-8.
        const std::string shown = ends_with(given, extension) ? given : given + extension;
        const std::string path = cp866_to_utf8(shown);
        const int error = write(path.c_str());
        if (error == EEXIST) {
            console_print(cp866("Файл '%s' уже есть, он остаётся как был\n"), shown.c_str());
            return "";
        }
        if (error != 0) {
            report_failure(shown, error);
            return "";
        }
        console_print(written_message, shown.c_str());
        return path;
    }
    std::tm local{};
    localtime_r(&now, &local);
    for (int attempt = 1; attempt <= MAX_NAME_ATTEMPTS; ++attempt) {
        const std::string path = timestamped_file_name(stem, extension, local, attempt);
        const int error = write(path.c_str());
        if (error == EEXIST) continue;
        if (error != 0) {
            report_failure(path, error);
            return "";
        }
        console_print(written_message, path.c_str());
        return path;
    }
    report_failure(timestamped_file_name(stem, extension, local, MAX_NAME_ATTEMPTS), EEXIST);
    return "";
}

}  // namespace

std::string user_file_save(const char *stem, const char *extension, const std::string &given, time_t now,
                           screen_file_writer write, const char *written_message) {
    const std::string path = save_user_file(stem, extension, given, now, write, written_message);
    // Nothing written: the console command that asked fails.
    if (path.empty()) console_command_failed();
    return path;
}

std::string timestamped_file_name(const char *stem, const char *extension, const std::tm &local, int attempt) {
    char name[FILE_NAME_SIZE];
    int length = std::snprintf(name, sizeof name, "%s-%04d.%02d.%02d-%02d.%02d.%02d", stem, local.tm_year + 1900,
                               local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (attempt > 1 && length > 0 && size_t(length) < sizeof name)
        std::snprintf(name + length, sizeof name - length, "-%d", attempt);
    return std::string(name) + extension;
}

const char *user_file_name_problem(const std::string &name) {
    static const char *const problem = cp866("Имя '%s' не подходит: нужно имя файла без '/' и '\\', не с '.'\n");
    if (name.empty() || name[0] == '.') return problem;
    for (char c : name) {
        const uint8_t byte = uint8_t(c);
        if (byte <= ' ' || byte == 0x7F || c == '/' || c == '\\') return problem;
    }
    return nullptr;
}

std::string screenshot_save(const std::string &name, time_t now) {
    return user_file_save("screenshot", ".png", name, now, write_picture, cp866("Снимок экрана: %s\n"));
}

std::string window_screenshot_save(const std::string &name, time_t now) {
    return user_file_save("screenshot", ".png", name, now, write_window, cp866("Снимок окна: %s\n"));
}

std::string screen_text_save(const std::string &name, time_t now) {
    return user_file_save("screen", ".txt", name, now, write_text, cp866("Текст экрана: %s\n"));
}
