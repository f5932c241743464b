#pragma once
// Catches what the program reports (text/report.h) while it lives, as UTF-8 for
// readable comparisons; reports go nowhere again afterwards.
#include <string>
#include "text/cp866.h"
#include "text/report.h"

class report_catcher {
public:
    report_catcher() {
        caught().clear();
        report_set_sink(collect);
    }
    ~report_catcher() { report_set_sink(nullptr); }
    report_catcher(const report_catcher &) = delete;
    report_catcher &operator=(const report_catcher &) = delete;

    // Everything reported so far, in UTF-8.
    std::string text() const { return cp866_to_utf8(caught()); }
    void clear() { caught().clear(); }

private:
    static std::string &caught() {
        static std::string text;
        return text;
    }
    static void collect(const std::string &text) { caught() += text; }
};
