#pragma once
// A real, tiny disk for the tests of write failures: a 64 KB tmpfs mounted in a
// child process's own mount namespace, so nothing outside the child sees it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <string>

constexpr int SMALL_DISK_UNAVAILABLE = 77;  // the child's status where nothing can be mounted

// Makes the small disk at where read-only (from inside the body).
inline void small_disk_read_only(const std::string &where) {
    if (mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
        _exit(SMALL_DISK_UNAVAILABLE);
}

// Runs body in a child with the small disk mounted at where (an existing directory)
// and returns the failure bits it returned; SMALL_DISK_UNAVAILABLE where mounting is
// not allowed, which the caller turns into a skip.
inline int run_on_small_disk(const std::string &where, const std::function<int()> &body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(SMALL_DISK_UNAVAILABLE);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
