#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

/// The branches found below one branch, level by level, each branch once however the table loops, and the
/// depth-first list made of them. Every number is held once, in one block of characters, and a branch costs
/// a few integers besides: an expansion of a whole tree holds little more than its numbers.
class BranchTree
{
public:
    explicit BranchTree(const QString &root);
    BranchTree(const BranchTree &) = delete;
    BranchTree &operator=(const BranchTree &) = delete;

    /// The branches whose subordinates are wanted next: nodes levelBegin() to levelEnd() - 1.
    int levelBegin() const { return m_levelBegin; }
    int levelEnd() const { return m_nextBegin; }
    int levelSize() const { return m_nextBegin - m_levelBegin; }
    QStringView number(int node) const { return text(m_nodes[size_t(node)].text); }
    /// The node of the current level with exactly this number, or -1.
    int levelNode(QStringView number) const;

    /// Takes child as the next subordinate of parent, in the order the database returned it; false, taking
    /// nothing, when the child was taken before.
    bool add(int parent, QStringView child);
    /// Makes the branches taken since the last call the current level; false when there are none.
    bool nextLevel();

    /// Makes room for the rows of a read of the whole table, so that nothing grows to twice its need.
    void reserveRows(qsizetype rows);
    /// Keeps one row of the branch table for expandRows(): child below every branch whose key is
    /// parentKey (a NULL parent is below nothing). A branch's key is how the database compares it: its number
    /// itself where the comparison is exact, else what the database makes of it (a row's childKey; every
    /// row of one number gives the same).
    void addRow(QStringView child, QStringView childKey, QStringView parentKey, bool parentIsNull = false);
    /// Forgets the rows kept.
    void dropRows() { m_rows = std::vector<Row>(); }
    /// Every number and key held so far, each once: numberAt(0) to numberAt(numberCount() - 1).
    qsizetype numberCount() const { return qsizetype(m_texts.size()); }
    QStringView numberAt(qsizetype i) const { return text(int(i)); }
    /// Expands every level from the current one through the rows kept, each level's rows taken in the
    /// order they were kept, as though each level had been read in one statement. Ends the expansion: no
    /// branch or row can be added afterwards.
    void expandRows();

    /// Every branch taken, the root first, each followed at once by everything below it.
    template <class Visit> void depthFirst(Visit visit) const
    {
        std::vector<int> first(m_nodes.size() + 1, 0);
        for (size_t n = 1; n < m_nodes.size(); ++n)
            ++first[size_t(m_nodes[n].parent) + 1];
        for (size_t n = 1; n < first.size(); ++n)
            first[n] += first[n - 1];
        // nodes are numbered in the order they were taken, so each parent's children stay in that order
        std::vector<int> children(m_nodes.size());
        {
            std::vector<int> fill(first.begin(), first.end() - 1);
            for (size_t n = 1; n < m_nodes.size(); ++n)
                children[size_t(fill[size_t(m_nodes[n].parent)]++)] = int(n);
        }
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const int node = stack.back();
            stack.pop_back();
            visit(number(node));
            for (int c = first[size_t(node) + 1] - 1; c >= first[size_t(node)]; --c)
                stack.push_back(children[size_t(c)]);
        }
    }
    /// The number of branches taken, the root included.
    qsizetype size() const { return qsizetype(m_nodes.size()); }
    /// The characters of all numbers taken, the root included.
    qsizetype numberLength() const { return m_numberLength; }

private:
    struct Span
    {
        std::uint32_t begin;
        std::uint32_t length;
    };
    struct Node
    {
        int text;
        int parent;
    };
    struct Row
    {
        int child;
        int parent; // the parent's key, -1 for NULL
    };

    QStringView text(int id) const
    {
        const Span s = m_texts[size_t(id)];
        return QStringView(m_pool.data() + s.begin, qsizetype(s.length));
    }
    int find(QStringView text, size_t *slot) const;
    int intern(QStringView text);
    void rehash(size_t texts);
    int keyOf(int text) const { return m_keyOfText.empty() ? text : m_keyOfText[size_t(text)]; }

    std::vector<char16_t> m_pool;
    std::vector<Span> m_texts;
    std::vector<int> m_slots;      // open addressing over m_texts, -1 where empty
    std::vector<int> m_nodeOfText; // -1 until taken
    std::vector<int> m_keyOfText;  // empty while every key is its number
    std::vector<Node> m_nodes;
    std::vector<Row> m_rows;
    int m_levelBegin = 0;
    int m_nextBegin = 1;
    qsizetype m_numberLength = 0;
};
