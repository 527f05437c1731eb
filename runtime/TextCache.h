#pragma once

#include "runtime/LruMap.h"

#include <QMutex>
#include <QString>

// What is worked out from a statement's text (its translation, its parse), kept per text for the
// whole process: the system sends the same few texts over and over, from several threads.
// Thread-safe; values are copied out, so they should be cheap to copy (implicitly shared, or
// shared pointers). A failure to make a value is not kept.
template <typename Value> class TextCache
{
public:
    explicit TextCache(qsizetype capacity) : m_entries(capacity) {}

    template <typename Make> Value get(const QString& text, Make make)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (const Value* found = m_entries.find(text))
                return *found;
        }
        // Made unlocked: two threads may make the same value once each.
        Value made = make(text);
        QMutexLocker lock(&m_mutex);
        if (!m_entries.find(text))
            m_entries.insert(text, made);
        return made;
    }

private:
    QMutex m_mutex;
    LruMap<QString, Value> m_entries;
};
