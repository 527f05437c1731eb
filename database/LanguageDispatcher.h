#pragma once

#include <atomic>

// The language the library follows: 1 Portuguese, 2 Spanish, 3 English. Read from any thread.
class TLanguageDispatcher
{
public:
    static constexpr int Portuguese = 1;
    static constexpr int Spanish = 2;
    static constexpr int English = 3;

    int ActiveLanguage() const { return active.load(); }
    void SetActiveLanguage(int language) { active.store(language); }

private:
    std::atomic<int> active{Portuguese};
};
