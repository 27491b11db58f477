/*
 * Tests IniFile in memory, through fromBytes, value, setValue and bytes, and on disk, through
 * read, write, fromFile, save and resolve. A slot whose name ends in _data fills a table, and Qt
 * Test then runs the slot of the same name once per row. Disk tests build their files in a
 * QTemporaryDir of their own, let IniFile act, and then compare raw bytes, inode, mode or folder
 * listing, so a side effect fails as surely as a wrong value. Where file permissions must forbid
 * something, the call runs inside Unprivileged::run and comes back as a number that the test
 * judges.
 */
#include "config/IniFile.h"
#include "support/ScopedEnv.h"
#include "support/TestBytes.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds the text unit by unit behind its byte order mark, so the expected bytes owe nothing to
// the machine's own byte order or to an encoder. A character beyond the basic plane goes out as
// its two surrogate units.
QByteArray utf16(const QString &text, bool littleEndian)
{
    // The mark comes first and its order must match the units below, since it is what tells the
    // reader how to pair the bytes.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        // 值 is U+503C: hi is 50 and lo is 3C, so little endian appends 3C 50 and big endian 50 3C.
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

// Truncates and writes in place, so a file that already exists keeps its inode and mode. The bytes
// come back whether or not the file could be opened; a test learns of a failed open from what it
// reads later.
QByteArray writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return bytes;
}

// A file that cannot be opened gives an empty array, just as an empty file does. Comparing the
// result with non-empty bytes therefore also proves that the file exists and can be read.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The encoding as the decoders tell it, the whole text decoded: what the reader finds on the bytes.
IniFile::Encoding encodingTheDecodersTell(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; a decoder that keeps
    // state would hold it back and wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return IniFile::Encoding::Gb18030;
    // The characters that speak for UTF-8: punctuation and symbols (① is U+2460, № is U+2116), the
    // CJK blocks with their compatibility and full-width forms, and planes 2 and 3. Latin letters
    // with accents, Cyrillic and Thai lie outside, so such text goes on to the GB18030 trial
    // below.
    const auto sealScript = [](char32_t c) {
        return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
               (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
    };
    // Code points, not UTF-16 units: U+20000 is the pair D840 DC00, and neither half lies in a
    // range above, though the character does.
    const QList<uint> ucs4 = text.toUcs4();
    // Plain ASCII and empty input end here as Utf8, because all_of holds for an empty list as
    // well.
    if (std::all_of(ucs4.begin(), ucs4.end(), [&](uint c) { return c < 0x80 || sealScript(c); }))
        return IniFile::Encoding::Utf8;
    // The bytes are valid UTF-8 but hold some other script, so GB18030 wins if it can read them
    // too. D2 BB D2 B5 is Cyrillic in UTF-8 and decodes without error as GBK, which gives Gb18030;
    // bytes that fail here stay Utf8.
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    const QString asGbk = gbk.decode(bytes);
    return gbk.hasError() ? IniFile::Encoding::Utf8 : IniFile::Encoding::Gb18030;
}

} // namespace

// The class has no fields, so one test hands nothing to the next through it. A new test is a
// private slot; moc finds it, and no list needs extending.
class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    void aSettledFileReadAgainGivesWhatItHoldsNow_data()
    {
        // a change that keeps the size and puts the modification time back: only the change time, the
        // identity or the kind of what is at the name tell it
        QTest::addColumn<QString>("how");
        QTest::newRow("written-in-place") << "in-place";
        QTest::newRow("replaced-by-a-rename") << "rename";
        QTest::newRow("replaced-by-a-link") << "link";
        // The second name leads to the same inode, so the bytes change while no entry in the
        // file's own folder does.
        QTest::newRow("written-through-a-name-in-another-folder") << "hard-link";
        // The path keeps its spelling while a parent folder becomes another one, so the name alone
        // cannot vouch for an earlier answer.
        QTest::newRow("its-folder-replaced") << "folder";
        QTest::newRow("a-link-on-the-way-pointed-elsewhere") << "folder-link";
    }
    // Reads the file twice, swaps in content of equal size and equal modification time by the
    // row's method, and expects the next read to give the new value. The two early reads matter:
    // an answer the reader had kept would be in use by the time the change comes.
    void aSettledFileReadAgainGivesWhatItHoldsNow()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("deployed"));
        // The link must exist before the first read, because the whole path of this row runs
        // through it and the link is what changes later.
        if (how == "folder-link")
            QVERIFY(QFile::link(dir.filePath("deployed"), dir.filePath("current")));
        const QString folder = dir.filePath(how == "folder-link" ? "current" : "deployed");
        const QString file = folder + "/seal.ini";
        writeBytes(file, "[s]\r\na=1\r\n");
        // The first entry is the access time, the second the modification time. The same pair is
        // set again after each change, so the modification time cannot give the change away.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), old, 0), 0);
        // its change time more than a second old, as a deployed file's is
        QTest::qWait(2100);
        // value_or turns a missing value into "none", which fails as a plain comparison and shows
        // in the message.
        QCOMPARE(IniFile::read(file, "s", "a").value_or("none"), "1");
        QCOMPARE(IniFile::read(file, "s", "a").value_or("none"), "1");
        if (how == "folder" || how == "folder-link") {
            // the same file in a folder deployed beside it, which takes the first one's place
            QVERIFY(QDir(dir.path()).mkpath("next"));
            // Ten bytes like the first file, differing in one digit, so the size tells nothing
            // either.
            writeBytes(dir.filePath("next/seal.ini"), "[s]\r\na=2\r\n");
            QCOMPARE(
                ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath("next/seal.ini")).constData(), old, 0),
                0);
            if (how == "folder") {
                // The old folder has to move aside first: a folder cannot be renamed onto one that
                // still holds files.
                QVERIFY(QDir(dir.path()).rename("deployed", "previous"));
                QVERIFY(QDir(dir.path()).rename("next", "deployed"));
            } else {
                // Removes the link itself and leaves the deployed folder as it is. QFile::link
                // will not overwrite an existing name, so this must come before the new link.
                QVERIFY(QFile::remove(dir.filePath("current")));
                QVERIFY(QFile::link(dir.filePath("next"), dir.filePath("current")));
            }
            QCOMPARE(IniFile::read(file, "s", "a").value_or("none"), "2");
            return;
        }
        // The extra name is made before the write, so that the write can go through it to the
        // shared inode.
        if (how == "hard-link") {
            QVERIFY(QDir(dir.path()).mkpath("elsewhere"));
            QCOMPARE(::link(QFile::encodeName(file).constData(),
                            QFile::encodeName(dir.filePath("elsewhere/seal.ini")).constData()),
                     0);
        }
        // Chooses the file that receives the new digit: the file itself, its other name, or a new
        // file beside it that takes its place afterwards by a rename or a link.
        const QString target = how == "in-place"    ? file
                               : how == "hard-link" ? dir.filePath("elsewhere/seal.ini")
                                                    : folder + "/new.ini";
        if (how == "rename" || how == "link")
            writeBytes(target, "[s]\r\na=1\r\n");
        // Opened without O_TRUNC, so the inode, the length and the other bytes stay as they are.
        const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        // Offset 7 is the digit: "[s]" and its line break fill bytes 0 to 4, "a=" bytes 5 and 6.
        QCOMPARE(::pwrite(fd, "2", 1, 7), ssize_t(1));
        // Has to follow the write, which sets the modification time to now. The change time cannot
        // be set by a call like this and moves forward instead.
        QCOMPARE(::futimens(fd, old), 0);
        ::close(fd);
        // The name now leads to another inode, put there in one step.
        if (how == "rename")
            QCOMPARE(::rename(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()), 0);
        if (how == "link") {
            // symlink fails on a name that exists, so the old file goes first. The link's target
            // is relative and is looked up from the link's own folder.
            QCOMPARE(::unlink(QFile::encodeName(file).constData()), 0);
            QCOMPARE(::symlink("new.ini", QFile::encodeName(file).constData()), 0);
        }
        QCOMPARE(IniFile::read(file, "s", "a").value_or("none"), "2");
    }

    // Each row gives the file's bytes, the section and key asked for, and the answer. Rows often
    // ask in another letter case or place a decoy line before the right one, so a wrong rule
    // yields a wrong value and not merely a missing one.
    void readsAsTheWorkstationsDo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // Keeps a key that is absent apart from one that is there with an empty value. The
        // expected text counts only where this is true.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");

        QTest::newRow("names-ignore-letter-case") << QByteArray("[Bank]\r\nMode=1\r\n") << "bANK"
                                                  << "MODE" << true << "1";
        QTest::newRow("chinese-names-as-they-stand") << QString("[用户]\n模式=日志\n").toUtf8() << "用户"
                                                     << "模式" << true << "日志";
        QTest::newRow("blanks-around-line-name-and-value")
            << QByteArray(" \t[ s ] \r\n\t k \t=  v w \t\r\n") << "s"
            << "k" << true << "v w";
        // A hex escape runs on through every hex digit after it. The letters k and v and the
        // equals sign end it here; a key named a to f would be swallowed by the escape.
        QTest::newRow("vertical-tab-and-form-feed-are-blanks")
            << QByteArray("[s]\n\x0bk\x0c=\x0bv\x0c\n") << "s"
            << "k" << true << "v";
        // Blanks before the semicolon do not matter. Were the line read as an entry, its k=1 would
        // come first and win over k=2.
        QTest::newRow("comment-line-is-skipped") << QByteArray("[s]\n  ;k=1\nk=2\n") << "s"
                                                 << "k" << true << "2";
        QTest::newRow("no-inline-comment") << QByteArray("[s]\na=1 ;x\n") << "s"
                                           << "a" << true << "1 ;x";
        QTest::newRow("line-without-equals-has-no-value") << QByteArray("[s]\nk\nk2=1\n") << "s"
                                                          << "k" << false << "";
        QTest::newRow("empty-value-is-present") << QByteArray("[s]\nk=   \n") << "s"
                                                << "k" << true << "";
        QTest::newRow("text-before-first-header-belongs-nowhere") << QByteArray("k=1\n[s]\nj=2\n") << "s"
                                                                  << "k" << false << "";
        // The blanks around the first equals sign belong to neither side; the second sign is part
        // of the value.
        QTest::newRow("split-at-first-equals") << QByteArray("[s]\na = b=c\n") << "s"
                                               << "a" << true << "b=c";
        QTest::newRow("empty-key") << QByteArray("[s]\n=v\n") << "s"
                                   << "" << true << "v";
        // The name runs to the last closing bracket of the line, and what follows that bracket is
        // dropped.
        QTest::newRow("header-ends-at-last-bracket") << QByteArray("[a]b] junk\nk=1\n") << "a]b"
                                                     << "k" << true << "1";
        QTest::newRow("header-without-bracket") << QByteArray("[ab\nk=1\n") << "ab"
                                                << "k" << true << "1";
        // Sections of the same name are not merged: b stands only in the second [S], so it counts
        // as absent.
        QTest::newRow("first-section-wins-second-ignored")
            << QByteArray("[s]\na=1\n[t]\n[S]\na=2\nb=3\n") << "s"
            << "b" << false << "";
        QTest::newRow("first-section-value") << QByteArray("[s]\na=1\n[S]\na=2\n") << "s"
                                             << "a" << true << "1";
        QTest::newRow("first-key-wins") << QByteArray("[s]\na=1\nA=2\n") << "s"
                                        << "a" << true << "1";
        QTest::newRow("double-quotes-removed") << QByteArray("[s]\na=\"val2\"\n") << "s"
                                               << "a" << true << "val2";
        QTest::newRow("single-quotes-removed") << QByteArray("[s]\na='abc'\n") << "s"
                                               << "a" << true << "abc";
        QTest::newRow("mixed-quotes-stay") << QByteArray("[s]\na=\"abc'\n") << "s"
                                           << "a" << true << "\"abc'";
        // A single quote character is both the first and the last of the value; a pair takes two
        // characters, so nothing is stripped.
        QTest::newRow("lone-quote-stays") << QByteArray("[s]\na=\"\n") << "s"
                                          << "a" << true << "\"";
        QTest::newRow("only-one-pair-removed") << QByteArray("[s]\na=\"\"x\"\"\n") << "s"
                                               << "a" << true << "\"x\"";
        // Blanks are trimmed outside the quotes and not inside them. The writer relies on this to
        // store values with blanks at their edges.
        QTest::newRow("quotes-keep-inner-blanks") << QByteArray("[s]\na=\" x \"\n") << "s"
                                                  << "a" << true << " x ";
        QTest::newRow("lf-line-endings") << QByteArray("[s]\na=1\nb=2") << "s"
                                         << "b" << true << "2";
        QTest::newRow("crlf-line-endings") << QByteArray("[s]\r\na=1\r\nb=2\r\n") << "s"
                                           << "b" << true << "2";
        // Each lone CR ends a line here, and the last value must not carry one along.
        QTest::newRow("lone-cr-ends-a-line") << QByteArray("[A]\rK=1\rX=2\r") << "a"
                                             << "x" << true << "2";
        // This row and the next read the same bytes: the lone CR must end the value of K and also
        // begin X as an entry of its own.
        QTest::newRow("lone-cr-between-lf-lines") << QByteArray("[A]\nK=0\rX=2\nY=3\n") << "A"
                                                  << "K" << true << "0";
        QTest::newRow("lone-cr-line-is-a-key-of-its-own") << QByteArray("[A]\nK=0\rX=2\nY=3\n") << "A"
                                                          << "X" << true << "2";
        // The first CR ends the header, and the CR LF after it makes an empty line, which does not
        // close the section.
        QTest::newRow("cr-cr-lf-is-an-empty-line-then-a-break") << QByteArray("[A]\r\r\nK=1\r\n") << "A"
                                                                << "K" << true << "1";
        QTest::newRow("missing-section") << QByteArray("[s]\na=1\n") << "t"
                                         << "a" << false << "";
        QTest::newRow("empty-file") << QByteArray() << "s"
                                    << "a" << false << "";
        QTest::newRow("gbk-without-mark") << gbk("[用户]\r\nMODE=日志输出\r\n") << "用户"
                                          << "mode" << true << "日志输出";
        QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBF[s]\na=1\n") << "s"
                                  << "a" << true << "1";
        QTest::newRow("utf16le-bom") << utf16("[用户]\r\nA=值\r\n", true) << "用户"
                                     << "a" << true << "值";
        QTest::newRow("utf16be-bom") << utf16("[s]\nA=值\n", false) << "S"
                                     << "a" << true << "值";
        // The extra byte is half a unit. It must not spoil the lines before it.
        QTest::newRow("utf16-odd-trailing-byte") << utf16("[s]\nA=1\n", true).append('x') << "s"
                                                 << "a" << true << "1";
        // The text goes through literal because a QByteArray built from a plain C string stops at
        // its first NUL.
        QTest::newRow("nul-byte-inside-a-line-keeps-the-rest") << literal("[s]\na=x\0y\nb=2\n") << "s"
                                                               << "b" << true << "2";
        // Asks only that such bytes are taken without harm and yield no value for an unrelated
        // name.
        QTest::newRow("binary-garbage") << literal("\xff\x00\x80[\x81=\xfe\xfe\n\x00") << "s"
                                        << "a" << false << "";
    }
    // Parses the bytes afresh for each row. The value is dereferenced only where one is expected,
    // after has_value has been compared.
    void readsAsTheWorkstationsDo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        const auto v = IniFile::fromBytes(bytes).value(section, key);
        QCOMPARE(v.has_value(), present);
        if (present)
            QCOMPARE(*v, expected);
    }

    void valuesStopAt255Characters_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("ascii") << "x" << QByteArray("UTF-8");
        // characters count, not bytes: 300 Chinese characters are 900 bytes of UTF-8 and 600 of GBK (银, as
        // many GBK pairs such as that of 值 happen to be valid UTF-8 too)
        QTest::newRow("chinese-utf8") << "值" << QByteArray("UTF-8");
        QTest::newRow("chinese-gbk") << "银" << QByteArray("GB18030");
    }
    // Writes 300 characters and expects the first 255 back. No encoding is passed to fromBytes, so
    // the reader also has to recognise the encoding before it can count characters correctly.
    void valuesStopAt255Characters()
    {
        QFETCH(QString, unit);
        QFETCH(QByteArray, encoding);
        QStringEncoder encoder(encoding.constData());
        const QByteArray bytes = encoder.encode(QStringLiteral("[s]\r\na=") + unit.repeated(300) + "\r\n");
        QCOMPARE(IniFile::fromBytes(bytes).value("s", "a").value(), unit.repeated(255));
    }

    // The limit counts UTF-16 units, but a character that would straddle it is dropped whole.
    void surrogatePairIsNotCutInHalf()
    {
        // a rare name character beyond the basic plane: two UTF-16 units
        const QString face = QString::fromUtf8("\xF0\xA0\x80\x80");
        // 254 units of x and 2 of the rare character make 256. A cut at 255 would leave half a
        // pair, so the read gives 254.
        const QByteArray bytes = (QStringLiteral("[s]\na=") + QString(254, 'x') + face + "\n").toUtf8();
        QCOMPARE(IniFile::fromBytes(bytes).value("s", "a").value(), QString(254, 'x'));
    }

    // Covers files with a mark, which settles the encoding, and files without one, where the
    // content has to decide.
    void encodingIsDetected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::newRow("ascii") << QByteArray("[s]\n") << int(IniFile::Encoding::Utf8) << false;
        QTest::newRow("utf8") << QString("[用户]\n").toUtf8() << int(IniFile::Encoding::Utf8) << false;
        QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBF[s]") << int(IniFile::Encoding::Utf8) << true;
        QTest::newRow("gbk") << gbk("[用户]\n") << int(IniFile::Encoding::Gb18030) << false;
        // d2bb d2b5 is 一业 in GBK and һҵ in UTF-8: Cyrillic in a seal.ini is GBK read wrongly
        QTest::newRow("gbk-pair-that-is-also-utf8")
            << QByteArray("[s]\na=\xD2\xBB\xD2\xB5\n") << int(IniFile::Encoding::Gb18030) << false;
        QTest::newRow("utf8-chinese-names") << QString("[USER]\nMODE=日志输出\nSHDH=城东支行\n").toUtf8()
                                            << int(IniFile::Encoding::Utf8) << false;
        // The same two characters as in the GBK row above, now in UTF-8: CJK text that decodes as
        // UTF-8 settles the matter for UTF-8.
        QTest::newRow("utf8-yi-ye") << QString("[s]\na=一业\n").toUtf8() << int(IniFile::Encoding::Utf8)
                                    << false;
        QTest::newRow("utf8-cjk-punctuation-and-full-width")
            << QString("[s]\na=“普通银行”（总行），１２号、《信贷》…—\n").toUtf8()
            << int(IniFile::Encoding::Utf8) << false;
        QTest::newRow("utf8-chinese-symbols")
            << QString("[s]\na=①№℃★■→\n").toUtf8() << int(IniFile::Encoding::Utf8) << false;
        QTest::newRow("utf8-rare-name-character")
            << QString("[s]\na=王\U00020000\n").toUtf8() << int(IniFile::Encoding::Utf8) << false;
        // ก is E0 B8 81. GB18030 can take E0 B8 as a pair, but 81 followed by a line feed is no
        // character, so UTF-8 remains although the letter is Thai.
        QTest::newRow("utf8-that-is-no-gbk")
            << QString("[s]\na=ก\n").toUtf8() << int(IniFile::Encoding::Utf8) << false;
        // The mark alone, with no text after it, is enough.
        QTest::newRow("utf16le") << QByteArray("\xFF\xFE") << int(IniFile::Encoding::Utf16LE) << true;
        QTest::newRow("utf16be") << QByteArray("\xFE\xFF") << int(IniFile::Encoding::Utf16BE) << true;
    }
    void encodingIsDetected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        const IniFile ini = IniFile::fromBytes(bytes);
        QCOMPARE(int(ini.encoding()), encoding);
        QCOMPARE(ini.hasBom(), bom);
    }

    // Bytes of every kind: ASCII, CJK and other UTF-8, GBK, four-byte GB18030, cut sequences, overlong forms,
    // surrogates, stray bytes; the reader tells each as the decoders do.
    void encodingIsTheDecodersOnBytesOfEveryKind()
    {
        // Pieces are joined without separators, so neighbours form cases that no piece holds by
        // itself: the cut E4 B8 followed by the stray 80 is a valid 一, and followed by a letter it
        // is an error.
        const QList<QByteArray> pieces = {
            "[s]\r\n",
            "KEY=",
            "abc",
            "\n",
            QString("上海分行").toUtf8(),
            QString("①№").toUtf8(),
            QString("ก").toUtf8(),
            QString("һҵ").toUtf8(),
            QString("王\U00020000").toUtf8(),
            QString("\U0001F600").toUtf8(),
            QString("\uFFFE\uFEFF").toUtf8(),
            gbk("城东支行"),
            QByteArray("\x81\x30\x81\x30"),
            QByteArray("\xE4\xB8"),
            QByteArray("\xC0\xAF"),
            QByteArray("\xE0\x80\x80"),
            QByteArray("\xED\xA0\x80"),
            QByteArray("\xF4\x90\x80\x80"),
            QByteArray("\xF0\x8F\xBF\xBF"),
            QByteArray("\x80"),
            QByteArray("\xFF"),
            QByteArray("\xE9\xBF"),
            QByteArray("\xE3\x80\x80"),
            QByteArray("\xD2\xBB"),
        };
        // The fixed seed gives the same 4000 rounds on each run, so a failure can be repeated.
        QRandomGenerator random(35);
        for (int round = 0; round < 4000; ++round) {
            QByteArray bytes;
            // The upper bound is exclusive: 1 to 39 pieces.
            const int count = int(random.bounded(1, 40));
            for (int i = 0; i < count; ++i)
                bytes += pieces.at(int(random.bounded(pieces.size())));
            // The helper judges by content alone and knows no marks, so a round that happens to
            // begin with one cannot be compared.
            if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                bytes.startsWith("\xFE\xFF"))
                continue;
            QCOMPARE(int(IniFile::fromBytes(bytes).encoding()), int(encodingTheDecodersTell(bytes)));
        }
    }

    // The last column is the whole file after the write. Any byte touched without need, such as a
    // blank, a comment or a line break, makes the row fail.
    void writeChangesOnlyWhatItMust_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("replace-crlf-keeps-spacing-and-comments")
            << QByteArray("; head\r\n[s]\r\n  a = 1 \r\n;c\r\nb=2\r\n") << "s"
            << "a"
            << "xyz" << QByteArray("; head\r\n[s]\r\n  a = xyz \r\n;c\r\nb=2\r\n");
        QTest::newRow("replace-lf") << QByteArray("[s]\na=1\nb=2\n") << "s"
                                    << "b"
                                    << "3" << QByteArray("[s]\na=1\nb=3\n");
        QTest::newRow("replace-keeps-letter-case-of-names") << QByteArray("[SeC]\nKeY=1\n") << "sec"
                                                            << "key"
                                                            << "2" << QByteArray("[SeC]\nKeY=2\n");
        // The value is empty and sits right after the equals sign. The new text goes there, and
        // the blanks that followed the sign now follow the value.
        QTest::newRow("replace-empty-value") << QByteArray("[s]\na=   \nb=1\n") << "s"
                                             << "a"
                                             << "7" << QByteArray("[s]\na=7   \nb=1\n");
        // The old quotes go with the old value, since y needs none to read back the same.
        QTest::newRow("replace-quoted-value") << QByteArray("[s]\na=\"x\"\n") << "s"
                                              << "a"
                                              << "y" << QByteArray("[s]\na=y\n");
        QTest::newRow("replace-in-first-of-two-sections") << QByteArray("[s]\na=1\n[s]\na=2\n") << "S"
                                                          << "a"
                                                          << "9" << QByteArray("[s]\na=9\n[s]\na=2\n");
        QTest::newRow("replace-first-of-two-keys") << QByteArray("[s]\na=1\nA=2\n") << "s"
                                                   << "a"
                                                   << "9" << QByteArray("[s]\na=9\nA=2\n");
        // Replacing a value adds no line break to a last line that had none; adding a line, as in
        // rows further down, does.
        QTest::newRow("replace-on-last-line-without-break") << QByteArray("[s]\r\na=1") << "s"
                                                            << "a"
                                                            << "22" << QByteArray("[s]\r\na=22");
        // The new key joins the entries of its section. It stands before the blank line and the
        // comment, which stay next to the section they precede.
        QTest::newRow("add-key-after-last-entry-crlf")
            << QByteArray("[s]\r\na=1\r\n\r\n; tail\r\n[t]\r\nx=1\r\n") << "s"
            << "b"
            << "2" << QByteArray("[s]\r\na=1\r\nb=2\r\n\r\n; tail\r\n[t]\r\nx=1\r\n");
        QTest::newRow("add-key-to-section-without-entries-lf") << QByteArray("[s]\n\n[t]\n") << "s"
                                                               << "a"
                                                               << "1" << QByteArray("[s]\na=1\n\n[t]\n");
        // A line without an equals sign yields no value, yet it counts as part of the section's
        // body, so the new key comes after it.
        QTest::newRow("add-key-after-keyless-line") << QByteArray("[s]\na=1\nflag\n") << "s"
                                                    << "b"
                                                    << "2" << QByteArray("[s]\na=1\nflag\nb=2\n");
        // Two breaks are added: one to close a=1, so that the new key does not run into its value,
        // and one after the new line.
        QTest::newRow("add-key-at-end-without-break") << QByteArray("[s]\na=1") << "s"
                                                      << "b"
                                                      << "2" << QByteArray("[s]\na=1\nb=2\n");
        QTest::newRow("add-section-at-end-crlf") << QByteArray("[s]\r\na=1\r\n") << "t"
                                                 << "k"
                                                 << "v" << QByteArray("[s]\r\na=1\r\n[t]\r\nk=v\r\n");
        QTest::newRow("add-section-after-break-when-missing") << QByteArray("[s]\na=1") << "t"
                                                              << "k"
                                                              << "v" << QByteArray("[s]\na=1\n[t]\nk=v\n");
        // The k=1 above the header belongs to no section, so it is not the entry to change. A new
        // section is added with a k of its own.
        QTest::newRow("add-section-after-text-before-first-header") << QByteArray("k=1\n") << "s"
                                                                    << "k"
                                                                    << "2" << QByteArray("k=1\n[s]\nk=2\n");
        // With no line break in the file to follow, new lines end in CR LF.
        QTest::newRow("empty-file-gets-crlf") << QByteArray() << "BANKPARAM"
                                              << "TOTALACCNO"
                                              << "1" << QByteArray("[BANKPARAM]\r\nTOTALACCNO=1\r\n");
        QTest::newRow("utf8-bom-stays") << QByteArray("\xEF\xBB\xBF[s]\na=1\n") << "s"
                                        << "a"
                                        << "值" << QByteArray("\xEF\xBB\xBF[s]\na=\xE5\x80\xBC\n");
        QTest::newRow("utf8-add-chinese-section")
            << QString("[s]\na=值\n").toUtf8() << "用户"
            << "模式"
            << "日志" << QString("[s]\na=值\n[用户]\n模式=日志\n").toUtf8();
        // The section is found by its Chinese name and the new value is stored in GBK, so the
        // untouched comment and the entry after it remain readable.
        QTest::newRow("gbk-crlf-replace-stays-gbk")
            << gbk("; 注释\r\n[用户]\r\nMODE=普通银行\r\nX=值\r\n") << "用户"
            << "mode"
            << "日志输出" << gbk("; 注释\r\n[用户]\r\nMODE=日志输出\r\nX=值\r\n");
        QTest::newRow("gbk-lf-add-key") << gbk("[用户]\nMODE=普通\n") << "用户"
                                        << "子"
                                        << "信贷" << gbk("[用户]\nMODE=普通\n子=信贷\n");
        // Only the text up to the lone CR is the value of K. Taking the line to end at the LF
        // would wipe out X=2.
        QTest::newRow("lone-cr-replace-keeps-the-next-line") << QByteArray("[A]\nK=0\rX=2\nY=3\n") << "A"
                                                             << "K"
                                                             << "1" << QByteArray("[A]\nK=1\rX=2\nY=3\n");
        // New lines take the break the file already uses, here a lone CR.
        QTest::newRow("lone-cr-file-adds-lines-with-cr") << QByteArray("[A]\rK=1\r") << "A"
                                                         << "b"
                                                         << "2" << QByteArray("[A]\rK=1\rb=2\r");
        QTest::newRow("lone-cr-file-adds-section-with-cr") << QByteArray("[A]\rK=1") << "B"
                                                           << "c"
                                                           << "3" << QByteArray("[A]\rK=1\r[B]\rc=3\r");
        // Reading trims blanks outside quotes, so the bare text would come back as x.
        QTest::newRow("value-with-blanks-at-its-edges-is-quoted") << QByteArray("[s]\na=1\n") << "s"
                                                                  << "a"
                                                                  << " x " << QByteArray("[s]\na=\" x \"\n");
        // Reading strips one pair of quotes. The outer pair added here is the one it takes, and
        // the inner pair survives as part of the value.
        QTest::newRow("value-in-quotes-keeps-them") << QByteArray("[s]\na=1\n") << "s"
                                                    << "a"
                                                    << "'q'" << QByteArray("[s]\na=\"'q'\"\n");
        // é in UTF-8 would read back as GBK (茅); a plain ASCII file takes it in GBK, which reads back as é
        QTest::newRow("ascii-file-takes-latin-letter-in-gbk") << QByteArray("[s]\na=1\n") << "s"
                                                              << "a"
                                                              << "é" << QByteArray("[s]\na=\xA8\xA6\n");
        // Chinese in UTF-8 is recognised as such without a mark, so the ASCII file takes it in
        // UTF-8, unlike the letter in the row above.
        QTest::newRow("ascii-file-takes-chinese-in-utf8")
            << QByteArray("[s]\na=1\n") << "s"
            << "a"
            << "城东" << QByteArray("[s]\na=\xE5\x9F\x8E\xE4\xB8\x9C\n");
        QTest::newRow("utf16le-add-key") << utf16("[s]\r\na=1\r\n", true) << "s"
                                         << "b"
                                         << "值" << utf16("[s]\r\na=1\r\nb=值\r\n", true);
        QTest::newRow("utf16be-replace") << utf16("[s]\na=1\n", false) << "s"
                                         << "a"
                                         << "22" << utf16("[s]\na=22\n", false);
    }
    // Checks a write from three sides: the bytes, the value from the object that was changed, and
    // the value from those bytes parsed anew. The last two differ if the object's own index falls
    // out of step with its bytes.
    void writeChangesOnlyWhatItMust()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        IniFile ini = IniFile::fromBytes(before);
        // True means that the bytes changed; the next test expects false where they did not.
        QVERIFY(ini.setValue(section, key, value));
        QCOMPARE(ini.bytes(), after);
        // the written value reads back, through the re-parsed bytes
        QCOMPARE(ini.value(section, key).value(), value);
        QCOMPARE(IniFile::fromBytes(after).value(section, key).value(), value);
    }

    // The new text equals the value as it reads, so the blanks around it are not tidied and
    // setValue reports no change.
    void writeOfTheSameValueChangesNothing()
    {
        const QByteArray bytes = gbk("[用户]\r\nMODE = 普通银行 \r\n");
        IniFile ini = IniFile::fromBytes(bytes);
        QVERIFY(!ini.setValue("用户", "MODE", "普通银行"));
        QCOMPARE(ini.bytes(), bytes);
    }

    // A missing file is treated as an empty one: the write adds the section and the key, with CR
    // LF breaks.
    void missingFileIsCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.ini");
        QVERIFY(IniFile::write(path, "s", "k", "v"));
        QCOMPARE(readBytes(path), QByteArray("[s]\r\nk=v\r\n"));
    }

    // Sets the file's time three days back and writes what it already holds. Any rewrite, even of
    // identical bytes, would bring the time to now.
    void unchangedWriteLeavesTheFileAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, "[s]\na=1\n");
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        {
            // setFileTime works on an open file. The inner block closes it again before IniFile
            // takes its turn.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // The write succeeds although nothing is stored, since true here means that the file holds
        // the value. The names differ in letter case and must still find the entry.
        QVERIFY(IniFile::write(path, "S", "A", "1"));
        // Compared in whole seconds, because a file system may keep less of the fraction than
        // QDateTime does.
        QCOMPARE(QFileInfo(path).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    }

    void writeReplacesAtomicallyAndKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, "[s]\na=1\n");
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        QVERIFY(IniFile::write(path, "s", "a", "2"));
        QCOMPARE(readBytes(path), QByteArray("[s]\na=2\n"));
        // The mask takes the owner, group and other bits and leaves out 0x0700, the bits for the
        // current user. QFileInfo reports those as well, but they are not in perms.
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, perms & 0x7077);
        // nothing of the temporary file is left beside it
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"seal.ini"});
    }

    // A file renamed over the link's own name would leave real.ini at its old content and the link
    // gone. The write has to follow the link and change the file behind it.
    void writeThroughALinkKeepsTheLink()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.ini");
        const QString link = dir.filePath("seal.ini");
        writeBytes(target, "[s]\na=1\n");
        QVERIFY(QFile::link(target, link));
        QVERIFY(IniFile::write(link, "s", "a", "2"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("[s]\na=2\n"));
    }

    // Unreadable and Missing must stay apart, because a missing file may be created by a write
    // while an unreadable one must be left as it is.
    void unreadableFilesReadAsMissingAndAreNeverReplaced()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("seal.ini");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(IniFile::fromFile(folder).origin(), IniFile::Origin::Unreadable);
        QVERIFY(!IniFile::read(folder, "s", "a").has_value());
        QVERIFY(!IniFile::write(folder, "s", "a", "1"));
        QVERIFY(QFileInfo(folder).isDir());

        // a device never ends; it must not be read at all
        QCOMPARE(IniFile::fromFile("/dev/zero").origin(), IniFile::Origin::Unreadable);
        QCOMPARE(IniFile::fromFile(dir.filePath("none.ini")).origin(), IniFile::Origin::Missing);
    }

    // save goes straight to the path without loading it first, so here it meets a folder at the
    // target and then a parent that does not exist. Both must report failure.
    void failedSaveLeavesWhatWasThere()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("seal.ini");
        QVERIFY(QDir().mkpath(folder));
        // A file inside makes the folder non-empty and shows afterwards that its content was left
        // alone.
        writeBytes(QDir(folder).filePath("inside"), "keep");
        IniFile ini = IniFile::fromBytes("[s]\na=1\n");
        QVERIFY(ini.setValue("s", "a", "2"));
        QVERIFY(!ini.save(folder));
        QCOMPARE(readBytes(QDir(folder).filePath("inside")), QByteArray("keep"));
        QVERIFY(!ini.save(dir.filePath("no-such-folder/seal.ini")));
        // Lists folders and hidden names too: no temporary file may remain, and the folder that
        // was absent must not have been made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"seal.ini"});
    }

    void readOnlyFileIsNotReplaced()
    {
        // Root may write any file, so the write is tried by an unprivileged user who owns the file and its
        // folder: only the file's own permission forbids the replacement.
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, "[s]\na=1\n");
        // The mode is 0400: the file can be loaded, so a refusal comes from the missing write
        // permission and not from a failed read.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(Unprivileged::handOver(dir.path()) && Unprivileged::handOver(path));
        // Keeps the inode number, to tell an untouched file from an equal copy put in its place.
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        // The two Fixture outcomes report a setup that does not hold for the unprivileged user.
        // Without them such a run could pass as a refusal.
        enum Outcome
        {
            Refused,
            Replaced,
            FixtureUnreadable,
            FixtureWritable
        };
        QString error;
        const int outcome = Unprivileged::run(
            [&] {
                if (IniFile::fromFile(path).origin() != IniFile::Origin::Read)
                    return int(FixtureUnreadable);
                // Were the file writable for this user, the write would be entitled to succeed and
                // the test would say nothing about read-only files.
                if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
                    return int(FixtureWritable);
                return int(IniFile::write(path, "s", "a", "2") ? Replaced : Refused);
            },
            &error);
        // A negative number means that the function did not run to its end; error then says why.
        QVERIFY2(outcome >= 0, qPrintable(error));
        QCOMPARE(outcome, int(Refused));
        QCOMPARE(readBytes(path), QByteArray("[s]\na=1\n"));
        // Still the same file, not a copy renamed over it.
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & 07777, mode_t(0400));
    }

    // A line of 4 MiB and a value made of NUL bytes must not keep the reader from the lines after
    // them.
    void hugeLinesAndNulBytesAreReadAsFarAsTheyGo()
    {
        QByteArray bytes = "[s]\na=" + QByteArray(4 * 1024 * 1024, 'x') + "\nb=2\n";
        // The last line has no break, so the end of the bytes has to close it.
        bytes += literal("c=\0\0\0\n[t]\nd=4");
        const IniFile ini = IniFile::fromBytes(bytes);
        QCOMPARE(ini.value("s", "a")->size(), IniFile::MaxValueLength);
        QCOMPARE(ini.value("s", "b").value(), "2");
        QCOMPARE(ini.value("t", "d").value(), "4");
    }

    // The broken value is neither valid UTF-8 nor clean GB18030. The file must still be taken as
    // GB18030, and the odd byte must not swallow the CR that ends its line, or the next section
    // would be lost.
    void aBadSequenceSpoilsOnlyItsOwnValue()
    {
        // three of the four GBK bytes of 城东: the lead byte of 东 has no partner
        const QByteArray bytes = "[BANKPARAM]\r\nSHDH=" + gbk("城东").left(3) +
                                 "\r\n[USER]\r\nMODE=" + gbk("日志输出") + "\r\nX=" + gbk("值") + "\r\n";
        const IniFile ini = IniFile::fromBytes(bytes);
        QCOMPARE(ini.encoding(), IniFile::Encoding::Gb18030);
        // Checks just the whole character. What stands for the lone byte after it is left open.
        QVERIFY(ini.value("BANKPARAM", "SHDH")->startsWith("城"));
        QCOMPARE(ini.value("USER", "MODE").value(), "日志输出");
        QCOMPARE(ini.value("USER", "X").value(), "值");
    }

    // Takes 30 lead bytes times 64 trail bytes, 1920 pairs, and writes each twice as the sole
    // value of a GBK file. On the next parse nothing but the pair itself can tell GBK from UTF-8.
    void everyGbkPairThatIsAlsoUtf8ReadsBackAsGbk()
    {
        // every GBK character whose two bytes also form UTF-8 (lead c2-df, trail 80-bf), written into a GBK
        // file whose other Chinese text it replaces, so that its bytes are the file's only non-ASCII ones
        const QByteArray before = gbk("[USER]\r\nMODE=日志输出\r\n");
        for (int lead = 0xC2; lead <= 0xDF; ++lead) {
            for (int trail = 0x80; trail <= 0xBF; ++trail) {
                const QByteArray pair = QByteArray().append(char(lead)).append(char(trail));
                QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
                const QString character = decoder.decode(pair);
                QVERIFY(!decoder.hasError());
                // Each pair must be one UTF-16 unit, or the text written below would not be the
                // two characters it is meant to be.
                QCOMPARE(character.size(), 1);
                IniFile ini = IniFile::fromBytes(before);
                QVERIFY(ini.setValue("USER", "MODE", character + character));
                // The file had other Chinese text when it was parsed, so the new value goes in as
                // GBK, byte for byte the pair.
                QCOMPARE(ini.bytes(), "[USER]\r\nMODE=" + pair + pair + "\r\n");
                // Parsed from the bytes alone, with nothing carried over from the object that
                // already knew its encoding.
                const IniFile again = IniFile::fromBytes(ini.bytes());
                // Prints the pair in hex, since the row of a plain loop has no name to show.
                QVERIFY2(again.value("USER", "MODE") == character + character, pair.toHex().constData());
            }
        }
    }

    // The same matter through the disk: write and read each take the encoding from the file's
    // bytes, and the four bytes left would pass as Cyrillic in UTF-8.
    void gbkFileWrittenWithYiYeReadsBackFromDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, gbk("[USER]\r\nMODE=日志输出\r\n"));
        QVERIFY(IniFile::write(path, "USER", "MODE", "一业"));
        QCOMPARE(readBytes(path), QByteArray("[USER]\r\nMODE=\xD2\xBB\xD2\xB5\r\n"));
        QCOMPARE(IniFile::read(path, "USER", "MODE").value(), "一业");
    }

    // The second column is a piece of the message and not the whole of it, so the wording around
    // it may change.
    void failedWriteNamesTheFileAndTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing-folder") << "no-such-folder/seal.ini"
                                        << "does not exist";
        QTest::newRow("folder-in-its-place") << "folder.ini"
                                             << "it is a folder";
        QTest::newRow("fifo-in-its-place") << "fifo.ini"
                                           << "it is not a regular file";
        // The link itself exists; it is the file it points to that does not.
        QTest::newRow("dangling-link") << "dangling.ini"
                                       << "which does not exist";
        QTest::newRow("read-only-file") << "readonly.ini"
                                        << "it may not be written";
        QTest::newRow("unreadable-file") << "unreadable.ini"
                                         << "it cannot be read";
        // The file itself could be written. What stops the write is the folder, where the
        // temporary file would have to be created.
        QTest::newRow("read-only-folder") << "locked/seal.ini"
                                          << "no temporary file can be made";
    }
    // Builds all the fixtures for each row and tries one of them, so the checks at the end can
    // look at the others as well. The order matters: files are made first, then handed over, and
    // permissions are taken away last.
    void failedWriteNamesTheFileAndTheReason()
    {
        // Root may read and write any file, so the write is tried by an unprivileged user who owns the
        // fixture: only the permissions set here stand in its way.
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QDir d(dir.path());
        QVERIFY(d.mkdir("folder.ini"));
        // Opening a FIFO for reading can block until a writer appears, so its kind has to be
        // noticed before a plain open.
        QCOMPARE(::mkfifo(QFile::encodeName(d.filePath("fifo.ini")).constData(), 0644), 0);
        QVERIFY(QFile::link(d.filePath("gone.ini"), d.filePath("dangling.ini")));
        writeBytes(d.filePath("readonly.ini"), "[s]\na=1\n");
        writeBytes(d.filePath("unreadable.ini"), "[s]\na=1\n");
        QVERIFY(d.mkdir("locked"));
        writeBytes(d.filePath("locked/seal.ini"), "[s]\na=1\n");
        // The empty name stands for the temporary folder itself; cleanPath drops the slash that
        // filePath leaves behind it. The dangling link is not in the list, as there is no file
        // behind it to hand over.
        for (const char *owned :
             {"", "folder.ini", "fifo.ini", "readonly.ini", "unreadable.ini", "locked", "locked/seal.ini"})
            QVERIFY(Unprivileged::handOver(QDir::cleanPath(d.filePath(owned))));
        QVERIFY(QFile::setPermissions(d.filePath("readonly.ini"), QFileDevice::ReadOwner));
        // Writable but not readable: the write must still fail, since it could not keep the lines
        // it cannot see.
        QVERIFY(QFile::setPermissions(d.filePath("unreadable.ini"), QFileDevice::WriteOwner));
        // Read and search permission let the file inside be found and opened, but no name can be
        // added to the folder or removed from it.
        QVERIFY(QFile::setPermissions(d.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        const QString path = d.filePath(name);
        enum Outcome
        {
            Reported,
            Written,
            OtherReason
        };
        QString runError;
        const int outcome = Unprivileged::run(
            [&] {
                QString error;
                if (IniFile::write(path, "s", "a", "2", &error))
                    return int(Written);
                // The message has to begin with the path as the caller gave it, so that it makes
                // sense without knowing the call.
                if (error.startsWith(path + " was not written: ") && error.contains(reason))
                    return int(Reported);
                // Only a number comes back from the function, so the unexpected message is printed
                // here.
                qWarning("%s", qPrintable(error));
                return int(OtherReason);
            },
            &runError);
        QVERIFY2(outcome >= 0, qPrintable(runError));
        QCOMPARE(outcome, int(Reported));
        // Writing through the dangling link must not create the file it points to.
        QVERIFY(!QFileInfo::exists(d.filePath("gone.ini")));
        QVERIFY(!QFileInfo(d.filePath("fifo.ini")).isFile());
        // Gives back the right to remove entries, which QTemporaryDir needs to clear the folder
        // away at the end.
        QVERIFY(QFile::setPermissions(d.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner));
        QCOMPARE(readBytes(d.filePath("locked/seal.ini")), QByteArray("[s]\na=1\n"));
        QCOMPARE(QDir(d.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"seal.ini"});
        QVERIFY(QFile::setPermissions(d.filePath("readonly.ini"), QFileDevice::ReadOwner));
        QCOMPARE(readBytes(d.filePath("readonly.ini")), QByteArray("[s]\na=1\n"));
    }

    // Three processes add 200 keys each to one file. A write loads the file, adds a line and
    // stores the result, so two that overlap without waiting for each other would drop one key.
    // All 600 must be there at the end.
    void concurrentWritersLoseNoUpdate()
    {
        QTemporaryDir dir;
        // the file does not exist yet: the first writer creates it, and no other may start from nothing
        const QString path = dir.filePath("seal.ini");
        constexpr int Writers = 3;
        constexpr int Keys = 200;
        QList<pid_t> children;
        for (int w = 0; w < Writers; ++w) {
            const pid_t pid = ::fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                // The child gathers failures in a flag and reports them by its exit code; a
                // failing test macro would return into the test run it inherited. It ends with
                // _exit, which runs no destructors, so it does not delete the temporary folder
                // that the others still use.
                bool all = true;
                for (int k = 0; k < Keys; ++k) {
                    QString error;
                    // The writer's number is part of the key, so no two writers touch the same
                    // entry and each key missing later is a lost update.
                    if (!IniFile::write(path, "BANKPARAM", QStringLiteral("W%1K%2").arg(w).arg(k), "1",
                                        &error)) {
                        qWarning("writer %d, key %d: %s", w, k, qPrintable(error));
                        all = false;
                    }
                }
                ::_exit(all ? 0 : 1);
            }
            children.append(pid);
        }
        // All writers must have finished before the file is read. The exit code has a meaning only
        // if the child ended by exiting and not by a signal, hence the check before it.
        for (const pid_t pid : children) {
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0); // every call reported success
        }
        const IniFile ini = IniFile::fromFile(path);
        for (int w = 0; w < Writers; ++w) {
            for (int k = 0; k < Keys; ++k)
                QVERIFY2(ini.value("BANKPARAM", QStringLiteral("W%1K%2").arg(w).arg(k)) ==
                             QStringLiteral("1"),
                         qPrintable(QStringLiteral("W%1K%2").arg(w).arg(k)));
        }
        // Neither a temporary file nor any other helper file may remain beside the result, hidden
        // ones included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"seal.ini"});
    }

    void writeKeepsOwnerGroupAndEveryModeBit_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        // only root may write a file of another owner, or a read-only one
        if (::geteuid() == 0) {
            // Octal 02640 is the setgid bit on top of rw-r-----. A replacement that copied only
            // the nine permission bits would lose it.
            QTest::newRow("nobody-nogroup-setgid-0640") << true << 02640;
            QTest::newRow("read-only-0444") << false << 0444;
        }
        QTest::newRow("private-0600") << false << 0600;
    }
    // A file that is replaced by a new one gets the writer's owner and group and a default mode
    // unless they are carried over. The test sets all three, writes once and compares them.
    void writeKeepsOwnerGroupAndEveryModeBit()
    {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, "[s]\na=1\n");
        const QByteArray name = QFile::encodeName(path);
        // Both lookups give null where the system has no such name; the file then stays with the
        // running user or group.
        const struct passwd *nobody = ::getpwnam("nobody");
        const struct group *nogroup = ::getgrnam("nogroup");
        const uid_t uid = otherOwner && nobody ? nobody->pw_uid : ::geteuid();
        const gid_t gid = otherOwner && nogroup ? nogroup->gr_gid : ::getegid();
        QCOMPARE(::chown(name.constData(), uid, gid), 0);
        // Set after chown, because changing the owner may clear the setuid and setgid bits.
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        QVERIFY(IniFile::write(path, "s", "a", "2"));
        QCOMPARE(readBytes(path), QByteArray("[s]\na=2\n"));
        struct stat st = {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid);
        QCOMPARE(st.st_gid, gid);
        // 07777 takes in setuid, setgid and sticky as well as the nine permission bits.
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    // Renaming a new file over one name would leave the other name on the old content. A file with
    // several names must therefore keep its inode, and a write through either name must show
    // through both.
    void fileOfSeveralNamesStaysOneFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        const QString other = dir.filePath("other-name.ini");
        writeBytes(path, "[s]\na=1\n");
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        QVERIFY(IniFile::write(path, "s", "a", "22"));
        // Goes through the second name and must start from a=22, the result of the first write.
        QVERIFY(IniFile::write(other, "s", "b", "3"));
        QCOMPARE(readBytes(path), QByteArray("[s]\na=22\nb=3\n"));
        QCOMPARE(readBytes(other), readBytes(path));
        struct stat one = {};
        struct stat two = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &one), 0);
        QCOMPARE(::stat(QFile::encodeName(other).constData(), &two), 0);
        QCOMPARE(one.st_ino, two.st_ino);
        // Two links: neither name was detached from the inode, and no third one was left behind.
        QCOMPARE(one.st_nlink, nlink_t(2));
    }

    // The last column is a word the error must contain, so a refusal for some other reason does
    // not pass.
    void whatCannotBeReadBackIsRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");
        // Stored as it stands, this would make SERVER=evil a line of its own ahead of the file's
        // real SERVER entry, and the first key wins.
        QTest::newRow("crlf-in-value") << "SQLSERVER"
                                       << "SEALBASE"
                                       << "SEAL\r\nSERVER=evil"
                                       << "carriage return";
        QTest::newRow("lf-in-value") << "SQLSERVER"
                                     << "SEALBASE"
                                     << "SEAL\nSERVER=evil"
                                     << "line feed";
        // Joined from parts, because a NUL inside the literal would end the text there.
        QTest::newRow("nul-in-value") << "s"
                                      << "a" << QString("x") + QChar(0) + "y"
                                      << "NUL";
        QTest::newRow("lf-in-key") << "s"
                                   << "a\nb"
                                   << "1"
                                   << "line feed";
        QTest::newRow("cr-in-section") << "s\r[t]"
                                       << "a"
                                       << "1"
                                       << "carriage return";
        // Names are trimmed when they are read, so a section stored with this blank could not be
        // found under the name given.
        QTest::newRow("blank-before-section") << " s"
                                              << "a"
                                              << "1"
                                              << "blank";
        QTest::newRow("tab-after-section") << "s\t"
                                           << "a"
                                           << "1"
                                           << "blank";
        QTest::newRow("bracket-in-section") << "s]t"
                                            << "a"
                                            << "1"
                                            << "']'";
        QTest::newRow("blank-after-key") << "s"
                                         << "a "
                                         << "1"
                                         << "blank";
        // On reading, the line would be a comment, and the value would be gone.
        QTest::newRow("key-begins-with-semicolon") << "s"
                                                   << ";a"
                                                   << "1"
                                                   << "';'";
        // On reading, the line would open a section named by the rest of it, and the entries below
        // would move into that section.
        QTest::newRow("key-begins-with-bracket") << "s"
                                                 << "[a"
                                                 << "1"
                                                 << "'['";
        // The line a=b=1 splits at its first equals sign and would read as key a with the value
        // b=1.
        QTest::newRow("equals-in-key") << "s"
                                       << "a=b"
                                       << "1"
                                       << "'='";
        // a read gives back 255 characters, and never half of a surrogate pair
        QTest::newRow("256-characters") << "s"
                                        << "a" << QString(256, QChar('G')) << "at most 255";
        QTest::newRow("300-characters") << "s"
                                        << "a" << QString(300, QChar('G')) << "at most 255";
        // 254 units and a pair make 256. A read would drop the pair whole, as
        // surrogatePairIsNotCutInHalf shows.
        QTest::newRow("pair-across-the-limit")
            << "s"
            << "a" << QString(254, QChar('G')) + QString::fromUcs4(U"\U00020000", 1) << "at most 255";
    }
    // The other side of the limit: exactly MaxValueLength characters are accepted and come back
    // complete.
    void valueOfTheLongestReadIsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        const QString longest(IniFile::MaxValueLength, QChar('G'));
        QVERIFY(IniFile::write(path, "s", "a", longest));
        QCOMPARE(IniFile::read(path, "s", "a").value(), longest);
    }
    // Each row is tried on a file that already has the sections and keys it aims at. The refusal
    // must name the cause and leave every byte in place.
    void whatCannotBeReadBackIsRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        const QByteArray bytes("[SQLSERVER]\r\nSEALBASE=SEAL\r\nSERVER=10.1.0.5\r\n[s]\r\na=0\r\n");
        writeBytes(path, bytes);
        QString error;
        QVERIFY(!IniFile::write(path, section, key, value, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QCOMPARE(readBytes(path), bytes);
    }

    // A plain ASCII file can take such a letter in another encoding, since it has no other text to
    // lose. Here the Chinese value already in the file would turn into something else, so the
    // write is turned down whole.
    void writeThatWouldChangeTheFilesEncodingIsRefused()
    {
        // Cyrillic beside Chinese in a UTF-8 file without BOM would make the whole file read as GBK
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        const QByteArray bytes = QString("[USER]\nMODE=日志输出\n").toUtf8();
        writeBytes(path, bytes);
        QString error;
        QVERIFY(!IniFile::write(path, "USER", "NAME", "Иван", &error));
        QVERIFY2(error.contains("would not read back"), qPrintable(error));
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(IniFile::read(path, "USER", "MODE").value(), "日志输出");
    }

    // Values that need care on the way out: blanks and quotes at the edges, a lone quote, and an
    // empty text that must stay present.
    void writingWhatTheFileYieldsChangesNothing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "SEAL";
        QTest::newRow("blanks-at-the-edges") << "  x y\t";
        QTest::newRow("in-double-quotes") << "\"x\"";
        QTest::newRow("in-single-quotes") << "'x'";
        QTest::newRow("lone-quote") << "\"";
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << "城东 支行";
    }
    // Writes a value, reads it back and writes it again. A writer that compared the stored form
    // with the plain value would add another pair of quotes each time.
    void writingWhatTheFileYieldsChangesNothing()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, gbk("[用户]\r\nMODE=普通银行\r\n"));
        QVERIFY(IniFile::write(path, "用户", "K", value));
        const QByteArray once = readBytes(path);
        QCOMPARE(IniFile::read(path, "用户", "K").value(), value);
        QVERIFY(IniFile::write(path, "用户", "K", value));
        // The other letter case must find the same key; it may neither add a second one nor rename
        // the first.
        QVERIFY(IniFile::write(path, "用户", "k", value));
        QCOMPARE(readBytes(path), once);
    }

    // a file already holding the quoted form of a plain value yields that value: nothing to write
    void quotedFormOfTheSameValueIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, "[s]\na=\"SEAL\"\nb= x \n");
        // The comparison is with the value as it reads, SEAL without its quotes, so the quotes
        // stay in the file.
        QVERIFY(IniFile::write(path, "s", "a", "SEAL"));
        QVERIFY(IniFile::write(path, "s", "b", "x"));
        QCOMPARE(readBytes(path), QByteArray("[s]\na=\"SEAL\"\nb= x \n"));
    }

    // The answer of a folder's scan for a name in another letter case is kept only while the folder is
    // unchanged: a file that comes later is found at once.
    void aNameInAnotherCaseThatComesLaterIsFound()
    {
        QTemporaryDir dir;
        // a folder unchanged for a while, as a library's folder is
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        // Puts the folder's own modification time far back, so that it counts as unchanged for
        // long.
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), old, 0), 0);
        const QString wanted = dir.filePath("SEAL.INI");
        // With no match in any letter case the path comes back as it was given. The second call is
        // the one that a kept answer could serve.
        QCOMPARE(IniFile::resolve(wanted), wanted);
        QCOMPARE(IniFile::resolve(wanted), wanted);
        writeBytes(dir.filePath("seal.ini"), "[s]\na=1\n");
        // Creating the file changed the folder, so the earlier "nothing there" no longer holds,
        // and the result carries the spelling found on disk.
        QCOMPARE(IniFile::resolve(wanted), dir.filePath("seal.ini"));
        QVERIFY(QFile::remove(dir.filePath("seal.ini")));
        // Removal changes the folder too; a kept match would now point to a file that is gone.
        QCOMPARE(IniFile::resolve(wanted), wanted);
    }

    // A name without a folder is looked up in the system folder, and one with a slash from the
    // current folder. The system folder comes from the environment variable, or is the built-in
    // one.
    void bareNamesLiveInTheSystemFolder()
    {
        QTemporaryDir sys;
        // Held in an optional so that it can be replaced halfway: emplace destroys the first
        // ScopedEnv before it builds the second.
        std::optional<ScopedEnv> env(std::in_place, "TARNEX_SYSTEM_DIR", QFile::encodeName(sys.path()));
        QCOMPARE(IniFile::systemFolder(), sys.path());
        // No such file exists yet, so the name keeps its own spelling.
        QCOMPARE(IniFile::resolve("CONVERT.INI"), QDir(sys.path()).filePath("CONVERT.INI"));
        // the workstations' names ignore letter case; so does finding an existing file
        writeBytes(QDir(sys.path()).filePath("seal.ini"), "[s]\na=1\n");
        QCOMPARE(IniFile::resolve("SEAL.INI"), QDir(sys.path()).filePath("seal.ini"));
        QCOMPARE(IniFile::read("SEAL.INI", "s", "a").value(), "1");
        // The slash makes this a relative path and no bare name, so the system folder has no part
        // in it.
        QCOMPARE(IniFile::resolve("sub/x.ini"), QDir::current().absoluteFilePath("sub/x.ini"));
        env.emplace("TARNEX_SYSTEM_DIR", QByteArray());
        QCOMPARE(IniFile::systemFolder(), QStringLiteral("/etc/tarnex"));
    }
};

// A class with Q_OBJECT that is declared in a .cpp file needs its moc output included in that same
// file, after the class; without it the program does not link.
QTEST_MAIN(IniFileTest)
#include "IniFileTest.moc"
