/*
 * Checks with Qt Test how CSysCfg turns a configuration file into profile codes, section settings
 * and indexed records, and how ProfileTable maps names to those codes. A typical case writes its
 * text through TestConfig, creates a CSysCfg and either loads it with GetParameter or calls a
 * getter that reads its setting by itself; some rewrite the file afterwards to see what is read
 * again. Members are called partly directly and partly by name through the meta-object system, so
 * their callable names and argument types are checked as well. TARNEX_PROFILES and USERPROFILE
 * belong to the whole process, so a test that needs one sets it through ScopedEnv before the code
 * under test looks at it.
 */
#include "config/ConfigLocation.h"
#include "config/ProfileTable.h"
#include "support/ScopedEnv.h"
#include "support/TestConfig.h"

#include <tarnex/CSysCfg.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>
#include <optional>

namespace {

// Sets an environment variable for one scope.
QString shippedProfileFile()
{
    // Starts from the path under which the compiler saw this source file, so the test needs the
    // source tree at run time. QDir::filePath only joins the parts, and the two parent steps stay
    // in the result.
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("../../data/tarnex-profiles.txt"));
}

// Calls a member by name with the exact argument and return types qint16 and QString. It works on
// a plain QObject pointer, as for a caller that does not know the class.
QString invokeText(QObject *o, const char *member, qint16 index)
{
    // A call that cannot be made leaves this text in place, so a misspelt member fails even where
    // the expected result is an empty string.
    QString result = QStringLiteral("<not called>");
    QMetaObject::invokeMethod(o, member, Q_RETURN_ARG(QString, result), Q_ARG(qint16, index));
    return result;
}

} // namespace

// Qt Test runs the private slots as test functions. initTestCase runs once before the others, and
// a slot ending in _data only fills the rows with which the slot of the same name is then
// repeated.
class CSysCfgProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // the tests below use the table shipped with the component unless they say otherwise
        qunsetenv("TARNEX_PROFILES");
    }

    // --- the profile table

    void modeTextGivesTheProfileCode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        QTest::newRow("ordinary-with-blanks") << " 普通银行 " << 0;
        // A null QString stands for a file without the key; the test below turns it into an empty
        // file instead of a line with an empty value.
        QTest::newRow("missing-key-is-ordinary") << QString() << 0;
        QTest::newRow("bank-1") << "银行1" << 1;
        QTest::newRow("bank-3") << "银行3" << 3;
        QTest::newRow("bank-6") << "银行6" << 6;
        QTest::newRow("log-output") << "日志输出" << 26;
        QTest::newRow("ostrel") << "Ostrel" << 45;
        QTest::newRow("brenlow") << "Brenlow" << 50;
        QTest::newRow("placeholder-7") << "PROFILE7" << 7;
        QTest::newRow("placeholder-38") << "PROFILE38" << 38;
        QTest::newRow("placeholder-65") << "PROFILE65" << 65;
        // Names are matched by exact letter case, and a name without a match gives code 0, the
        // same as the ordinary profile.
        QTest::newRow("letter-case-counts") << "ostrel" << 0;
        QTest::newRow("placeholder-letter-case") << "profile38" << 0;
        // The table has a gap at 21, so this name is unknown although its neighbours follow the
        // same pattern.
        QTest::newRow("code-21-has-no-name") << "PROFILE21" << 0;
        QTest::newRow("unknown") << "某某银行" << 0;
    }
    void modeTextGivesTheProfileCode()
    {
        QFETCH(QString, mode);
        QFETCH(int, code);
        TestConfig config(mode.isNull() ? QByteArray() : ("[USER]\r\nMODE=" + mode + "\r\n").toUtf8());
        CSysCfg cfg;
        // No row of the table has code 99, so an expected 0 must have been written by the load and
        // cannot be a leftover from construction.
        cfg.Usermode = 99;
        QVERIFY(cfg.GetParameter());
        QCOMPARE(int(cfg.Usermode), code);
    }

    // Compares the shipped file with a list written out here in two passes: first the raw rows,
    // where duplicates and gaps show, then the lookups through the parsed table and the built-in
    // one. A new code has to be added to the file, the built-in rows and this list together.
    void shippedFileHoldsEveryCodeOnce()
    {
        QFile file(shippedProfileFile());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());

        // The rows as the file holds them, read line by line here rather than through ProfileTable, so that
        // a code written twice or left out shows even where the first row of a name hides the second.
        QMap<QString, QMap<int, QStringList>> rows; // table -> code -> names on lines of that code
        QString table;
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Trimming also removes the carriage return of a line that ends in CR LF.
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                table = line.mid(1, line.size() - 2);
                continue;
            }
            // The last '=' separates name and code, so a name may itself contain one: "a=b=40" is
            // the name "a=b" with code 40. An empty name or a row before the first header fails
            // the check that follows.
            const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
            QVERIFY2(eq > 0 && !table.isEmpty(), qPrintable("not a row of a table: " + line));
            bool number = false;
            const int code = line.mid(eq + 1).trimmed().toInt(&number);
            QVERIFY2(number, qPrintable("no code on the line: " + line));
            // Names are appended rather than replaced, so a code written on two lines ends up with
            // a list of two names.
            rows[table][code] << line.left(eq).trimmed();
        }

        // The intended rows: the fixed names, and PROFILE<code> on every other code up to 65 but 21.
        QMap<int, QString> mode = {{0, "普通银行"}, {1, "银行1"},   {2, "银行2"}, {3, "银行3"},
                                   {4, "银行4"},    {5, "银行5"},   {6, "银行6"}, {26, "日志输出"},
                                   {45, "Ostrel"},  {50, "Brenlow"}};
        // Of the 59 codes from 7 to 65, 21 is left out and 26, 45 and 50 already have names, so 55
        // placeholders are added. With the 10 named rows that makes 65, one for each code from 0
        // to 65 except 21.
        for (int c = 7; c <= 65; ++c) {
            if (c != 21 && !mode.contains(c))
                mode.insert(c, QStringLiteral("PROFILE%1").arg(c));
        }
        const QMap<QString, QMap<int, QString>> intended = {
            {"MODE", mode},
            {"UpperMode", {{0, "普通网点"}, {1, "UPPERMODE1"}}},
            {"SubMode",
             {{0, "普通网点"}, {1, "信贷建库机"}, {2, "SUBMODE2"}, {3, "SUBMODE3"}, {4, "SUBMODE4"}}},
        };
        // QMap returns its keys sorted, so the order of the tables in the file does not matter,
        // but a missing or additional table fails.
        QCOMPARE(rows.keys(), intended.keys());
        for (auto t = intended.cbegin(); t != intended.cend(); ++t) {
            // value() returns a copy, and binding it to a const reference keeps that copy alive
            // until the end of the loop body.
            const QMap<int, QStringList> &found = rows.value(t.key());
            for (auto c = t.value().cbegin(); c != t.value().cend(); ++c) {
                const QString where = QStringLiteral("[%1] code %2").arg(t.key()).arg(c.key());
                // A missing code yields an empty list and a repeated one a longer list, so both
                // differ from the list with the single intended name.
                QVERIFY2(found.value(c.key()) == QStringList{c.value()},
                         qPrintable(where + " is on the lines " + found.value(c.key()).join(", ") +
                                    ", not once as " + c.value()));
            }
            // The loop above looks only at intended codes; comparing the keys also catches a code
            // that the file has in addition.
            QCOMPARE(found.keys(), t.value().keys());
        }
        QVERIFY(!rows.value("MODE").contains(21));

        // The parsed file and the rows built in give each name its code.
        const ProfileTable shipped = ProfileTable::fromText(text);
        const ProfileTable builtIn = ProfileTable::builtIn();
        // Picks the lookup by table name and gives -1 for an unknown name. No intended code is
        // negative, so a missing name cannot pass for a valid one.
        const auto lookup = [](const ProfileTable &profiles, const QString &table, const QString &name) {
            const std::optional<qint16> code = table == QLatin1String("MODE") ? profiles.mode(name)
                                               : table == QLatin1String("UpperMode")
                                                   ? profiles.upperMode(name)
                                                   : profiles.subMode(name);
            return code.value_or(-1);
        };
        for (auto t = intended.cbegin(); t != intended.cend(); ++t) {
            for (auto c = t.value().cbegin(); c != t.value().cend(); ++c) {
                QCOMPARE(lookup(shipped, t.key(), c.value()), c.key());
                QCOMPARE(lookup(builtIn, t.key(), c.value()), c.key());
            }
        }
    }

    void profileFileParsing()
    {
        // The rows cover one rule each: blanks round name and code are dropped, a repeated name
        // keeps its first code, the last '=' splits the row, and rows without '=', without a
        // number or with a negative code give no entry.
        const ProfileTable t =
            ProfileTable::fromText("# comment\n[MODE]\n 甲 = 38 \n甲=39\na=b=40\nbad\nx=y\n"
                                   "neg=-1\n[UpperMode]\n总行=1\n[Other]\nq=5\n");
        QCOMPARE(t.mode("甲").value_or(-1), 38); // the first row of a name wins
        QCOMPARE(t.mode("a=b").value_or(-1), 40);
        QVERIFY(!t.mode("x").has_value());
        QVERIFY(!t.mode("neg").has_value());
        // The name stands under a header that is none of the known tables, and its row must not
        // fall into MODE.
        QVERIFY(!t.mode("q").has_value());
        QCOMPARE(t.upperMode("总行").value_or(-1), 1);
    }

    // Fixed rows are protected by name and by code. "日志输出=7" would move a fixed name and "别名=26"
    // would rename a fixed code, so both lines are dropped with a warning. Fixed rows that the
    // file does not mention are present all the same.
    void fixedRowsStayWhateverTheFileSays()
    {
        QTemporaryDir dir;
        // The inner block ends the life of the QFile, which flushes and closes it before the table
        // is read from the same path.
        const QString path = dir.filePath("banks.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                QString(
                    "[MODE]\n示例银行=38\n日志输出=7\n别名=26\n无名=21\n太大=99\n[UpperMode]\n普通网点=1\n"
                    "总行=1\n[SubMode]\n信贷建库机=3\n分理处=2\n")
                    .toUtf8());
        }
        const QByteArray file = QFile::encodeName(path);
        for (const char *line :
             {"line 3 \"日志输出=7\": 日志输出=26 is a fixed row",
              "line 4 \"别名=26\": 日志输出=26 is a fixed row",
              "line 5 \"无名=21\": the table has no code 21", "line 6 \"太大=99\": the table has no code 99",
              "line 8 \"普通网点=1\": 普通网点=0 is a fixed row",
              "line 11 \"信贷建库机=3\": 信贷建库机=1 is a fixed row"}) {
            // The messages must be registered before installed() emits them, and their text must
            // match exactly. Qt Test also fails the test if a registered message never arrives.
            // Passing both texts to one arg() call keeps a '%' in the path from being taken as a
            // placeholder.
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("tarnex: %1 %2; the line is ignored")
                                                .arg(QString::fromUtf8(file), QString::fromUtf8(line))));
        }
        ScopedEnv env("TARNEX_PROFILES", file);
        const ProfileTable t = ProfileTable::installed();
        QCOMPARE(t.mode("示例银行").value_or(-1), 38);
        QCOMPARE(t.mode("普通银行").value_or(-1), 0);
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(t.mode(QStringLiteral("银行%1").arg(c)).value_or(-1), c);
        QCOMPARE(t.mode("日志输出").value_or(-1), 26);
        QCOMPARE(t.mode("Ostrel").value_or(-1), 45);
        QCOMPARE(t.mode("Brenlow").value_or(-1), 50);
        QVERIFY(!t.mode("别名").has_value());
        QVERIFY(!t.mode("无名").has_value());
        QVERIFY(!t.mode("太大").has_value());
        QVERIFY(!t.mode("PROFILE38").has_value()); // the file names the other codes
        QCOMPARE(t.upperMode("普通网点").value_or(-1), 0);
        // The refused row "普通网点=1" does not use up code 1, which the next row can still give to
        // this name.
        QCOMPARE(t.upperMode("总行").value_or(-1), 1);
        QCOMPARE(t.subMode("普通网点").value_or(-1), 0);
        QCOMPARE(t.subMode("信贷建库机").value_or(-1), 1);
        QCOMPARE(t.subMode("分理处").value_or(-1), 2);
    }

    void theSourceTreeIsNoPlaceOfAnInstallation()
    {
        // the library of a build or an installation finds the table only where an installation keeps it
        qunsetenv("TARNEX_PROFILES");
        const QString found = ProfileTable::installedPath();
        // Both forms of the path are compared, because the source tree may be reached through a
        // symbolic link.
        QVERIFY2(found != QFileInfo(shippedProfileFile()).absoluteFilePath() &&
                     found != QFileInfo(shippedProfileFile()).canonicalFilePath(),
                 qPrintable(found));
        // Three results are allowed: no file at all, a file in the share folder of an
        // installation, or one in the folder of the library itself.
        QVERIFY2(found.isEmpty() || found.endsWith("/share/tarnex/tarnex-profiles.txt") ||
                     QFileInfo(found).absolutePath() ==
                         QFileInfo(ConfigLocation::libraryFolder()).absoluteFilePath(),
                 qPrintable(found));
        QCOMPARE(ProfileTable::installed().mode("PROFILE38").value_or(-1), 38);
    }

    void anInstallationNamesItsOwnBanks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("banks.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QString("\xEF\xBB\xBF[MODE]\n普通银行=0\n示例银行=38\n[UpperMode]\n普通网点=0\n总行=1\n")
                        .toUtf8());
        }
        // The variable has to be set before the load below, since it decides which names the MODE
        // text is compared with.
        ScopedEnv env("TARNEX_PROFILES", QFile::encodeName(path));
        QCOMPARE(ProfileTable::installedPath(), path);
        TestConfig config("[USER]\nMODE=示例银行\nUpperMode=总行\n");
        CSysCfg cfg;
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.Usermode, qint16(38));
        QCOMPARE(cfg.m_UpperUserMode, qint16(1));
        // Once a file names its own banks, the placeholders are gone: PROFILE38 is now unknown,
        // and the same object goes from 38 back to 0.
        config.write("[USER]\nMODE=PROFILE38\n");
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.Usermode, qint16(0));
    }

    void missingProfileFileFallsBackToTheShippedRows()
    {
        ScopedEnv env("TARNEX_PROFILES", "/nonexistent/tarnex-profiles.txt");
        // A path in the variable that leads to no file is passed over rather than returned, so the
        // lookup below still finds the usual placeholder.
        QVERIFY(ProfileTable::installedPath() != "/nonexistent/tarnex-profiles.txt");
        QCOMPARE(ProfileTable::installed().mode("PROFILE38").value_or(-1), 38);
    }

    void upperAndSubModeChangeOnlyForKnownNames()
    {
        TestConfig config("[USER]\nUpperMode=UPPERMODE1\nSubMode=SUBMODE3\n");
        CSysCfg cfg;
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.m_UpperUserMode, qint16(1));
        QCOMPARE(cfg.m_SubUserMode, qint16(3));
        // An unknown UpperMode name leaves the value of the previous load, here 1, whereas an
        // unknown MODE name resets Usermode to 0. SubMode has a known name and changes from 3 to
        // 1.
        config.write("[USER]\nUpperMode=不存在\nSubMode=信贷建库机\n");
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.m_UpperUserMode, qint16(1));
        QCOMPARE(cfg.m_SubUserMode, qint16(1));
        config.write("");
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.m_UpperUserMode, qint16(0)); // the default 普通网点 is a known name
        QCOMPARE(cfg.m_SubUserMode, qint16(0));
    }

    // --- the profile sections

    void profileSections_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QVariantList>("expected");
        // The section is found although its letter case differs from the mode text. CurrentX is
        // absent and takes its default 100, and CurrentY=7.5 is rounded to the whole number 8.
        QTest::newRow("47-reads-its-section")
            << QByteArray("[USER]\nMODE=PROFILE47\n[profile47]\nFontSize=9\nCurrentY=7.5\n")
            << QStringList{"m_nFontSize", "m_nCurrentX", "m_nCurrentY"}
            << QVariantList{QVariant::fromValue(qint16(9)), QVariant::fromValue(qint32(100)),
                            QVariant::fromValue(qint32(8))};
        QTest::newRow("51-without-a-section-takes-defaults")
            << QByteArray("[USER]\nMODE=PROFILE51\n") << QStringList{"m_veskHostIp", "m_veskPort"}
            << QVariantList{QVariant::fromValue(QStringLiteral("localhost")),
                            QVariant::fromValue(QStringLiteral("2000"))};
        // Neither the section of profile 51 nor the same key in the section of the active profile
        // is read, and the defaults of profile 51 are not applied either, so both texts stay
        // empty.
        QTest::newRow("51-keys-are-ignored-for-other-codes")
            << QByteArray("[USER]\nMODE=PROFILE52\n[PROFILE51]\nHostIp=h\n[PROFILE52]\nHostIp=h\n")
            << QStringList{"m_veskHostIp", "m_veskPort"}
            << QVariantList{QVariant::fromValue(QString()), QVariant::fromValue(QString())};
        QTest::newRow("58-max-seal-count")
            << QByteArray("[USER]\nMODE=PROFILE58\n[PROFILE58]\nMaxSealCount=30\n")
            << QStringList{"m_nMaxSealCount"} << QVariantList{QVariant::fromValue(qint16(30))};
        // Defaults apply key by key: only the X position is given, so font size 12 and Y position
        // 100 are filled in beside it.
        QTest::newRow("62-print-receipt")
            << QByteArray("[USER]\nMODE=PROFILE62\n[PROFILE62]\nPrintReceiptCurrentX=120\n")
            << QStringList{"m_nPrintReceiptFontSize", "m_nPrintReceiptCurrentX", "m_nPrintReceiptCurrentY"}
            << QVariantList{QVariant::fromValue(qint16(12)), QVariant::fromValue(qint16(120)),
                            QVariant::fromValue(qint16(100))};
        // The blanks round the mode text are dropped before it is used, and a section called by
        // the bare number is not looked at, so the count stays at its default 20 instead of 30.
        QTest::newRow("section-is-the-mode-text-not-the-code")
            << QByteArray("[USER]\nMODE= PROFILE58 \n[58]\nMaxSealCount=30\n")
            << QStringList{"m_nMaxSealCount"} << QVariantList{QVariant::fromValue(qint16(20))};
    }
    void profileSections()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, properties);
        QFETCH(QVariantList, expected);
        TestConfig config(file);
        CSysCfg cfg;
        QVERIFY(cfg.GetParameter());
        for (qsizetype i = 0; i < properties.size(); ++i) {
            const QVariant actual = cfg.property(properties[i].toLatin1());
            // The types are compared first because QVariant treats equal numbers of different
            // integer types as equal, so a property that changed from qint16 to int would
            // otherwise go unnoticed.
            QCOMPARE(actual.metaType(), expected[i].metaType());
            QCOMPARE(actual, expected[i]);
        }
    }

    // --- lazily read settings

    void settingsAreReadOnceAndKept()
    {
        // Each value differs from the default of its setting, so a getter that did not read the
        // file would be noticed. No GetParameter call comes first: these getters read on their
        // own.
        TestConfig config("[Brenlow]\nPreChequeNoLength=8\n[LogCen]\nIfWriteAutoManualResult=1\n[HYADM]\n"
                          "HyConfigEnable=0\n[Ostrel]\nGsYjkPrintX=250\n[rzgl]\nPrintLogMode=3\n");
        CSysCfg cfg;
        QCOMPARE(cfg.GetPreChequeNoLength(), qint16(8));
        QCOMPARE(cfg.GetIfWriteAutoManualResult(), qint16(1));
        QCOMPARE(cfg.GetHyConfigEnable(), qint16(0));
        QCOMPARE(cfg.GetOstrelGsYjkPrintX(), 250);
        QCOMPARE(cfg.GetPrintLogMode(), qint16(3));
        config.write("[Brenlow]\nPreChequeNoLength=9\n[LogCen]\nIfWriteAutoManualResult=0\n[HYADM]\n"
                     "HyConfigEnable=1\n[Ostrel]\nGsYjkPrintX=260\n[rzgl]\nPrintLogMode=4\n");
        // neither a later call nor a load reads them again
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.GetPreChequeNoLength(), qint16(8));
        QCOMPARE(cfg.GetIfWriteAutoManualResult(), qint16(1));
        QCOMPARE(cfg.GetHyConfigEnable(), qint16(0));
        QCOMPARE(cfg.GetOstrelGsYjkPrintX(), 250);
        QCOMPARE(cfg.GetPrintLogMode(), qint16(3));
    }

    void defaultsOfTheSettings()
    {
        // The configuration gives none of these settings, so every getter has to supply its
        // default, again without a load.
        TestConfig config;
        CSysCfg cfg;
        QCOMPARE(cfg.GetPreChequeNoLength(), qint16(10));
        QCOMPARE(cfg.GetIfWriteAutoManualResult(), qint16(0));
        QCOMPARE(cfg.GetHyConfigEnable(), qint16(1));
        QCOMPARE(cfg.GetPrintLogMode(), qint16(0));
        QCOMPARE(cfg.GetOstrelGsYjkPrintFontSize(), 12);
        QCOMPARE(cfg.GetOstrelGsYjkPrintX(), 200);
        QCOMPARE(cfg.GetOstrelGsYjkPrintAccnoY(), 500);
        QCOMPARE(cfg.GetOstrelGsYjkPrintYjkY(), 500);
        QCOMPARE(cfg.GetOstrelGsYjkPrintDateY(), 500);
        QCOMPARE(cfg.GetDownloadFilePath(), "");
        QCOMPARE(cfg.CurHy(), "");
    }

    void anUnreadMarkInTheFileIsReadEveryTime_data()
    {
        QTest::addColumn<QByteArray>("marked");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<int>("expected");
        // Each getter has a number that means "not read yet": -100, -1 or 0 in these rows. If the
        // file itself holds that number, the stored value still looks unread and the next call
        // goes to the file again.
        QTest::newRow("print-log-mode") << QByteArray("[rzgl]\nPrintLogMode=-100\n")
                                        << QByteArray("[rzgl]\nPrintLogMode=5\n") << "GetPrintLogMode" << 5;
        QTest::newRow("pre-cheque-no-length")
            << QByteArray("[Brenlow]\nPreChequeNoLength=-1\n")
            << QByteArray("[Brenlow]\nPreChequeNoLength=6\n") << "GetPreChequeNoLength" << 6;
        QTest::newRow("ostrel-zero") << QByteArray("[Ostrel]\nGsYjkPrintYjkY=0\n")
                                     << QByteArray("[Ostrel]\nGsYjkPrintYjkY=7\n")
                                     << "GetOstrelGsYjkPrintYjkY" << 7;
    }
    void anUnreadMarkInTheFileIsReadEveryTime()
    {
        QFETCH(QByteArray, marked);
        QFETCH(QByteArray, later);
        QFETCH(QString, getter);
        QFETCH(int, expected);
        TestConfig config(marked);
        CSysCfg cfg;
        const auto get = [&] {
            // The getters return different integer types, so the return type is taken from the
            // meta-method. The QVariant is created with that type and serves as the storage the
            // call writes into. The lookup needs the normalized signature, such as
            // "GetPrintLogMode()".
            const QMetaMethod m = cfg.metaObject()->method(cfg.metaObject()->indexOfMethod(
                QMetaObject::normalizedSignature((getter + "()").toLatin1().constData()).constData()));
            QVariant v(m.returnMetaType());
            m.invoke(&cfg, QGenericReturnArgument(m.typeName(), v.data()));
            return v.toInt();
        };
        const int first = get();
        // The first call returns the mark as it stands in the file, and one check covers the marks
        // of all three rows.
        QVERIFY(first == -100 || first == -1 || first == 0);
        config.write(later);
        QCOMPARE(get(), expected);
    }

    void textSettingsStayUnreadWhileEmpty()
    {
        ScopedEnv profile("USERPROFILE", "C:\\Users\\op");
        TestConfig config("[NETPARAM]\nHOST=10.0.0.1\n");
        CSysCfg cfg;
        // The empty text doubles as the unread mark here, so this early call does not fix the
        // result: after the load, the next call takes the host address from the loaded record.
        QCOMPARE(cfg.GetParamHostIp(), ""); // HostIP is not loaded yet
        QCOMPARE(cfg.GetDownloadFilePath(), "");
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.GetParamHostIp(), "10.0.0.1");
        config.write("[BANKPARAM]\nPARAMHOSTIP=10.0.0.2\n[Atktran]\nDownloadFilePath=%USERPROFILE%\\down\n");
        // The address was not empty at the last call and is kept, although the file now has a
        // PARAMHOSTIP of its own. The download path was still empty and is therefore read now.
        QCOMPARE(cfg.GetParamHostIp(), "10.0.0.1");
        QCOMPARE(cfg.GetDownloadFilePath(), "C:\\Users\\op\\down\\");
    }

    void downloadFilePath_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("profile-replaced") << "%USERPROFILE%\\down"
                                          << "C:\\Users\\op\\down\\";
        QTest::newRow("letter-case-of-the-name-counts") << "%userprofile%\\down"
                                                        << "%userprofile%\\down\\";
        QTest::newRow("separator-not-doubled") << "D:\\in\\"
                                               << "D:\\in\\";
        // The variable is replaced at both places, but a separator is added only at the end of the
        // whole text, not to each part.
        QTest::newRow("every-occurrence") << "%USERPROFILE%\\a;%USERPROFILE%"
                                          << "C:\\Users\\op\\a;C:\\Users\\op\\";
        // a path of this system, written with '/' only, keeps to '/'
        QTest::newRow("posix-path") << "/srv/down"
                                    << "/srv/down/";
        QTest::newRow("posix-path-with-separator") << "/srv/down/"
                                                   << "/srv/down/";
    }
    void downloadFilePath()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Setting the variable here gives the same result on systems that do not define it.
        ScopedEnv profile("USERPROFILE", "C:\\Users\\op");
        TestConfig config(("[Atktran]\nDownloadFilePath=" + value + "\n").toUtf8());
        CSysCfg cfg;
        QCOMPARE(cfg.GetDownloadFilePath(), expected);
    }

    void curHyIsReadOnEveryCall()
    {
        TestConfig config("[LOGIN]\nCURHY=0001\n");
        CSysCfg cfg;
        QCOMPARE(cfg.CurHy(), "0001");
        // Unlike the settings that are kept after their first reading, this one must follow the
        // file without a load or a new object.
        config.write("[LOGIN]\nCURHY=0002\n");
        QCOMPARE(cfg.CurHy(), "0002");
    }

    void aSettingThatCannotConvertIsReportedToItsCaller()
    {
        // 99999 does not fit into a qint16, whose largest value is 32767. The call by name still
        // succeeds: the getter returns its unread mark -100 and leaves number and source of the
        // error in the properties.
        TestConfig config("[rzgl]\nPrintLogMode=99999\n");
        std::unique_ptr<QObject> cfg(new CSysCfg);
        qint16 mode = 0;
        QVERIFY(QMetaObject::invokeMethod(cfg.get(), "GetPrintLogMode", Q_RETURN_ARG(qint16, mode)));
        QCOMPARE(mode, qint16(-100));
        QCOMPARE(cfg->property("LastErrorNumber").toInt(), 6);
        QCOMPARE(cfg->property("LastErrorSource").toString(), "CSysCfg.GetPrintLogMode()");
        config.write("[rzgl]\nPrintLogMode=1\n");
        // Because the failed reading left the unread mark, the corrected file is read on this
        // call, and the success sets the error number back to 0.
        QVERIFY(QMetaObject::invokeMethod(cfg.get(), "GetPrintLogMode", Q_RETURN_ARG(qint16, mode)));
        QCOMPARE(mode, qint16(1));
        QCOMPARE(cfg->property("LastErrorNumber").toInt(), 0);
    }

    // --- index operations and the account-number condition

    void indexOperationsByName()
    {
        TestConfig config(
            "[BANKPARAM]\nTOTALACCNO=2\nACCNOTYPE(0)=201*\nACCNOTYPE(1)=301??\nTOTALACCTYPE=1\n"
            "ACCTYPE(0)=x\nTotalAccState=1\nAccState(0)=s\n[SBMK]\nCheckUsefulLifeKind(0)=15\n");
        std::unique_ptr<CSysCfg> owner(new CSysCfg);
        QObject *cfg = owner.get();
        // The record is still empty before the load, so even index 0 lies past its end and gives
        // an empty text.
        QCOMPARE(invokeText(cfg, "GetAccNo", 0), "");
        QVERIFY(owner->GetParameter());
        QCOMPARE(invokeText(cfg, "GetAccNo", 1), "301??");
        QCOMPARE(invokeText(cfg, "GetAccNo", 2), "");
        QCOMPARE(invokeText(cfg, "GetBankAccNo", 1), "301??");
        QCOMPARE(invokeText(cfg, "GetAccType", 0), "x");
        QCOMPARE(invokeText(cfg, "GetAccType", 1), "");
        QCOMPARE(invokeText(cfg, "GetAccUse", 0), "");
        QCOMPARE(invokeText(cfg, "GetAccState", 0), "s");
        QCOMPARE(invokeText(cfg, "GetCurrencyId", 0), "");
        qint16 n = 0;
        QVERIFY(QMetaObject::invokeMethod(cfg, "GetAccNoLen", Q_RETURN_ARG(qint16, n), Q_ARG(qint16, 0)));
        // The length is that of the pattern "201*" with its wildcard, hence 4. Past the end the
        // result is -1, since 0 could be a length.
        QCOMPARE(n, qint16(4));
        QVERIFY(QMetaObject::invokeMethod(cfg, "GetAccNoLen", Q_RETURN_ARG(qint16, n), Q_ARG(qint16, 2)));
        QCOMPARE(n, qint16(-1));
        QVERIFY(QMetaObject::invokeMethod(cfg, "GetCheckUsefulLifeKinds", Q_RETURN_ARG(qint16, n),
                                          Q_ARG(qint16, 0)));
        QCOMPARE(n, qint16(15));
        QVERIFY(QMetaObject::invokeMethod(cfg, "GetCheckUsefulLifeKinds", Q_RETURN_ARG(qint16, n),
                                          Q_ARG(qint16, 1)));
        QCOMPARE(n, qint16(0));
        QStringList all;
        QVERIFY(QMetaObject::invokeMethod(cfg, "GetAccNoType", Q_RETURN_ARG(QStringList, all)));
        QCOMPARE(all, QStringList({"201*", "301??"}));
        // An index at or beyond the count is an ordinary empty answer and sets no error, in
        // contrast to an index below zero.
        QCOMPARE(cfg->property("LastErrorNumber").toInt(), 0);
    }

    void indexBelowZeroIsSubscriptOutOfRange_data()
    {
        QTest::addColumn<QString>("member");
        for (const char *m :
             {"GetAccNo", "GetBankAccNo", "GetAccType", "GetAccUse", "GetAccState", "GetCurrencyId"})
            QTest::newRow(m) << m;
    }
    void indexBelowZeroIsSubscriptOutOfRange()
    {
        QFETCH(QString, member);
        TestConfig config;
        CSysCfg cfg;
        QVERIFY(cfg.GetParameter());
        // The result is empty rather than the preset of invokeText, which shows that the member
        // did run and reported the bad index through the error properties.
        QCOMPARE(invokeText(&cfg, member.toLatin1().constData(), -1), "");
        QCOMPARE(cfg.LastErrorNumber(), 9);
        QCOMPARE(cfg.LastErrorSource(), "CSysCfg." + member + "()");
        // The stored error becomes a C++ exception only when the caller asks for it; the failed
        // call itself returned normally.
        QVERIFY_THROWS_EXCEPTION(tarnex::Error, cfg.raiseLastError());
        // -1 is also the answer for an index past the end, so a caller can tell the two cases
        // apart only by the error number.
        QCOMPARE(cfg.GetAccNoLen(-1), qint16(-1));
        QCOMPARE(cfg.LastErrorNumber(), 9);
        QCOMPARE(cfg.GetCheckUsefulLifeKinds(-5), qint16(0));
        QCOMPARE(cfg.LastErrorNumber(), 9);
    }

    void accNoTypeIsEmptyBeforeTheFirstLoad()
    {
        TestConfig config;
        CSysCfg cfg;
        // Asking for the list before a load is no error, whereas GetLocalQueryString fails in the
        // same state.
        QCOMPARE(cfg.GetAccNoType(), QStringList());
    }

    void localQueryString_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default-pattern") << QByteArray() << "ACCNO like '201_________' ";
        // The wildcards of the file are translated for LIKE, '*' to '%' and '?' to '_', and the
        // conditions are joined with "or". The blank at the end belongs to the result.
        QTest::newRow("two-patterns")
            << QByteArray("[BANKPARAM]\nTOTALACCNO=2\nACCNOTYPE(0)=201*\nACCNOTYPE(1)=301??\n")
            << "ACCNO like '201%' or ACCNO like '301__' ";
        // a quote in a pattern is doubled, so the pattern cannot end its literal
        QTest::newRow("quote-doubled")
            << QByteArray("[BANKPARAM]\nACCNOTYPE(0)=\"20'1\"\n") << "ACCNO like '20''1' ";
        // The quotes keep the blanks when the file is read, so it is the building of the query
        // that trims " 7* " to "7*" before it becomes '7%'. TOTALACCNO is absent, and the pattern
        // at index 0 is used all the same.
        QTest::newRow("quoted-blanks-trimmed")
            << QByteArray("[BANKPARAM]\nACCNOTYPE(0)=\" 7* \"\n") << "ACCNO like '7%' ";
    }
    void localQueryString()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        TestConfig config(file);
        // Held as a QObject, the configuration can be loaded and queried only by name, which also
        // checks that both members are open to such callers.
        std::unique_ptr<QObject> cfg(new CSysCfg);
        bool ok = false;
        QVERIFY(QMetaObject::invokeMethod(cfg.get(), "GetParameter", Q_RETURN_ARG(bool, ok)));
        QVERIFY(ok);
        QString text;
        QVERIFY(QMetaObject::invokeMethod(cfg.get(), "GetLocalQueryString", Q_RETURN_ARG(QString, text)));
        QCOMPARE(text, expected);
    }

    void localQueryStringFailsOnARecordNeverLoaded()
    {
        TestConfig config;
        CSysCfg cfg;
        // Even the default pattern appears only after a load; without one the text is empty and an
        // error is recorded.
        QCOMPARE(cfg.GetLocalQueryString(), "");
        QCOMPARE(cfg.LastErrorNumber(), 5);
        QCOMPARE(cfg.LastErrorSource(), "CSysCfg.GetLocalQueryString()");
    }

    void doubleSealQuotaByVoucherType_data()
    {
        QTest::addColumn<int>("pztype");
        QTest::addColumn<double>("expected");
        // Type 3 is listed at index 0 with 100 and at index 1 with 200, and the lower index
        // decides. Type 9 is not listed and falls back to the general quota of 50.
        QTest::newRow("first-listing-wins") << 3 << 100.0;
        QTest::newRow("listed-once") << 4 << 300.0;
        QTest::newRow("not-listed-takes-the-quota") << 9 << 50.0;
    }
    void doubleSealQuotaByVoucherType()
    {
        QFETCH(int, pztype);
        QFETCH(double, expected);
        TestConfig config(
            "[SBMK]\nDoubleSeal=1\nDoubleSealQuota=50\nTotalSpecialDoubleSealQuota=3\n"
            "SpecialDoubleSealPztype(0)=3\nSpecialDoubleSealPztype(1)=3\nSpecialDoubleSealPztype(2)=4\n"
            "SpecialDoubleSealQuota(0)=100\nSpecialDoubleSealQuota(1)=200\nSpecialDoubleSealQuota(2)=300\n");
        std::unique_ptr<CSysCfg> owner(new CSysCfg);
        QVERIFY(owner->GetParameter());
        double quota = -1;
        // Q_ARG passes the type name along, and the member is found only with the exact type, so
        // the int from the data table is converted first.
        const qint16 type = qint16(pztype);
        QVERIFY(QMetaObject::invokeMethod(owner.get(), "GetDoubleSealQuotaByPztype",
                                          Q_RETURN_ARG(double, quota), Q_ARG(qint16, type)));
        QCOMPARE(quota, expected);
    }

    void noDoubleSealGivesZeroForEveryType()
    {
        // The switch outranks both amounts: type 3 would otherwise get its listed 100 and type 0
        // the general 50, yet both must give 0.
        TestConfig config("[SBMK]\nDoubleSeal=0\nDoubleSealQuota=50\nTotalSpecialDoubleSealQuota=1\n"
                          "SpecialDoubleSealPztype(0)=3\nSpecialDoubleSealQuota(0)=100\n");
        CSysCfg cfg;
        QVERIFY(cfg.GetParameter());
        QCOMPARE(cfg.GetDoubleSealQuotaByPztype(3), 0.0);
        QCOMPARE(cfg.GetDoubleSealQuotaByPztype(0), 0.0);
    }
};

// Supplies main() with an application object and runs the class. The .moc file has to be included
// below because the Q_OBJECT class is declared in a .cpp file; without it the meta-object code
// would be missing at link time.
QTEST_MAIN(CSysCfgProfileTest)
#include "CSysCfgProfileTest.moc"
