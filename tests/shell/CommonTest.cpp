/*
 * Tests the shared helpers. AmountInWords writes money in Chinese capital numerals. SafeFileName
 * and FileInFolder turn data into file names. Scramble is the reversible text transform stored in
 * cfg.ini. FormatDate, the prompt helpers ShowInfo, ConfirmDelete and ConfirmYesNo, and
 * CheckActive are also covered. Prompts go through TPromptGuard, which records each call's name,
 * kind and text and returns any answer queued with Answer, so no dialog is shown.
 */
#include "core/Common.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "data/DataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An open data set without a database.
class TOpenSet : public TDataSet {
public:
    // Setting an empty row list is enough to make the data set count as open for CheckActive.
    TOpenSet() { SetRows({}); }
};
} // namespace

class CommonTest : public QObject {
    Q_OBJECT
private slots:
    void amountInWords_data() {
        AddColumns<double, QString>({"amount", "words"});
        // Zero gives an empty string, and amounts below one yuan have no yuan part.
        AddRow("zero", 0.0, QString());
        AddRow("0.50", 0.50, QStringLiteral("伍角"));
        AddRow("0.05", 0.05, QStringLiteral("伍分"));
        AddRow("10", 10.0, QStringLiteral("壹拾元整"));
        AddRow("100.50", 100.50, QStringLiteral("壹佰元伍角"));
        // A missing jiao between yuan and fen is written with the zero character, while a missing
        // fen is simply left out, as in 100.50.
        AddRow("100.05", 100.05, QStringLiteral("壹佰元零伍分"));
        AddRow("101", 101.0, QStringLiteral("壹佰零壹元整"));
        AddRow("1234.56", 1234.56, QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
        AddRow("100000", 100000.0, QStringLiteral("壹拾万元整"));
        AddRow("20000.30", 20000.30, QStringLiteral("贰万元叁角"));
        AddRow("1e10", 10000000000.0, QStringLiteral("壹佰亿元整"));
        AddRow("1000000001.01", 1000000001.01, QStringLiteral("壹拾亿零壹元零壹分"));
        // the top of the range uses every unit
        AddRow("max", 9999999999999.99,
               QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元"
                              "玖角玖分"));
        // 1e12 + 1 needs both the wan and the yi units, with the zero character bridging the gap
        // to one yuan.
        AddRow("1e12 + 1", 1000000000001.0, QStringLiteral("壹万亿零壹元整"));
        // half a fen goes to the even neighbour
        AddRow("0.125 down", 0.125, QStringLiteral("壹角贰分"));
        AddRow("0.375 up", 0.375, QStringLiteral("叁角捌分"));
        // chosen for the out-of-range amounts
        AddRow("negative", -1234.56, QStringLiteral("负壹仟贰佰叁拾肆元伍角陆分"));
        // An amount that rounds to zero, one at 1e13 or above the top of the range, and NaN all
        // give an empty string.
        AddRow("rounds to zero", -0.004, QString());
        AddRow("ten trillion", 1e13, QString());
        AddRow("nan", qQNaN(), QString());
    }
    void amountInWords() {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(AmountInWords(amount), words);
    }

    // Names from data never leave the folder they are joined to.
    void safeFileNames_data() {
        AddColumns<QString, QString>({"name", "safe"});
        AddRow("bill number", "XS12030001", "XS12030001");
        // Separators become "_", and so does a leading run of dots: "../../x" becomes ".._.._x"
        // and then "___.._x". For the same reason "." gives "_" and ".." gives "__".
        AddRow("climbing out", "../../x", "___.._x");
        AddRow("absolute", "/etc/passwd", "_etc_passwd");
        AddRow("backslashes", "..\\..\\x", "___.._x");
        AddRow("dot", ".", "_");
        AddRow("dot dot", "..", "__");
        AddRow("hidden", ".bashrc", "_bashrc");
        AddRow("control characters", "a\nb\tc\x01", "a_b_c_");
        AddRow("Chinese kept", "销售单 1", "销售单 1");
        // A blank name becomes "file", and control characters become "_".
        AddRow("blank", "   ", "file");
    }
    void safeFileNames() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafeFileName(name), safe);
        QTemporaryDir dir;
        const QString path = FileInFolder(dir.path(), name);
        // For every row, FileInFolder places the file directly in the given folder.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
    }

    void scramble_data() {
        QTest::addColumn<QString>("text");
        AddRow("password", QStringLiteral("s3cret!Pass"));
        AddRow("path", QStringLiteral("/home/用户/数据/qzsale.db"));
        AddRow("chinese", QStringLiteral("澜拓销售管理系统网络版"));
        AddRow(
            "connection string",
            QStringLiteral("Provider=PostgreSQL;Data Source=db1;User ID=sa;Password=x;Port=5432"));
        AddRow("ini syntax", QStringLiteral("a=b;c,\"d\" #e\\f"));
        AddRow("emoji", QStringLiteral("pw😀x"));
        // The row covers every printable ASCII character, 0x20 to 0x7E.
        AddRow("all ascii", [] {
            QString s;
            for (char16_t c = 0x20; c < 0x7F; ++c)
                s += QChar(c);
            return s;
        }());
    }
    void scramble() {
        QFETCH(QString, text);
        const QString scrambled = Scramble(text);
        // The result keeps the length and differs from the input, and scrambling it again restores
        // the input, so Scramble is its own inverse.
        QCOMPARE(scrambled.size(), text.size());
        QVERIFY(scrambled != text);
        QCOMPARE(Scramble(scrambled), text);
        // nothing that breaks an INI line or a Key=Value; string appears by scrambling
        for (qsizetype i = 0; i < scrambled.size(); ++i) {
            const QChar c = scrambled.at(i);
            if (c != text.at(i)) {
                // A changed character must be at least U+0020, must not be a control or format
                // character, and must not be one of the listed INI separators.
                QVERIFY2(c.unicode() >= 0x20 && !QStringLiteral("=;\"'#,\\ ").contains(c) &&
                             c.category() != QChar::Other_Control &&
                             c.category() != QChar::Other_Format,
                         qPrintable(QStringLiteral("position %1: U+%2")
                                        .arg(i)
                                        .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
            }
        }
        // and it survives a cfg.ini as the configuration writes it
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cfg.ini"));
        {
            // The scope ends here so QSettings writes the file before it is read back below.
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("db/mssqlPw"), scrambled);
        }
        QSettings ini(file, QSettings::IniFormat);
        QCOMPARE(Scramble(ini.value(QStringLiteral("db/mssqlPw")).toString()), text);
    }

    void scrambleIsItsOwnInverseOnEveryCharacter() {
        // every BMP code unit at every key position, so no pair can be mapped one way only
        for (int pos = 0; pos < 10; ++pos) {
            // The changed unit is always the last one, so each of the 10 key positions is tried
            // with all 65536 code units.
            QString text(pos + 1, QLatin1Char('a'));
            for (int u = 0; u <= 0xFFFF; ++u) {
                text[pos] = QChar(char16_t(u));
                const QString once = Scramble(text);
                if (Scramble(once) != text) {
                    QFAIL(qPrintable(QStringLiteral("U+%1 at %2").arg(u, 4, 16).arg(pos)));
                }
                const char16_t out = once.at(pos).unicode();
                // A changed unit must also avoid the surrogate range and everything from U+FFF0
                // up, so the result stays valid text.
                if (out != u && (out < 0x20 || out == '=' || out == ';' ||
                                 (out >= 0xD800 && out <= 0xDFFF) || out >= 0xFFF0)) {
                    QFAIL(qPrintable(
                        QStringLiteral("U+%1 became U+%2").arg(u, 4, 16).arg(out, 4, 16)));
                }
            }
        }
    }

    void scrambleEmpty() { QCOMPARE(Scramble(QString()), QString()); }

    void formatDate() {
        const QLocale saved;
        // A German default locale shows that the date is always yyyy-MM-dd, with a four-digit year
        // such as 0987.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(FormatDate(QDate(2012, 3, 5)), QStringLiteral("2012-03-05"));
        QCOMPARE(FormatDate(QDate(987, 12, 31)), QStringLiteral("0987-12-31"));
        QLocale::setDefault(saved);
        // An invalid date gives an empty string.
        QCOMPARE(FormatDate(QDate()), QString());
    }

    void prompts_data() {
        AddColumns<QString, QString, QVariant, QString, int, QString, bool>(
            {"routine", "argument", "answer", "call", "kind", "text", "result"});
        const int info = int(TPromptKind::Information);
        const int warn = int(TPromptKind::Warning);
        const int conf = int(TPromptKind::Confirmation);
        AddRow("info", "ShowInfo", QStringLiteral("已保存"), QVariant(), "Message", info,
               QStringLiteral("\r\n已保存\t"), false);
        AddRow("delete ok", "ConfirmDelete", QStringLiteral("客户 张三"), QVariant(true),
               "OkCancel", warn, QStringLiteral("\r您确定要删除 客户 张三 吗?\t\t"), true);
        // With an empty argument, the delete question names a default phrase in its place.
        AddRow("delete empty, cancel", "ConfirmDelete", QString(), QVariant(false), "OkCancel",
               warn, QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"), false);
        // A confirmation with no queued answer counts as no.
        AddRow("delete unanswered", "ConfirmDelete", QString(), QVariant(), "OkCancel", warn,
               QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"), false);
        AddRow("yes", "ConfirmYesNo", QStringLiteral("继续吗?"), QVariant(true), "YesNo", conf,
               QStringLiteral("\r继续吗?"), true);
        AddRow("no", "ConfirmYesNo", QStringLiteral("继续吗?"), QVariant(false), "YesNo", conf,
               QStringLiteral("\r继续吗?"), false);
    }
    void prompts() {
        QFETCH(QString, routine);
        QFETCH(QString, argument);
        QFETCH(QVariant, answer);
        QFETCH(QString, call);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, result);
        TPromptGuard prompt;
        // Only rows that have an answer queue one; the others test the default.
        if (answer.isValid()) {
            prompt->Answer(answer);
        }
        bool got = false;
        if (routine == "ShowInfo") {
            ShowInfo(argument);
        } else if (routine == "ConfirmDelete") {
            got = ConfirmDelete(argument);
        } else {
            got = ConfirmYesNo(argument);
        }
        QCOMPARE(got, result);
        // Each routine shows exactly one prompt, with the recorded call name and kind from the
        // row.
        QCOMPARE(prompt->Entries().size(), 1);
        QCOMPARE(prompt->Entries().first().Call, call);
        QCOMPARE(int(prompt->Entries().first().Kind), kind);
        QCOMPARE(prompt->LastText(), text);
    }

    void checkActive() {
        TPromptGuard prompt;
        TDataSet closed;
        QVERIFY(!CheckActive(&closed));
        QVERIFY(!CheckActive(nullptr));
        // Both a closed data set and a null pointer are refused, each with one prompt of the same
        // text.
        QCOMPARE(prompt->Texts(),
                 QStringList(2, QStringLiteral("\r\n\r\n系统提示：请先打开数据集再操作.\t")));
        // Clear empties the record, so the open case can check that no prompt was shown.
        prompt->Clear();
        TOpenSet open;
        QVERIFY(CheckActive(&open));
        QVERIFY(prompt->Entries().isEmpty());
    }
};

QZ_REGISTER_TEST(CommonTest)
#include "CommonTest.moc"
