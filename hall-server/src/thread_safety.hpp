// A mutex the compiler can reason about: with Clang, -Wthread-safety checks at every call that
// data marked GUARDED_BY is touched only under its lock and that functions marked REQUIRES are
// called with it held. Other compilers see plain std::mutex.
#pragma once

#include <mutex>

#if defined(__clang__)
#define ZAL_TSA(x) __attribute__((x))
#else
#define ZAL_TSA(x)
#endif

#define CAPABILITY(name) ZAL_TSA(capability(name))
#define SCOPED_CAPABILITY ZAL_TSA(scoped_lockable)
#define GUARDED_BY(m) ZAL_TSA(guarded_by(m))
#define REQUIRES(...) ZAL_TSA(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) ZAL_TSA(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) ZAL_TSA(acquire_capability(__VA_ARGS__))
#define RELEASE(...) ZAL_TSA(release_capability(__VA_ARGS__))

namespace zal {

class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { m_.lock(); }
    void unlock() RELEASE() { m_.unlock(); }

private:
    std::mutex m_;
};

// Holds a Mutex for as long as it lives.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& m) ACQUIRE(m) : m_(m) { m_.lock(); }
    ~MutexLock() RELEASE() { m_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_;
};

}  // namespace zal
