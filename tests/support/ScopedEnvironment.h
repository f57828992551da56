/*
 * Each constructor entry first records the variable's earlier value, or that it was unset, then
 * changes it; the destructor replays those records backwards so the process ends with the
 * environment it had before the scope.
 */
#pragma once
// Sets (or removes) environment variables for the child processes a test
// starts, and puts back what was there before when the scope ends.

#include <QByteArray>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, QByteArray>> values,
                      std::initializer_list<const char*> removed = {})
    {
        for (const auto& [name, value] : values) {
            save(name);
            qputenv(name, value);
        }
        for (const char* name : removed) {
            save(name);
            qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        // Backwards matters when a name is listed twice, for example set in `values` and also in
        // `removed`: the records are [original, new value], so the new value is restored first and
        // the original last.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }
    // Not copyable, so the restore runs exactly once.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void save(const char* name)
    {
        saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }

    // Holds the caller's name pointers, so the name strings must stay valid until destruction.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
};
