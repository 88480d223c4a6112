// A disk that fills up after so many bytes, for as long as the object
// lives: a limit on the size of the files the process writes (RLIMIT_FSIZE),
// which binds root too. Every write past it fails (EFBIG) as on a full disk;
// SIGXFSZ is ignored meanwhile, or the signal would end the process.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace cidrova::testing {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        // Above the hard limit no process may raise its own.
        tiny.rlim_cur = std::min(bytes, old_.rlim_max);
        ok_ = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
        set_ = true;
    }
    ~FullDisk() {
        if (!set_) return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whether the limit is in force.
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
    bool set_ = false;  // the old limit read and the signal ignored: both to give back
    bool ok_ = false;
};

}  // namespace cidrova::testing
