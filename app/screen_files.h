#pragma once
// Screenshots, screen text and other files in the current directory, on the
// user's word (Print Screen, `screenshot`, `copy`, `trace`). Each is a new file: a name that is
// taken is never overwritten. Without a name given, the file is named from the
// local time, "screenshot-YYYY.MM.DD-hh.mm.ss.png" or "screen-...txt", with
// "-2", "-3" ... before the extension when that name is taken already.
//
// A name the user gives (CP866, as the console holds it; written to disk as UTF-8)
// is one file name in the current directory: no '/' or '\', no spaces or control
// codes, not beginning with '.'; the extension is added when it is missing. The
// console says which file was written, or why none was.
#include <ctime>
#include <string>

constexpr int MAX_NAME_ATTEMPTS = 100;  // screenshot-...png, then -2 ... -100

// "stem-YYYY.MM.DD-hh.mm.ss.extension" for attempt 1, "...-ss-n.extension" after.
std::string timestamped_file_name(const char *stem, const char *extension, const std::tm &local, int attempt);

// nullptr when name (CP866) may be used as given, else the console's message
// (CP866, a format with one "%s" for the name).
const char *user_file_name_problem(const std::string &name);

// Makes a file in the current directory through writer, 0 or an errno value
// (EEXIST when path is taken).
using screen_file_writer = int (*)(const char *path);

// A new file through write, named as given (extension added when missing) or
// from the time now under stem, as above; the console gets written_message (a
// format with one "%s" for the name) or why nothing was written. The file's name
// on disk, or empty.
std::string user_file_save(const char *stem, const char *extension, const std::string &given, time_t now,
                           screen_file_writer write, const char *written_message);

// The machine's screen as a PNG, named name (empty: from the time now). The
// file's name on disk, or empty when none was written.
std::string screenshot_save(const std::string &name, time_t now);

// The window's last frame at 1x, the console included, named like screenshot_save.
std::string window_screenshot_save(const std::string &name, time_t now);

// The screen's text as UTF-8, named like screenshot_save.
std::string screen_text_save(const std::string &name, time_t now);
