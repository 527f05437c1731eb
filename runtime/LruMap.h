#pragma once

#include <QHash>
#include <list>
#include <optional>
#include <utility>
#include <vector>

// A map of at most `capacity` entries that pushes out the least recently used one. Not
// thread-safe.
template <typename Key, typename Value> class LruMap
{
public:
    explicit LruMap(qsizetype capacity) : m_capacity(capacity) {}

    // The value, now the most recently used; nullptr when absent.
    Value* find(const Key& key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, *found);
        return &m_order.front().second;
    }

    // Removes the entry and hands its value over.
    std::optional<Value> take(const Key& key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return std::nullopt;
        const auto entry = *found;
        m_index.erase(found);
        Value value = std::move(entry->second);
        m_order.erase(entry);
        return value;
    }

    // Adds an entry for a key that has none; the values pushed out to keep the capacity.
    std::vector<Value> insert(const Key& key, Value value)
    {
        m_order.emplace_front(key, std::move(value));
        m_index.insert(key, m_order.begin());
        std::vector<Value> evicted;
        while (m_index.size() > m_capacity) {
            m_index.remove(m_order.back().first);
            evicted.push_back(std::move(m_order.back().second));
            m_order.pop_back();
        }
        return evicted;
    }

    // Every value, the map left empty.
    std::vector<Value> takeAll()
    {
        std::vector<Value> values;
        for (auto& entry : m_order)
            values.push_back(std::move(entry.second));
        m_order.clear();
        m_index.clear();
        return values;
    }

    qsizetype size() const { return m_index.size(); }

private:
    using Order = std::list<std::pair<Key, Value>>;
    qsizetype m_capacity;
    Order m_order; // most recently used first
    QHash<Key, typename Order::iterator> m_index;
};
