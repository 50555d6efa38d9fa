/*
 * Checks that TNumberText accepts one number format and refuses the rest: optional blanks and
 * sign, a point for decimals, commas only as thousands groups, and an exponent only without
 * grouping. Every refusal must give a reason that quotes the trimmed text. A second table checks
 * turning variants into int, with and without rounding. A last case shows that float and integer
 * fields of a client data set apply the same rules: they throw EQzError and keep their old value.
 */
#include "data/NumberText.h"
#include "DataRows.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "data/ClientDataSet.h"

#include <QTest>
#include <limits>

// Typed and imported numbers take one format; everything else is refused with the text.
class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        AddColumns<QString, bool, double>({"text", "ok", "value"});
        AddRow("plain", "1234.56", true, 1234.56);
        AddRow("blanks and sign", "  -0.5 ", true, -0.5);
        AddRow("plus", "+3", true, 3.0);
        AddRow("point first", ".5", true, 0.5);
        AddRow("point last", "7.", true, 7.0);
        AddRow("grouped", "1,234.56", true, 1234.56);
        AddRow("grouped millions", "-1,234,567", true, -1234567.0);
        AddRow("exponent", "1.5E+3", true, 1500.0);
        // In these rows a comma is accepted only before a group of three digits, so 1,5 and 12,34
        // fail rather than being read as decimal commas.
        AddRow("decimal comma", "1,5", false, 0.0);
        AddRow("european", "1.234,56", false, 0.0);
        AddRow("bad grouping", "12,34", false, 0.0);
        AddRow("group after point", "1.234,567", false, 0.0);
        AddRow("grouped with exponent", "1,234e5", false, 0.0);
        // Text that a double parser would turn into NaN or infinity is refused, including 1e400,
        // which overflows.
        AddRow("nan", "nan", false, 0.0);
        AddRow("inf", "-inf", false, 0.0);
        AddRow("beyond double", "1e400", false, 0.0);
        AddRow("hex", "0x10", false, 0.0);
        AddRow("other digits", QString::fromUtf8("١٢"), false, 0.0);
        AddRow("empty", "", false, 0.0);
        AddRow("two points", "1.2.3", false, 0.0);
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // d starts at -1 so a passing row shows that Parse wrote the result; on failure d is not
        // checked.
        double d = -1;
        QString why;
        QCOMPARE(TNumberText::Parse(text, &d, &why), ok);
        if (ok) {
            QCOMPARE(d, value);
        } else {
            // The reason must contain the trimmed input in double quotes; for the empty row that
            // is just two quote marks.
            QVERIFY2(why.contains(QLatin1Char('"') + text.trimmed() + QLatin1Char('"')),
                     qPrintable(why));
        }
    }

    void toInt_data() {
        AddColumns<QVariant, bool, bool, int>({"value", "round", "ok", "result"});
        AddRow("text", QVariant("42"), false, true, 42);
        AddRow("whole decimal text", QVariant("3.0"), false, true, 3);
        // -2147483648 is the lowest int and fits, while 2147483648 is one past the highest and is
        // refused instead of wrapping.
        AddRow("lowest", QVariant("-2147483648"), false, true, std::numeric_limits<int>::min());
        AddRow("one beyond", QVariant("2147483648"), false, false, 0);
        AddRow("fraction", QVariant(2.5), false, false, 0);
        // Without rounding a fractional double is refused; with round set, 2.5 becomes 3.
        AddRow("fraction read back", QVariant(2.5), true, true, 3);
        // Rounding does not help values outside int range: 1e10, 2^40 and NaN are refused even
        // with round set.
        AddRow("huge double", QVariant(1e10), true, false, 0);
        AddRow("long long", QVariant(qlonglong(1) << 40), true, false, 0);
        AddRow("nan", QVariant(std::numeric_limits<double>::quiet_NaN()), true, false, 0);
        AddRow("decimal comma", QVariant("1,5"), false, false, 0);
    }
    void toInt() {
        QFETCH(QVariant, value);
        QFETCH(bool, round);
        QFETCH(bool, ok);
        QFETCH(int, result);
        // i starts at -1 so success must overwrite it; on failure only a non-empty reason is
        // required.
        int i = -1;
        QString why;
        QCOMPARE(TNumberText::ToInt(value, round, &i, &why), ok);
        if (ok) {
            QCOMPARE(i, result);
        } else {
            QVERIFY(!why.isEmpty());
        }
    }

    // Fields take typed text the same way: refused text leaves the field as it was.
    void fieldsRefuseLooseText() {
        TQzClientDataSet set;
        TField* f = set.AddField(TFieldKind::Float, "F", false, "F");
        TField* i = set.AddField(TFieldKind::Integer, "I", false, "I");
        set.CreateDataSet();
        set.Append();
        f->SetValue(QStringLiteral("1,234.5"));
        QCOMPARE(f->AsFloat(), 1234.5);
        // Each refused text throws and the field still reads 1234.5, so a failed SetValue leaves
        // the earlier value.
        for (const char* bad : {"1,5", "nan", "1e400"}) {
            QVERIFY_THROWS_EXCEPTION(EQzError, f->SetValue(QString::fromLatin1(bad)));
            QCOMPARE(f->AsFloat(), 1234.5);
        }
        // Integer fields refuse 99999999999 because it is out of range and 2.5 because it has a
        // fraction; neither is truncated.
        QVERIFY_THROWS_EXCEPTION(EQzError, i->SetValue(QStringLiteral("99999999999")));
        QVERIFY_THROWS_EXCEPTION(EQzError, i->SetValue(QStringLiteral("2.5")));
        i->SetValue(QStringLiteral("-7"));
        QCOMPARE(i->AsInteger(), -7);
        // Post succeeds after the refused attempts, so the throws left the appended row usable.
        set.Post();
    }
};

QZ_REGISTER_TEST(NumberTextTest)
#include "NumberTextTest.moc"
