#pragma once

#include <QList>
#include <QString>

/// Hostile branch numbers for the tests that store them in a branch table and expand a branch over them.
namespace StoredBranchNumbers {

/// The texts of the hostile-input generator that fit a branch column of 40 characters: its hand-made inputs,
/// then `generated` of its generated ones (the generator's fixed seed, so a failure names a number the next
/// run makes again).
QList<QString> hostile(int generated);

/// Numbers found by probing the landed directory: a trailing backslash, one that breaks out of its literal
/// where a backslash is an escape, and one whose stored bytes begin with a UTF-8 byte-order mark (EF BB BF
/// 66).
QList<QString> probed();

} // namespace StoredBranchNumbers
