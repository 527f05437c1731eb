/*
 * The constructor saves the variable's earlier state before changing it, and the destructor puts
 * that state through the same setter, so a variable that was unset ends up unset again.
 */
#pragma once

#include <QByteArray>
#include <optional>

// Sets (or unsets, with std::nullopt) an environment variable and restores it on destruction.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::optional<QByteArray>& value) : name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved = qgetenv(name);
        set(value);
    }
    ~ScopedEnvironment() { set(saved); }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    // Only the pointer is kept, so the text must outlive the object.
    const char* name;
    std::optional<QByteArray> saved;
};
