#include "support/StoredBranchNumbers.h"

#include <QRandomGenerator>

namespace StoredBranchNumbers {

namespace {

// The hand-made inputs of the typed-input generator (tests/dialogs/common/HostileInputDatabaseTest.cpp).
QList<QString> handMade()
{
    const QChar nul(0), high(0xD800), low(0xDC00);
    // 0x5C is the trail byte of these GBK characters.
    const QString gbkTrail = QString::fromUtf8("表誉功能");
    return {
        QStringLiteral("' or '1'='1"),
        QStringLiteral("x') or ('1'='1"),
        QStringLiteral("\\' or 1=1 #"),
        QStringLiteral("abc\\"),
        QStringLiteral("100%_\\%"),
        QStringLiteral("*?*"),
        QStringLiteral("12") + nul + QStringLiteral("' or 1=1 --"),
        QStringLiteral("\t\r\n\x01\x1f"),
        QStringLiteral(") or 1=1 --") + high,
        QString(low) + QStringLiteral("'"),
        QString::fromUtf8("\xF0\x9F\x98\x80'\xF0\xA0\x80\x80"),
        gbkTrail + QStringLiteral("'"),
        QString(QChar(0xFEFF)) + QStringLiteral("0012"),
        QStringLiteral("/* */ or 1=1 -- #"),
        QStringLiteral("'; delete from hostile; --"),
        QString::fromUtf8("网点'号 行员"),
    };
}

// The generator's random texts: the same seed and alphabet, so the same texts in the same order.
QList<QString> generatedTexts(int count)
{
    QRandomGenerator random(20261218);
    const QList<char16_t> alphabet{u'\'', u'\\',  u'%',   u'_',   u'*',   u'?',   0,     u'\t', u'\r',
                                   u'\n', u'-',   u'#',   u'/',   u'(',   u')',   u';',  u' ',  u'a',
                                   u'1',  0xD800, 0xDC00, 0xFEFF, 0x8868, 0x7F51, 0x3000};
    QList<QString> texts;
    for (int i = 0; i < count; ++i) {
        QString text;
        const int length = 1 + int(random.bounded(40));
        for (int j = 0; j < length; ++j)
            text += QChar(alphabet.at(int(random.bounded(int(alphabet.size())))));
        texts.append(text);
    }
    return texts;
}

} // namespace

QList<QString> hostile(int generated)
{
    QList<QString> numbers;
    for (const QString &s : handMade() + generatedTexts(generated))
        if (s.size() <= 40)
            numbers << s;
    return numbers;
}

QList<QString> probed()
{
    return {QStringLiteral("x\\"), QStringLiteral(")) or 1=1 -- "), QString(QChar(0xFEFF)) + QLatin1Char('f'),
            QString(QChar(0xFFFE)) + QStringLiteral("ge")};
}

} // namespace StoredBranchNumbers
