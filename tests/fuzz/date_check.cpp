#include "FuzzSupport.h"

#include "base/publicfunction.h"

#include <QDate>
#include <QRegularExpression>

// A text the date check accepts is rewritten as a real calendar day in the form yyyy-mm-dd; a refused text
// is left exactly as it was.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in = size % 2 ? QString::fromUtf8(fuzz::bytes(data, size)) : fuzz::units(data, size);
    QString text = in;
    const int valid = publicfunction::IsValidDate(text);
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (valid == 1) {
        if (!form.match(text).hasMatch())
            fuzz::fail("accepted date not in yyyy-mm-dd form", text);
        if (!QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
            fuzz::fail("accepted date is no calendar day", text);
        QString again = text;
        if (publicfunction::IsValidDate(again) != 1 || again != text)
            fuzz::fail("rewritten date not stable", text);
    } else if (valid == 0) {
        if (text != in)
            fuzz::fail("refused date was changed", text);
    } else {
        fuzz::fail("answer other than 0 or 1");
    }
    return 0;
}
