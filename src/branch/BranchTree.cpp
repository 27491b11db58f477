#include "branch/BranchTree.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype ChunkCharacters = 64 * 1024;

} // namespace

BranchTree::BranchTree(const QString &root)
{
    const int text = intern(root);
    m_nodeOfText[size_t(text)] = 0;
    m_nodes.push_back({text, -1});
    m_numberLength = root.size();
}

int BranchTree::intern(QStringView text)
{
    const auto found = m_ids.constFind(text);
    if (found != m_ids.constEnd())
        return *found;
    if (m_chunkUsed + text.size() > m_chunkCapacity) {
        m_chunkCapacity = std::max(ChunkCharacters, text.size());
        m_chunks.push_back(std::make_unique<char16_t[]>(size_t(m_chunkCapacity)));
        m_chunkUsed = 0;
    }
    char16_t *at = m_chunks.back().get() + m_chunkUsed;
    if (!text.isEmpty())
        std::memcpy(at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    m_chunkUsed += text.size();
    const QStringView kept(at, text.size());
    const int id = int(m_texts.size());
    m_texts.push_back(kept);
    m_nodeOfText.push_back(-1);
    m_keyOfText.push_back(id);
    m_ids.insert(kept, id);
    return id;
}

int BranchTree::levelNode(QStringView number) const
{
    const auto found = m_ids.constFind(number);
    if (found == m_ids.constEnd())
        return -1;
    const int node = m_nodeOfText[size_t(*found)];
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
    if (childKey != child)
        m_keyOfText[size_t(c)] = intern(childKey);
    m_rows.push_back({c, parentIsNull ? -1 : intern(parentKey)});
}

void BranchTree::expandRows()
{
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
    // The interning table is no longer needed once every number has its id.
    m_ids = QHash<QStringView, int>();

    // Rows found for a level and the node they were found below. Two branches of one level may have the
    // same key; the first of them in the level takes the row.
    std::vector<std::pair<int, int>> found;
    for (bool more = levelSize() > 0; more; more = nextLevel()) {
        // One statement over the whole level would return its rows in the table's order, whichever
        // parent they belong to; that order decides which parent keeps a branch stored twice.
        found.clear();
        for (int node = m_levelBegin; node < m_nextBegin; ++node) {
            const int key = m_keyOfText[size_t(m_nodes[size_t(node)].text)];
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
            m_numberLength += m_texts[size_t(child)].size();
        }
    }
    m_rows = std::vector<Row>();
}
