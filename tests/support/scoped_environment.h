#pragma once
// An environment variable of the test's own process set for a scope, and
// removed again at its end.

#include <cstdlib>
#include <string>
#include <utility>

namespace quilmora::testing_support {

class ScopedEnvironment {
public:
    // Sets `name` to `value`; with no value, removes it for the scope.
    ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) { set(value); }
    ~ScopedEnvironment() { set(nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const char* value) const {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value ? value : "");
#else
        if (value) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
#endif
    }

    std::string name_;
};

}  // namespace quilmora::testing_support
