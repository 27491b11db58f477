/*
 * Looks a text up by exact context and source in a small fixed table, read from the top;
 * disambiguation and plural count play no part.
 */
#include "FallbackTranslator.h"

#include <cstring>

namespace {

struct Text
{
    const char *context;
    const char *source;
    const char *chinese;
};

const Text kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "File", "文件"},
    {"QAbstractFileIconProvider", "Computer", "计算机"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Alias", "替身"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
};

} // namespace

QString FallbackTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return QString();
    for (const Text &t : kTexts)
        if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
            return QString::fromUtf8(t.chinese);
    // A null string means "no translation", so Qt goes on to the next installed translator;
    // returning sourceText here would end that search.
    return QString();
}
