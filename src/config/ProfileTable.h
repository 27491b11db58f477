#pragma once

#include <QHash>
#include <QString>

#include <optional>

/// The bank profile names of [USER] MODE, UpperMode and SubMode and their codes. The names are installation
/// data: the table comes from the file tarnex-profiles.txt (UTF-8, "[MODE]", "[UpperMode]" and "[SubMode]"
/// headers, then one "name=code" a line, '#' starts a comment line).
class ProfileTable
{
public:
    /// The table with the shipped rows (the fixed names and a "PROFILE<code>" placeholder for every other
    /// code), used when no file can be found.
    static ProfileTable builtIn();
    /// Parses the text of a profile file; lines that are no "name=code" are skipped.
    static ProfileTable fromText(const QString &text);
    /// The file in use: $TARNEX_PROFILES, else tarnex-profiles.txt beside the library, in the installed data
    /// folder or in the source tree's data folder; empty when none is readable.
    static QString installedPath();
    /// The table of installedPath() (built-in when there is none), read again when that file changes.
    static ProfileTable installed();

    /// The Usermode of a MODE name (compared exactly after the caller trimmed it); nothing for an unknown
    /// name.
    std::optional<qint16> mode(const QString &name) const { return find(m_mode, name); }
    std::optional<qint16> upperMode(const QString &name) const { return find(m_upperMode, name); }
    std::optional<qint16> subMode(const QString &name) const { return find(m_subMode, name); }

    /// File name of the profile table.
    static QString fileName();

private:
    static std::optional<qint16> find(const QHash<QString, qint16> &table, const QString &name);

    QHash<QString, qint16> m_mode; // the first row of a name wins
    QHash<QString, qint16> m_upperMode;
    QHash<QString, qint16> m_subMode;
};
