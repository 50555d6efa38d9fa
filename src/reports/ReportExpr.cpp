/*
 * Parses and evaluates the expressions that report texts hold in square brackets. TLexer splits a
 * string into tokens. TParser descends through or, and, not, comparisons, sums, products, signs
 * and primaries, building a tree of shared TRptExprNode pointers, and it caps both its own
 * recursion and the tree's height. ParseText cuts a text into literal parts and parsed
 * expressions. TRptExpr's helpers convert values loosely between number, truth, text and formatted
 * text, and TRptEvaluator::Eval walks a tree with them, handing names and aggregates to NameValue
 * and AggregateValue.
 */
#include "reports/ReportExpr.h"

#include "core/Common.h"
#include "data/DataSet.h"
#include "data/Database.h"
#include "core/Common.h"
#include "core/Errors.h"

#include <cmath>

namespace {

// End is also what a default TToken holds, so an exhausted lexer returns a token with no setup.
enum class TTok { End, Number, String, Name, Op, LParen, RParen, Comma, Error };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;
    double Number = 0;
};

bool IsNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') ||
           c == QLatin1Char('#');
}

class TLexer {
public:
    // Only a reference to the text is kept, so the string must outlive the lexer.
    explicit TLexer(const QString& s) : m_s(s) {}

    TToken Next() {
        while (m_i < m_s.size() && m_s[m_i].isSpace()) {
            ++m_i;
        }
        TToken t;
        if (m_i >= m_s.size()) {
            return t;
        }
        const QChar c = m_s[m_i];
        // ".5" starts a number as well. Digits and dots are taken greedily, so "1.2.3" fails to
        // convert and becomes an Error token.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.'))) {
                ++m_i;
            }
            bool ok = false;
            t.Number = m_s.mid(start, m_i - start).toDouble(&ok);
            t.Kind = ok ? TTok::Number : TTok::Error;
            return t;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++m_i;
            QString text;
            while (m_i < m_s.size()) {
                if (m_s[m_i] == quote) {
                    // a doubled quote stands for itself
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == quote) {
                        text += quote;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    t.Kind = TTok::String;
                    t.Text = text;
                    return t;
                }
                text += m_s[m_i++];
            }
            t.Kind = TTok::Error;
            return t;
        }
        // Names may hold dots and '#', so "d1.Qty" is one name token.
        if (IsNameStart(c)) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && IsNameChar(m_s[m_i])) {
                ++m_i;
            }
            t.Kind = TTok::Name;
            t.Text = m_s.mid(start, m_i - start);
            return t;
        }
        // Every other character is consumed, so an unknown one gives a single Error token.
        ++m_i;
        switch (c.unicode()) {
        case '(':
            t.Kind = TTok::LParen;
            return t;
        case ')':
            t.Kind = TTok::RParen;
            return t;
        case ',':
            t.Kind = TTok::Comma;
            return t;
        case '+':
        case '-':
        case '*':
        case '/':
        case '=':
            t.Kind = TTok::Op;
            t.Text = c;
            return t;
        case '<':
        case '>':
            t.Kind = TTok::Op;
            t.Text = c;
            // Forms "<=", ">=" and "<>"; "><" stays two tokens.
            if (m_i < m_s.size() &&
                (m_s[m_i] == QLatin1Char('=') || (c == QLatin1Char('<') && m_s[m_i] == '>'))) {
                t.Text += m_s[m_i++];
            }
            return t;
        default:
            t.Kind = TTok::Error;
            return t;
        }
    }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

// Nesting beyond this is refused: the parser, the evaluator and the tree's destruction all
// recurse, and a template from the shared database must not overflow a workstation's stack.
constexpr int kMaxDepth = 200;

class TParser {
public:
    // Reads the first token at once, so m_tok always holds the current token that each Parse step
    // looks at.
    explicit TParser(const QString& s) : m_lex(s) { Advance(); }
    bool TooDeep = false;

    // A full expression followed by more tokens fails: "1 2" parses the 1 and then meets a Number
    // instead of End.
    TRptExprPtr ParseAll() {
        TRptExprPtr e = ParseOr();
        if (e && m_tok.Kind != TTok::End) {
            Fail(QStringLiteral("表达式后面有多余的内容"));
            return nullptr;
        }
        return e;
    }
    QString Error;

private:
    void Advance() { m_tok = m_lex.Next(); }
    TRptExprPtr Fail(const QString& message) {
        // The first message is kept, so the innermost failure is reported.
        if (Error.isEmpty()) {
            Error = message;
        }
        return nullptr;
    }
    bool IsWord(const char* word) const {
        return m_tok.Kind == TTok::Name &&
               m_tok.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // A node's height is one more than its tallest argument; leaves keep the node's default. A
    // node that grows too tall makes the whole parse fail.
    TRptExprPtr Make(TRptExprNode::TKind kind, const QString& text, QVector<TRptExprPtr> args) {
        auto n = std::make_shared<TRptExprNode>();
        n->Kind = kind;
        n->Text = text;
        for (const TRptExprPtr& a : args) {
            n->Height = std::max(n->Height, a->Height + 1);
        }
        n->Args = std::move(args);
        // "1+1+1+..." nests without recursing here, so the tree's height is bounded as well
        return n->Height > kMaxDepth ? DepthFail() : n;
    }
    TRptExprPtr DepthFail() {
        TooDeep = true;
        // Clears any earlier message so the depth message is the one reported.
        Error.clear();
        return Fail(QStringLiteral("表达式嵌套太深(最多 %1 层)").arg(kMaxDepth));
    }
    // Counts the recursion of the descent itself.
    struct TDepthGuard {
        // Counts up on construction and down in the destructor, so every return path restores the
        // count.
        explicit TDepthGuard(int& depth) : m_depth(++depth) {}
        ~TDepthGuard() { --m_depth; }
        int& m_depth;
    };

    TRptExprPtr ParseOr() {
        // Only or, not and the signs count here; brackets and function arguments all re-enter
        // ParseOr, so each nesting level costs one.
        TDepthGuard guard(m_depth);
        if (m_depth > kMaxDepth) {
            return DepthFail();
        }
        TRptExprPtr left = ParseAnd();
        // Binding from loosest to tightest: or, and, not, comparisons, + and -, * and /, signs,
        // primaries. Each loop builds to the left: "10-3-2" is (10-3)-2 = 5.
        while (left && IsWord("or")) {
            Advance();
            TRptExprPtr right = ParseAnd();
            if (!right) {
                return nullptr;
            }
            left = Make(TRptExprNode::Binary, QStringLiteral("or"), {left, right});
        }
        return left;
    }
    TRptExprPtr ParseAnd() {
        TRptExprPtr left = ParseNot();
        while (left && IsWord("and")) {
            Advance();
            TRptExprPtr right = ParseNot();
            if (!right) {
                return nullptr;
            }
            left = Make(TRptExprNode::Binary, QStringLiteral("and"), {left, right});
        }
        return left;
    }
    TRptExprPtr ParseNot() {
        // not binds looser than a comparison, so "not a = b" means not (a = b).
        if (IsWord("not")) {
            TDepthGuard guard(m_depth);
            if (m_depth > kMaxDepth) {
                return DepthFail();
            }
            Advance();
            TRptExprPtr e = ParseNot();
            return e ? Make(TRptExprNode::Unary, QStringLiteral("not"), {e}) : nullptr;
        }
        return ParseCompare();
    }
    TRptExprPtr ParseCompare() {
        TRptExprPtr left = ParseAdd();
        // Comparisons also chain to the left: "1 < 2 < 3" is (1 < 2) < 3, and true counts as 1, so
        // the result is true.
        while (left && m_tok.Kind == TTok::Op &&
               (m_tok.Text == QLatin1String("=") || m_tok.Text.startsWith(QLatin1Char('<')) ||
                m_tok.Text.startsWith(QLatin1Char('>')))) {
            const QString op = m_tok.Text;
            Advance();
            TRptExprPtr right = ParseAdd();
            if (!right) {
                return nullptr;
            }
            left = Make(TRptExprNode::Binary, op, {left, right});
        }
        return left;
    }
    TRptExprPtr ParseAdd() {
        TRptExprPtr left = ParseMul();
        while (left && m_tok.Kind == TTok::Op &&
               (m_tok.Text == QLatin1String("+") || m_tok.Text == QLatin1String("-"))) {
            const QString op = m_tok.Text;
            Advance();
            TRptExprPtr right = ParseMul();
            if (!right) {
                return nullptr;
            }
            left = Make(TRptExprNode::Binary, op, {left, right});
        }
        return left;
    }
    TRptExprPtr ParseMul() {
        TRptExprPtr left = ParseUnary();
        while (left && m_tok.Kind == TTok::Op &&
               (m_tok.Text == QLatin1String("*") || m_tok.Text == QLatin1String("/"))) {
            const QString op = m_tok.Text;
            Advance();
            TRptExprPtr right = ParseUnary();
            if (!right) {
                return nullptr;
            }
            left = Make(TRptExprNode::Binary, op, {left, right});
        }
        return left;
    }
    TRptExprPtr ParseUnary() {
        if (m_tok.Kind == TTok::Op &&
            (m_tok.Text == QLatin1String("-") || m_tok.Text == QLatin1String("+"))) {
            TDepthGuard guard(m_depth);
            if (m_depth > kMaxDepth) {
                return DepthFail();
            }
            const QString op = m_tok.Text;
            Advance();
            TRptExprPtr e = ParseUnary();
            if (!e) {
                return nullptr;
            }
            // A leading + leaves no node; "--5" becomes two nested negations.
            return op == QLatin1String("-") ? Make(TRptExprNode::Unary, op, {e}) : e;
        }
        return ParsePrimary();
    }
    TRptExprPtr ParsePrimary() {
        switch (m_tok.Kind) {
        case TTok::Number: {
            auto n = Make(TRptExprNode::Constant, QString(), {});
            n->Value = m_tok.Number;
            Advance();
            return n;
        }
        case TTok::String: {
            auto n = Make(TRptExprNode::Constant, QString(), {});
            n->Value = m_tok.Text;
            Advance();
            return n;
        }
        case TTok::LParen: {
            Advance();
            TRptExprPtr e = ParseOr();
            if (!e) {
                return nullptr;
            }
            if (m_tok.Kind != TTok::RParen) {
                return Fail(QStringLiteral("缺少右括号"));
            }
            Advance();
            return e;
        }
        case TTok::Name: {
            const QString name = m_tok.Text;
            Advance();
            if (m_tok.Kind != TTok::LParen) {
                // true and false are constants in any case, but only when no bracket follows.
                if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                    auto n = Make(TRptExprNode::Constant, QString(), {});
                    n->Value = name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                    return n;
                }
                // Name nodes keep the text as written; NameValue resolves them.
                return Make(TRptExprNode::Name, name, {});
            }
            Advance();
            QVector<TRptExprPtr> args;
            // "F()" gives a call with no arguments.
            if (m_tok.Kind != TTok::RParen) {
                for (;;) {
                    TRptExprPtr a = ParseOr();
                    if (!a) {
                        return nullptr;
                    }
                    args << a;
                    if (m_tok.Kind == TTok::Comma) {
                        Advance();
                        continue;
                    }
                    break;
                }
            }
            if (m_tok.Kind != TTok::RParen) {
                return Fail(QStringLiteral("函数 %1 缺少右括号").arg(name));
            }
            Advance();
            // Function names are stored upper-case, so calls match in any case and IsAggregate and
            // Eval compare upper-case names.
            return Make(TRptExprNode::Call, name.toUpper(), args);
        }
        case TTok::End:
            return Fail(QStringLiteral("表达式不完整"));
        default:
            return Fail(QStringLiteral("表达式中有不认识的符号"));
        }
    }

    TLexer m_lex;
    TToken m_tok;
    int m_depth = 0;
};

QString TrimNumber(double v) {
    // Whole values below 1e15 print with no decimals (3.0 gives "3"); larger ones fall to the
    // general form, so 1e15 gives "1e+15".
    if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::floor(v)) {
        return QString::number(qint64(v));
    }
    // 15 significant digits hide the binary noise of sums (0.1 + 0.2)
    return QString::number(v, 'g', 15);
}

} // namespace

bool TRptExprNode::IsAggregate() const {
    if (Kind != Call) {
        return false;
    }
    // These five calls are worked out by AggregateValue rather than by evaluating their arguments
    // in Eval.
    return Text == QLatin1String("SUM") || Text == QLatin1String("COUNT") ||
           Text == QLatin1String("AVG") || Text == QLatin1String("MIN") ||
           Text == QLatin1String("MAX");
}

void TRptExprNode::Visit(const std::function<void(TRptExprNode&)>& fn) {
    // The node is visited before its arguments, left to right, and fn may change each node.
    fn(*this);
    for (const TRptExprPtr& a : Args) {
        a->Visit(fn);
    }
}

TRptExprPtr TRptExpr::Parse(const QString& text, QString* error, bool* tooDeep) {
    TParser p(text);
    TRptExprPtr e = p.ParseAll();
    // error is filled only on failure, with a general message when the parser left none; tooDeep
    // is written whenever it is given.
    if (!e && error) {
        *error = p.Error.isEmpty() ? QStringLiteral("表达式不正确") : p.Error;
    }
    if (tooDeep) {
        *tooDeep = p.TooDeep;
    }
    return e;
}

QList<TRptTextPart> TRptExpr::ParseText(const QString& text) {
    QList<TRptTextPart> parts;
    QString literal;
    qsizetype i = 0;
    // "Qty [d1.Qty] pcs" gives the literal "Qty ", the expression d1.Qty and the literal " pcs";
    // neighbouring literal pieces join into one part.
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // the matching bracket: expressions hold no brackets of their own, but quoted texts
        // inside may
        qsizetype j = i + 1;
        QChar quote;
        while (j < text.size()) {
            // Inside quotes every character, ']' included, is skipped; a doubled quote closes and
            // reopens the text, so it stays quoted.
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote) {
                    quote = QChar();
                }
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char(']')) {
                break;
            }
            ++j;
        }
        // A '[' with no closing bracket leaves the rest of the text literal.
        if (j >= text.size()) {
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        QString error;
        bool tooDeep = false;
        // An empty bracket, or one that does not parse, such as "[1 +]", stays in the text with
        // its brackets.
        TRptExprPtr e = source.trimmed().isEmpty() ? nullptr : Parse(source, &error, &tooDeep);
        if (tooDeep) {
            // not printed as literal text: the template itself is at fault
            throw EQzError(QStringLiteral("报表模板中的表达式 [%1…] 不能使用: %2.")
                               .arg(source.left(30), error));
        }
        if (!e) {
            literal += text.mid(i, j - i + 1);
        } else {
            if (!literal.isEmpty()) {
                parts << TRptTextPart{literal, nullptr, QString()};
                literal.clear();
            }
            // The trimmed source is kept with the tree.
            parts << TRptTextPart{QString(), e, source.trimmed()};
        }
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        parts << TRptTextPart{literal, nullptr, QString()};
    }
    return parts;
}

bool TRptExpr::IsNumber(const QVariant& v) {
    // Only these storage types count as numbers; booleans and numeric texts do not.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool TRptExpr::IsDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

double TRptExpr::ToNumber(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        return 0;
    }
    if (v.typeId() == QMetaType::Bool) {
        return v.toBool() ? 1 : 0;
    }
    // A text converts only when it is a whole number after trimming: " 12.5 " gives 12.5, "abc"
    // gives 0.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

bool TRptExpr::ToBool(const QVariant& v) {
    // A text is false when empty, "0" or "false" in any case, and true otherwise; numbers are true
    // when not zero.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return !s.isEmpty() && s != QLatin1String("0") &&
               s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    if (IsNumber(v)) {
        return v.toDouble() != 0;
    }
    return v.toBool();
}

QString TRptExpr::ToText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        return QString();
    }
    if (IsNumber(v)) {
        return TrimNumber(v.toDouble());
    }
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // A date-time at midnight prints as a plain date.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::Bool) {
        // Booleans print as the two Chinese words for yes and no rather than as true and false.
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    return v.toString();
}

QString TRptExpr::Format(const QVariant& v, const QString& format) {
    if (format.isEmpty()) {
        return ToText(v);
    }
    if (IsNumber(v)) {
        // Dates use Qt's date format letters; an invalid date prints as nothing.
        return TField::FormatNumber(v.toDouble(), format);
    }
    if (IsDate(v)) {
        const QDateTime dt =
            v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        return dt.isValid() ? dt.toString(format) : QString();
    }
    // a numeric text formats as a number (values handed over as texts by the caller)
    if (v.typeId() == QMetaType::QString && !format.contains(QLatin1Char('y'))) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) {
            return TField::FormatNumber(d, format);
        }
    }
    return ToText(v);
}

QVariant TRptEvaluator::Eval(const TRptExprNode& n) {
    switch (n.Kind) {
    case TRptExprNode::Constant:
        return n.Value;
    case TRptExprNode::Name:
        return NameValue(n);
    case TRptExprNode::Unary: {
        const QVariant a = Eval(*n.Args[0]);
        if (n.Text == QLatin1String("not")) {
            return !TRptExpr::ToBool(a);
        }
        return -TRptExpr::ToNumber(a);
    }
    case TRptExprNode::Binary: {
        const QString& op = n.Text;
        if (op == QLatin1String("and")) {
            // C++ && and || skip the right side when the left decides the result; the result is
            // always a boolean.
            return TRptExpr::ToBool(Eval(*n.Args[0])) && TRptExpr::ToBool(Eval(*n.Args[1]));
        }
        if (op == QLatin1String("or")) {
            return TRptExpr::ToBool(Eval(*n.Args[0])) || TRptExpr::ToBool(Eval(*n.Args[1]));
        }
        const QVariant a = Eval(*n.Args[0]);
        const QVariant b = Eval(*n.Args[1]);
        // If either side is a text, + joins the two as text: 'No.' + 5 gives "No.5" and 1 + '2'
        // gives "12". The other arithmetic converts texts: '3' * 2 is 6.
        const bool text = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
        if (op == QLatin1String("+")) {
            if (text) {
                return TRptExpr::ToText(a) + TRptExpr::ToText(b);
            }
            return TRptExpr::ToNumber(a) + TRptExpr::ToNumber(b);
        }
        if (op == QLatin1String("-")) {
            return TRptExpr::ToNumber(a) - TRptExpr::ToNumber(b);
        }
        if (op == QLatin1String("*")) {
            return TRptExpr::ToNumber(a) * TRptExpr::ToNumber(b);
        }
        if (op == QLatin1String("/")) {
            const double d = TRptExpr::ToNumber(b);
            // a division by zero prints as 0 rather than "inf" on a business form
            return d == 0 ? 0.0 : TRptExpr::ToNumber(a) / d;
        }
        int cmp = 0;
        // Texts are compared only when neither side is a number type, case-sensitively and by code
        // unit; with d1.Qty holding 5, "d1.Qty = '5'" compares numbers and is true.
        if (text && !(TRptExpr::IsNumber(a) || TRptExpr::IsNumber(b))) {
            cmp = TRptExpr::ToText(a).compare(TRptExpr::ToText(b));
        } else if (TRptExpr::IsDate(a) && TRptExpr::IsDate(b)) {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            cmp = x < y ? -1 : (y < x ? 1 : 0);
        } else {
            const double x = TRptExpr::ToNumber(a), y = TRptExpr::ToNumber(b);
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (op == QLatin1String("=")) {
            return cmp == 0;
        }
        if (op == QLatin1String("<>")) {
            return cmp != 0;
        }
        if (op == QLatin1String("<")) {
            return cmp < 0;
        }
        if (op == QLatin1String(">")) {
            return cmp > 0;
        }
        if (op == QLatin1String("<=")) {
            return cmp <= 0;
        }
        if (op == QLatin1String(">=")) {
            return cmp >= 0;
        }
        return QVariant();
    }
    case TRptExprNode::Call: {
        // Aggregates go to AggregateValue before any argument is evaluated here.
        if (n.IsAggregate()) {
            return AggregateValue(n);
        }
        const QString& f = n.Text;
        // Arguments are evaluated only when asked for, so IIF evaluates just the branch it
        // returns; a missing argument is an invalid QVariant.
        auto arg = [&](int i) { return i < n.Args.size() ? Eval(*n.Args[i]) : QVariant(); };
        if (f == QLatin1String("AMOUNTINWORDS")) {
            return AmountInWords(TRptExpr::ToNumber(arg(0)));
        }
        if (f == QLatin1String("IIF")) {
            return TRptExpr::ToBool(arg(0)) ? arg(1) : arg(2);
        }
        if (f == QLatin1String("FORMATFLOAT")) {
            // The format comes first and the value second, in FORMATFLOAT and FORMATDATETIME
            // alike.
            return TField::FormatNumber(TRptExpr::ToNumber(arg(1)), TRptExpr::ToText(arg(0)));
        }
        if (f == QLatin1String("FORMATDATETIME")) {
            return TRptExpr::Format(arg(1), TRptExpr::ToText(arg(0)));
        }
        if (f == QLatin1String("ABS")) {
            return std::fabs(TRptExpr::ToNumber(arg(0)));
        }
        if (f == QLatin1String("ROUND")) {
            // The digit count is cut to an integer: ROUND(3.14159, 2) scales by 100, rounds
            // 314.159 to 314 and gives 3.14. With no second argument the scale is 1, so it rounds
            // to a whole number.
            const double scale = std::pow(10.0, int(TRptExpr::ToNumber(arg(1))));
            return std::round(TRptExpr::ToNumber(arg(0)) * scale) / scale;
        }
        if (f == QLatin1String("TRIM")) {
            return TRptExpr::ToText(arg(0)).trimmed();
        }
        if (f == QLatin1String("STR")) {
            return TRptExpr::ToText(arg(0));
        }
        if (f == QLatin1String("DATETOSTR")) {
            const QVariant v = arg(0);
            return TRptExpr::IsDate(v) ? FormatDate(v.toDate()) : TRptExpr::ToText(v);
        }
        // An unknown function gives an invalid QVariant, which ToText prints as empty.
        return QVariant();
    }
    }
    return QVariant();
}
