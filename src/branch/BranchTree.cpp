#include "branch/BranchTree.h"

#include <QHashFunctions>

#include <algorithm>

BranchTree::BranchTree(const QString &root)
{
    const int text = intern(root);
    m_nodeOfText[size_t(text)] = 0;
    m_nodes.push_back({text, -1});
    m_numberLength = root.size();
}

void BranchTree::reserveRows(qsizetype rows)
{
    if (rows <= 0)
        return;
    m_rows.reserve(size_t(rows));
    m_texts.reserve(m_texts.size() + size_t(rows) + 1);
    m_nodeOfText.reserve(m_texts.capacity());
    m_pool.reserve(m_pool.size() + size_t(rows) * 8);
    rehash(m_texts.capacity());
}

void BranchTree::rehash(size_t texts)
{
    size_t size = 64;
    while (size < texts * 2)
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<int>(size, -1).swap(m_slots);
    for (int t = 0; t < int(m_texts.size()); ++t) {
        size_t free = 0;
        find(text(t), &free);
        m_slots[free] = t;
    }
}

int BranchTree::find(QStringView wanted, size_t *slot) const
{
    const size_t mask = m_slots.size() - 1;
    size_t i = qHash(wanted) & mask;
    while (m_slots[i] >= 0 && text(m_slots[i]) != wanted)
        i = (i + 1) & mask;
    *slot = i;
    return m_slots[i];
}

int BranchTree::intern(QStringView wanted)
{
    if (m_slots.empty())
        rehash(0);
    size_t slot = 0;
    const int found = find(wanted, &slot);
    if (found >= 0)
        return found;
    const int id = int(m_texts.size());
    m_texts.push_back({std::uint32_t(m_pool.size()), std::uint32_t(wanted.size())});
    m_pool.insert(m_pool.end(), wanted.utf16(), wanted.utf16() + wanted.size());
    m_nodeOfText.push_back(-1);
    if (!m_keyOfText.empty())
        m_keyOfText.push_back(id);
    m_slots[slot] = id;
    // at most half full, so that a probe ends soon
    if (m_texts.size() * 2 > m_slots.size())
        rehash(m_texts.size());
    return id;
}

int BranchTree::levelNode(QStringView number) const
{
    size_t slot = 0;
    const int found = find(number, &slot);
    if (found < 0)
        return -1;
    const int node = m_nodeOfText[size_t(found)];
    return node >= m_levelBegin && node < m_nextBegin ? node : -1;
}

bool BranchTree::add(int parent, QStringView child)
{
    const int text = intern(child);
    if (m_nodeOfText[size_t(text)] >= 0)
        return false;
    m_nodeOfText[size_t(text)] = int(m_nodes.size());
    m_nodes.push_back({text, parent});
    m_numberLength += child.size();
    return true;
}

bool BranchTree::nextLevel()
{
    m_levelBegin = m_nextBegin;
    m_nextBegin = int(m_nodes.size());
    return m_levelBegin < m_nextBegin;
}

void BranchTree::addRow(QStringView child, QStringView childKey, QStringView parentKey, bool parentIsNull)
{
    const int c = intern(child);
    if (childKey != child) {
        if (m_keyOfText.empty()) {
            m_keyOfText.resize(m_texts.size());
            for (size_t i = 0; i < m_keyOfText.size(); ++i)
                m_keyOfText[i] = int(i);
        }
        const int key = intern(childKey);
        m_keyOfText[size_t(c)] = key;
    }
    m_rows.push_back({c, parentIsNull ? -1 : intern(parentKey)});
}

void BranchTree::expandRows()
{
    // The lookup table is no longer needed once every number has its id.
    m_slots = std::vector<int>();
    // Rows by parent, each parent's in the order they were kept.
    std::vector<int> first(m_texts.size() + 1, 0);
    for (const Row &row : m_rows) {
        if (row.parent >= 0)
            ++first[size_t(row.parent) + 1];
    }
    for (size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    std::vector<int> byParent(size_t(first.back()));
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if (m_rows[r].parent >= 0)
                byParent[size_t(fill[size_t(m_rows[r].parent)]++)] = int(r);
        }
    }
    m_nodes.reserve(m_nodes.size() + m_rows.size());

    // Rows found for a level and the node they were found below. Two branches of one level may have the
    // same key; the first of them in the level takes the row.
    std::vector<std::pair<int, int>> found;
    for (bool more = levelSize() > 0; more; more = nextLevel()) {
        // One statement over the whole level would return its rows in the table's order, whichever
        // parent they belong to; that order decides which parent keeps a branch stored twice.
        found.clear();
        for (int node = m_levelBegin; node < m_nextBegin; ++node) {
            const int key = keyOf(m_nodes[size_t(node)].text);
            for (int i = first[size_t(key)]; i < first[size_t(key) + 1]; ++i)
                found.push_back({byParent[size_t(i)], node});
        }
        std::sort(found.begin(), found.end());
        for (const auto &[r, parent] : found) {
            const int child = m_rows[size_t(r)].child;
            if (m_nodeOfText[size_t(child)] >= 0)
                continue;
            m_nodeOfText[size_t(child)] = int(m_nodes.size());
            m_nodes.push_back({child, parent});
            m_numberLength += text(child).size();
        }
    }
    m_rows = std::vector<Row>();
    m_nodeOfText = std::vector<int>();
    m_keyOfText = std::vector<int>();
}
