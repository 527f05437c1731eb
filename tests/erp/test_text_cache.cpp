// What is worked out from a text, kept per text (runtime/TextCache.h).
#include "erp/ErpError.h"
#include "runtime/TextCache.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

TEST(TextCache, makesEachTextOnceUpToItsCapacityThenTheLeastRecentlyUsedAgain)
{
    // With room for two, the second a is found and leaves b the oldest, so c pushes out b. The
    // third a is found again; b is then made anew and pushes out c, and c in turn is made as the
    // fifth.
    TextCache<QString> cache(2);
    int made = 0;
    auto get = [&](const char* text) {
        return cache.get(QString::fromLatin1(text), [&](const QString& t) {
            ++made;
            return t.toUpper();
        });
    };
    const struct
    {
        const char* text;
        int made; // in all, after the get
    } gets[] = {{"a", 1}, {"b", 2}, {"a", 2}, {"c", 3}, {"a", 3}, {"b", 4}, {"c", 5}};
    for (const auto& g : gets) {
        SCOPED_TRACE(g.text);
        EXPECT_EQ(get(g.text), QString::fromLatin1(g.text).toUpper());
        EXPECT_EQ(made, g.made);
    }
}

TEST(TextCache, aFailureIsNotKept)
{
    // A kept failure would leave tries at 1. The last call shows that the text is still open to a
    // function that succeeds.
    TextCache<QString> cache(4);
    int tries = 0;
    auto failing = [&](const QString&) -> QString {
        ++tries;
        throw erp::ErpError(QStringLiteral("no"));
    };
    EXPECT_THROW(cache.get(QStringLiteral("x"), failing), erp::ErpError);
    EXPECT_THROW(cache.get(QStringLiteral("x"), failing), erp::ErpError);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(cache.get(QStringLiteral("x"), [](const QString& t) { return t + t; }), QStringLiteral("xx"));
}

TEST(TextCache, threadsGettingAtOnceEachGetTheValueOfTheirText)
{
    TextCache<QString> cache(8);
    std::atomic<int> wrong{0};
    std::vector<std::unique_ptr<QThread>> threads;
    // Twenty texts compete for eight places, so values are pushed out while other threads ask for
    // them. As 7 and 20 share no factor, each thread goes through all twenty texts, starting from
    // its own t, which is captured by value because the loop changes it.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const QString text = QString::number((i * 7 + t) % 20);
                const QString value =
                    cache.get(text, [](const QString& s) { return s + QStringLiteral("!"); });
                if (value != text + QStringLiteral("!"))
                    ++wrong;
            }
        }));
        threads.back()->start();
    }
    // The threads use the cache and the counter by reference, so they are waited for before the
    // result is read.
    for (const auto& thread : threads)
        EXPECT_TRUE(thread->wait(30000));
    EXPECT_EQ(wrong, 0);
}

} // namespace
