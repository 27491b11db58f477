#include "config/IniFile.h"
#include "support/ScopedEnv.h"
#include "support/TestBytes.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

QByteArray writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return bytes;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheWorkstationsDo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");

        QTest::newRow("names-ignore-letter-case") << QByteArray("[Bank]\r\nMode=1\r\n") << "bANK"
                                                  << "MODE" << true << "1";
        QTest::newRow("chinese-names-as-they-stand") << QString("[用户]\n模式=日志\n").toUtf8() << "用户"
                                                     << "模式" << true << "日志";
        QTest::newRow("blanks-around-line-name-and-value")
            << QByteArray(" \t[ s ] \r\n\t k \t=  v w \t\r\n") << "s"
            << "k" << true << "v w";
        QTest::newRow("vertical-tab-and-form-feed-are-blanks")
            << QByteArray("[s]\n\x0bk\x0c=\x0bv\x0c\n") << "s"
            << "k" << true << "v";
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
        QTest::newRow("split-at-first-equals") << QByteArray("[s]\na = b=c\n") << "s"
                                               << "a" << true << "b=c";
        QTest::newRow("empty-key") << QByteArray("[s]\n=v\n") << "s"
                                   << "" << true << "v";
        QTest::newRow("header-ends-at-last-bracket") << QByteArray("[a]b] junk\nk=1\n") << "a]b"
                                                     << "k" << true << "1";
        QTest::newRow("header-without-bracket") << QByteArray("[ab\nk=1\n") << "ab"
                                                << "k" << true << "1";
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
        QTest::newRow("lone-quote-stays") << QByteArray("[s]\na=\"\n") << "s"
                                          << "a" << true << "\"";
        QTest::newRow("only-one-pair-removed") << QByteArray("[s]\na=\"\"x\"\"\n") << "s"
                                               << "a" << true << "\"x\"";
        QTest::newRow("quotes-keep-inner-blanks") << QByteArray("[s]\na=\" x \"\n") << "s"
                                                  << "a" << true << " x ";
        QTest::newRow("lf-line-endings") << QByteArray("[s]\na=1\nb=2") << "s"
                                         << "b" << true << "2";
        QTest::newRow("crlf-line-endings") << QByteArray("[s]\r\na=1\r\nb=2\r\n") << "s"
                                           << "b" << true << "2";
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
        QTest::newRow("utf16-odd-trailing-byte") << utf16("[s]\nA=1\n", true).append('x') << "s"
                                                 << "a" << true << "1";
        QTest::newRow("nul-byte-inside-a-line-keeps-the-rest") << literal("[s]\na=x\0y\nb=2\n") << "s"
                                                               << "b" << true << "2";
        QTest::newRow("binary-garbage") << literal("\xff\x00\x80[\x81=\xfe\xfe\n\x00") << "s"
                                        << "a" << false << "";
    }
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
    void valuesStopAt255Characters()
    {
        QFETCH(QString, unit);
        QFETCH(QByteArray, encoding);
        QStringEncoder encoder(encoding.constData());
        const QByteArray bytes = encoder.encode(QStringLiteral("[s]\r\na=") + unit.repeated(300) + "\r\n");
        QCOMPARE(IniFile::fromBytes(bytes).value("s", "a").value(), unit.repeated(255));
    }

    void surrogatePairIsNotCutInHalf()
    {
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        const QByteArray bytes = (QStringLiteral("[s]\na=") + QString(254, 'x') + face + "\n").toUtf8();
        QCOMPARE(IniFile::fromBytes(bytes).value("s", "a").value(), QString(254, 'x'));
    }

    void encodingIsDetected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::newRow("ascii") << QByteArray("[s]\n") << int(IniFile::Encoding::Utf8) << false;
        QTest::newRow("utf8") << QString("[用户]\n").toUtf8() << int(IniFile::Encoding::Utf8) << false;
        QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBF[s]") << int(IniFile::Encoding::Utf8) << true;
        QTest::newRow("gbk") << gbk("[用户]\n") << int(IniFile::Encoding::Gb18030) << false;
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
        QTest::newRow("replace-empty-value") << QByteArray("[s]\na=   \nb=1\n") << "s"
                                             << "a"
                                             << "7" << QByteArray("[s]\na=7   \nb=1\n");
        QTest::newRow("replace-quoted-value") << QByteArray("[s]\na=\"x\"\n") << "s"
                                              << "a"
                                              << "y" << QByteArray("[s]\na=y\n");
        QTest::newRow("replace-in-first-of-two-sections") << QByteArray("[s]\na=1\n[s]\na=2\n") << "S"
                                                          << "a"
                                                          << "9" << QByteArray("[s]\na=9\n[s]\na=2\n");
        QTest::newRow("replace-first-of-two-keys") << QByteArray("[s]\na=1\nA=2\n") << "s"
                                                   << "a"
                                                   << "9" << QByteArray("[s]\na=9\nA=2\n");
        QTest::newRow("replace-on-last-line-without-break") << QByteArray("[s]\r\na=1") << "s"
                                                            << "a"
                                                            << "22" << QByteArray("[s]\r\na=22");
        QTest::newRow("add-key-after-last-entry-crlf")
            << QByteArray("[s]\r\na=1\r\n\r\n; tail\r\n[t]\r\nx=1\r\n") << "s"
            << "b"
            << "2" << QByteArray("[s]\r\na=1\r\nb=2\r\n\r\n; tail\r\n[t]\r\nx=1\r\n");
        QTest::newRow("add-key-to-section-without-entries-lf") << QByteArray("[s]\n\n[t]\n") << "s"
                                                               << "a"
                                                               << "1" << QByteArray("[s]\na=1\n\n[t]\n");
        QTest::newRow("add-key-after-keyless-line") << QByteArray("[s]\na=1\nflag\n") << "s"
                                                    << "b"
                                                    << "2" << QByteArray("[s]\na=1\nflag\nb=2\n");
        QTest::newRow("add-key-at-end-without-break") << QByteArray("[s]\na=1") << "s"
                                                      << "b"
                                                      << "2" << QByteArray("[s]\na=1\nb=2\n");
        QTest::newRow("add-section-at-end-crlf") << QByteArray("[s]\r\na=1\r\n") << "t"
                                                 << "k"
                                                 << "v" << QByteArray("[s]\r\na=1\r\n[t]\r\nk=v\r\n");
        QTest::newRow("add-section-after-break-when-missing") << QByteArray("[s]\na=1") << "t"
                                                              << "k"
                                                              << "v" << QByteArray("[s]\na=1\n[t]\nk=v\n");
        QTest::newRow("add-section-after-text-before-first-header") << QByteArray("k=1\n") << "s"
                                                                    << "k"
                                                                    << "2" << QByteArray("k=1\n[s]\nk=2\n");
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
        QTest::newRow("gbk-crlf-replace-stays-gbk")
            << gbk("; 注释\r\n[用户]\r\nMODE=普通银行\r\nX=值\r\n") << "用户"
            << "mode"
            << "日志输出" << gbk("; 注释\r\n[用户]\r\nMODE=日志输出\r\nX=值\r\n");
        QTest::newRow("gbk-lf-add-key") << gbk("[用户]\nMODE=普通\n") << "用户"
                                        << "子"
                                        << "信贷" << gbk("[用户]\nMODE=普通\n子=信贷\n");
        QTest::newRow("utf16le-add-key") << utf16("[s]\r\na=1\r\n", true) << "s"
                                         << "b"
                                         << "值" << utf16("[s]\r\na=1\r\nb=值\r\n", true);
        QTest::newRow("utf16be-replace") << utf16("[s]\na=1\n", false) << "s"
                                         << "a"
                                         << "22" << utf16("[s]\na=22\n", false);
    }
    void writeChangesOnlyWhatItMust()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        IniFile ini = IniFile::fromBytes(before);
        QVERIFY(ini.setValue(section, key, value));
        QCOMPARE(ini.bytes(), after);
        // the written value reads back, through the re-parsed bytes
        QCOMPARE(ini.value(section, key).value(), value);
        QCOMPARE(IniFile::fromBytes(after).value(section, key).value(), value);
    }

    void writeOfTheSameValueChangesNothing()
    {
        const QByteArray bytes = gbk("[用户]\r\nMODE = 普通银行 \r\n");
        IniFile ini = IniFile::fromBytes(bytes);
        QVERIFY(!ini.setValue("用户", "MODE", "普通银行"));
        QCOMPARE(ini.bytes(), bytes);
    }

    void missingFileIsCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.ini");
        QVERIFY(IniFile::write(path, "s", "k", "v"));
        QCOMPARE(readBytes(path), QByteArray("[s]\r\nk=v\r\n"));
    }

    void unchangedWriteLeavesTheFileAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("seal.ini");
        writeBytes(path, "[s]\na=1\n");
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QVERIFY(IniFile::write(path, "S", "A", "1"));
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
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, perms & 0x7077);
        // nothing of the temporary file is left beside it
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"seal.ini"});
    }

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

    void failedSaveLeavesWhatWasThere()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("seal.ini");
        QVERIFY(QDir().mkpath(folder));
        writeBytes(QDir(folder).filePath("inside"), "keep");
        IniFile ini = IniFile::fromBytes("[s]\na=1\n");
        QVERIFY(ini.setValue("s", "a", "2"));
        QVERIFY(!ini.save(folder));
        QCOMPARE(readBytes(QDir(folder).filePath("inside")), QByteArray("keep"));
        QVERIFY(!ini.save(dir.filePath("no-such-folder/seal.ini")));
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
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(Unprivileged::handOver(dir.path()) && Unprivileged::handOver(path));
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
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
                if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
                    return int(FixtureWritable);
                return int(IniFile::write(path, "s", "a", "2") ? Replaced : Refused);
            },
            &error);
        QVERIFY2(outcome >= 0, qPrintable(error));
        QCOMPARE(outcome, int(Refused));
        QCOMPARE(readBytes(path), QByteArray("[s]\na=1\n"));
        // Still the same file, not a copy renamed over it.
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & 07777, mode_t(0400));
    }

    void hugeLinesAndNulBytesAreReadAsFarAsTheyGo()
    {
        QByteArray bytes = "[s]\na=" + QByteArray(4 * 1024 * 1024, 'x') + "\nb=2\n";
        bytes += literal("c=\0\0\0\n[t]\nd=4");
        const IniFile ini = IniFile::fromBytes(bytes);
        QCOMPARE(ini.value("s", "a")->size(), IniFile::MaxValueLength);
        QCOMPARE(ini.value("s", "b").value(), "2");
        QCOMPARE(ini.value("t", "d").value(), "4");
    }

    void bareNamesLiveInTheSystemFolder()
    {
        QTemporaryDir sys;
        std::optional<ScopedEnv> env(std::in_place, "TARNEX_SYSTEM_DIR", QFile::encodeName(sys.path()));
        QCOMPARE(IniFile::systemFolder(), sys.path());
        QCOMPARE(IniFile::resolve("CONVERT.INI"), QDir(sys.path()).filePath("CONVERT.INI"));
        // the workstations' names ignore letter case; so does finding an existing file
        writeBytes(QDir(sys.path()).filePath("seal.ini"), "[s]\na=1\n");
        QCOMPARE(IniFile::resolve("SEAL.INI"), QDir(sys.path()).filePath("seal.ini"));
        QCOMPARE(IniFile::read("SEAL.INI", "s", "a").value(), "1");
        QCOMPARE(IniFile::resolve("sub/x.ini"), QDir::current().absoluteFilePath("sub/x.ini"));
        env.emplace("TARNEX_SYSTEM_DIR", QByteArray());
        QCOMPARE(IniFile::systemFolder(), QStringLiteral("/etc/tarnex"));
    }
};

QTEST_MAIN(IniFileTest)
#include "IniFileTest.moc"
