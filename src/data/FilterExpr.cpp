/*
 * Compiles a filter text in an SQL-like form (comparisons, is [not] null, [not] like, and, or,
 * not, parentheses) against the fields of a TDataSet into a tree of Nodes, then tests rows with
 * that tree. Tokenize turns the text into tokens that end in an End token. Parser then builds the
 * tree by recursive descent, with or binding loosest, then and, then not. It resolves each field
 * name to its index once, so evaluation indexes the row vector directly, and a row must hold its
 * values in the data set's field order. Every error throws EQzError quoting the whole filter text.
 */
#include "data/FilterExpr.h"

#include "data/DataSet.h"
#include "core/Errors.h"

#include <QRegularExpression>

namespace {

enum class TokKind { Ident, String, Number, Op, LParen, RParen, End };

struct Token {
    TokKind kind;
    QString text;
};

// Splits the text by its first character into single-quoted texts (a doubled quote stands for one
// quote), bracketed names taken verbatim up to the next ], numbers, operators and bare names.
// Keywords stay Ident tokens for the parser to recognise. Example: "[Qty] >= 10 and Name like
// 'a''b%'" gives Ident Qty, Op >=, Number 10, Ident and, Ident Name, Ident like, String a'b%, End.
QVector<Token> Tokenize(const QString& s) {
    QVector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            out.append({TokKind::LParen, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.append({TokKind::RParen, QStringLiteral(")")});
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            if (!closed) {
                throw EQzError(QStringLiteral("过滤条件中的文字缺少结束的引号: %1").arg(s));
            }
            out.append({TokKind::String, text});
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0) {
                throw EQzError(QStringLiteral("过滤条件中的字段名缺少 ]: %1").arg(s));
            }
            out.append({TokKind::Ident, s.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n &&
                                   s.at(i + 1).isDigit())) {
            qsizetype j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.'))) {
                ++j;
            }
            out.append({TokKind::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') ||
                   c == QLatin1Char('!')) {
            // One character, optionally followed by = or >, so <=, >= and <> each become a single
            // token. != is stored as <>, so the parser sees one spelling.
            QString op(c);
            if (i + 1 < n && (s.at(i + 1) == QLatin1Char('=') || s.at(i + 1) == QLatin1Char('>'))) {
                op += s.at(i + 1);
            }
            if (op == QLatin1String("=>") || op == QLatin1String("!>") ||
                op == QLatin1String("!")) {
                throw EQzError(QStringLiteral("过滤条件中有无法识别的运算符: %1").arg(s));
            }
            out.append({TokKind::Op, op == QLatin1String("!=") ? QStringLiteral("<>") : op});
            i += op.size();
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') ||
                             s.at(j) == QLatin1Char('.'))) {
                ++j;
            }
            out.append({TokKind::Ident, s.mid(i, j - i)});
            i = j;
        } else {
            throw EQzError(QStringLiteral("过滤条件中有无法识别的字符 '%1': %2").arg(c).arg(s));
        }
    }
    // The End token lets Peek look one past the last real token without a bounds check.
    out.append({TokKind::End, QString()});
    return out;
}

bool IsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

// One node of the compiled tree. And and Or use left and right, Not uses only left, and the leaf
// kinds read the row at index field.
struct TFilterExpr::Node {
    enum Kind { And, Or, Not, Compare, IsNull, Like } kind = Compare;
    std::unique_ptr<Node> left, right;
    // comparisons: a field on the left, a constant (or second field) on the right
    int field = -1;
    int otherField = -1;
    TFieldKind fieldKind = TFieldKind::String;
    QString op;
    QVariant constant;
    // Filled when the right side is a number literal, so numeric comparisons do not reparse the
    // constant for every row.
    double number = 0;
    bool numeric = false;
    // Inverts IsNull and Like. It is set by is not null, by not like and by <> null.
    bool negate = false;
    // like: fast paths and a general pattern
    enum LikeMode { Exact, Prefix, Suffix, Contains, Regex } likeMode = Exact;
    QString likeText;
    QRegularExpression regex;

    bool Eval(const QVector<QVariant>& row) const;
};

namespace {

// Recursive-descent parser over the token list. It keeps references to the tokens, the data set
// and the text, so these must outlive Parse; m_pos advances only through Take.
class Parser {
public:
    Parser(const QVector<Token>& tokens, const TDataSet& ds, const QString& text)
        : m_t(tokens), m_ds(ds), m_text(text) {}

    // The End token must follow the top-level or-expression. Anything left over, such as a stray
    // ), is a format error.
    std::unique_ptr<TFilterExpr::Node> Parse() {
        auto node = ParseOr();
        if (Peek().kind != TokKind::End) {
            Fail();
        }
        return node;
    }

private:
    using Node = TFilterExpr::Node;
    const Token& Peek() const { return m_t[m_pos]; }
    Token Take() { return m_t[m_pos++]; }
    bool IsWord(const char* w) const {
        return Peek().kind == TokKind::Ident &&
               Peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void Fail() const {
        throw EQzError(QStringLiteral("过滤条件的格式不正确: %1").arg(m_text));
    }

    std::unique_ptr<Node> ParseOr() {
        auto left = ParseAnd();
        // Loops instead of recursing, so "a or b or c" groups as (a or b) or c; and is built the
        // same way.
        while (IsWord("or")) {
            Take();
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->left = std::move(left);
            n->right = ParseAnd();
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> ParseAnd() {
        auto left = ParseNot();
        while (IsWord("and")) {
            Take();
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->left = std::move(left);
            n->right = ParseNot();
            left = std::move(n);
        }
        return left;
    }
    // not binds tighter than and: "not a = 1 and b = 2" means (not a = 1) and b = 2. A parenthesis
    // starts again at the or level.
    std::unique_ptr<Node> ParseNot() {
        if (IsWord("not")) {
            Take();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->left = ParseNot();
            return n;
        }
        if (Peek().kind == TokKind::LParen) {
            Take();
            auto inner = ParseOr();
            if (Peek().kind != TokKind::RParen) {
                Fail();
            }
            Take();
            return inner;
        }
        return ParseComparison();
    }

    int FieldIndex(const QString& name) const {
        const TField* f = m_ds.FindField(name);
        if (!f) {
            throw EQzError(QStringLiteral("过滤条件中的字段 %1 不存在.").arg(name));
        }
        return f->Index();
    }

    std::unique_ptr<Node> ParseComparison() {
        // A comparison must start with a field name, so null on the left is rejected here.
        if (Peek().kind != TokKind::Ident || IsWord("null")) {
            Fail();
        }
        auto n = std::make_unique<Node>();
        n->field = FieldIndex(Take().text);
        n->fieldKind = m_ds.Fields(n->field)->Kind();
        if (IsWord("is")) {
            Take();
            n->kind = Node::IsNull;
            if (IsWord("not")) {
                Take();
                n->negate = true;
            }
            if (!IsWord("null")) {
                Fail();
            }
            Take();
            return n;
        }
        // not after a field name may only precede like, so "x not = 1" is a format error.
        if (IsWord("not")) {
            Take();
            n->negate = true;
            if (!IsWord("like")) {
                Fail();
            }
        }
        if (IsWord("like")) {
            Take();
            if (Peek().kind != TokKind::String) {
                Fail();
            }
            n->kind = Node::Like;
            SetLikePattern(*n, Take().text);
            return n;
        }
        if (Peek().kind != TokKind::Op) {
            Fail();
        }
        n->op = Take().text;
        const Token rhs = Take();
        switch (rhs.kind) {
        case TokKind::String:
            n->constant = rhs.text;
            break;
        case TokKind::Number:
            n->constant = rhs.text;
            n->number = rhs.text.toDouble();
            n->numeric = true;
            break;
        case TokKind::Ident:
            // = null and <> null are read as is null and is not null, so they match null values
            // instead of never matching. Any other operator before null is an error.
            if (rhs.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                if (n->op != QLatin1String("=") && n->op != QLatin1String("<>")) {
                    Fail();
                }
                n->kind = Node::IsNull;
                n->negate = n->op == QLatin1String("<>");
                return n;
            }
            // Any other name is a second field, and it is compared by the left field's kind.
            n->otherField = FieldIndex(rhs.text);
            break;
        default:
            Fail();
        }
        n->kind = Node::Compare;
        return n;
    }

    // Takes a fast path when % appears only at the ends and there is no underscore: 'ab' is Exact,
    // 'ab%' is Prefix "ab", '%ab' is Suffix "ab" and '%ab%' is Contains "ab". body is the pattern
    // without its first and last characters, so a % inside it forces the general case: 'a%b'
    // becomes the anchored regex a.*b.
    static void SetLikePattern(Node& n, const QString& pattern) {
        const QString body = pattern.mid(1, qMax<qsizetype>(0, pattern.size() - 2));
        const bool hasUnderscore = pattern.contains(QLatin1Char('_'));
        const bool inner = body.contains(QLatin1Char('%'));
        if (!hasUnderscore && !inner) {
            const bool lead = pattern.startsWith(QLatin1Char('%'));
            const bool trail = pattern.size() > 1 && pattern.endsWith(QLatin1Char('%'));
            if (!pattern.contains(QLatin1Char('%'))) {
                n.likeMode = Node::Exact;
                n.likeText = pattern;
                return;
            }
            // trail is false for a one-character pattern, so without this case a lone % would fall
            // into the lead branch. As Contains with an empty text, it matches every non-null
            // value.
            if (pattern == QLatin1String("%")) {
                n.likeMode = Node::Contains;
                n.likeText.clear();
                return;
            }
            if (lead && trail) {
                n.likeMode = Node::Contains;
                n.likeText = body;
                return;
            }
            if (trail) {
                n.likeMode = Node::Prefix;
                n.likeText = pattern.chopped(1);
                return;
            }
            if (lead) {
                n.likeMode = Node::Suffix;
                n.likeText = pattern.mid(1);
                return;
            }
        }
        // In the general case % matches any run and _ matches any one character. Every other
        // character is escaped literally, so a literal % or _ cannot be written. Matching is
        // case-insensitive like the fast paths, and % also spans line breaks.
        QString rx;
        for (QChar ch : pattern) {
            if (ch == QLatin1Char('%')) {
                rx += QLatin1String(".*");
            } else if (ch == QLatin1Char('_')) {
                rx += QLatin1Char('.');
            } else {
                rx += QRegularExpression::escape(QString(ch));
            }
        }
        n.likeMode = Node::Regex;
        n.regex = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
    }

    const QVector<Token>& m_t;
    const TDataSet& m_ds;
    const QString& m_text;
    int m_pos = 0;
};

// Returns -1, 0 or 1 according to the left field's kind. Numeric kinds compare as doubles, and
// text that does not parse counts as 0. bNumber replaces reparsing when the constant was a number
// literal.
int CompareValues(TFieldKind kind, const QVariant& a, const QVariant& b, bool bNumeric,
                  double bNumber) {
    switch (kind) {
    case TFieldKind::Integer:
    case TFieldKind::Float:
    case TFieldKind::Currency: {
        const double x = a.toDouble();
        const double y = bNumeric ? bNumber : b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A Boolean right side is true for a nonzero number or for the text true or 1 in any case.
    // false and true then order as 0 and 1.
    case TFieldKind::Boolean: {
        bool y = false;
        if (bNumeric) {
            y = bNumber != 0;
        } else if (b.typeId() == QMetaType::QString) {
            const QString t = b.toString().toLower();
            y = t == QLatin1String("true") || t == QLatin1String("1");
        } else {
            y = b.toBool();
        }
        return int(a.toBool()) - int(y);
    }
    // Date-times compare as fixed-width text, which orders the same as time. A ten-character
    // date-only text gets 00:00:00 appended, so a date equals midnight of that day.
    case TFieldKind::DateTime: {
        const QString x = a.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString y = b.typeId() == QMetaType::QDateTime
                        ? b.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : b.toString();
        if (y.size() == 10) {
            y += QLatin1String(" 00:00:00");
        }
        return x.compare(y);
    }
    // All other kinds compare as text, case-sensitively, unlike like.
    default:
        return a.toString().compare(b.toString());
    }
}

} // namespace

// And and Or stop at the first side that decides the result.
bool TFilterExpr::Node::Eval(const QVector<QVariant>& row) const {
    switch (kind) {
    case And:
        return left->Eval(row) && right->Eval(row);
    case Or:
        return left->Eval(row) || right->Eval(row);
    case Not:
        return !left->Eval(row);
    case IsNull:
        return IsNullValue(row[field]) != negate;
    case Like: {
        const QVariant& v = row[field];
        // A null value never matches like, with or without not.
        if (IsNullValue(v)) {
            return false;
        }
        const QString text = v.toString();
        bool hit = false;
        switch (likeMode) {
        case Exact:
            hit = text.compare(likeText, Qt::CaseInsensitive) == 0;
            break;
        case Prefix:
            hit = text.startsWith(likeText, Qt::CaseInsensitive);
            break;
        case Suffix:
            hit = text.endsWith(likeText, Qt::CaseInsensitive);
            break;
        case Contains:
            hit = text.contains(likeText, Qt::CaseInsensitive);
            break;
        case Regex:
            hit = regex.match(text).hasMatch();
            break;
        }
        return hit != negate;
    }
    case Compare: {
        const QVariant& a = row[field];
        const QVariant b = otherField >= 0 ? row[otherField] : constant;
        // A null on either side makes every comparison false, <> included. is null is the way to
        // test for it.
        if (IsNullValue(a) || IsNullValue(b)) {
            return false;
        }
        // The parsed number counts only for a literal constant. Against a second field, both
        // values go through the kind's conversion.
        const int c = CompareValues(fieldKind, a, b, numeric && otherField < 0, number);
        if (op == QLatin1String("=")) {
            return c == 0;
        }
        if (op == QLatin1String("<>")) {
            return c != 0;
        }
        if (op == QLatin1String("<")) {
            return c < 0;
        }
        if (op == QLatin1String(">")) {
            return c > 0;
        }
        if (op == QLatin1String("<=")) {
            return c <= 0;
        }
        return c >= 0;
    }
    }
    return false;
}

TFilterExpr::~TFilterExpr() = default;

// Tokenizes and parses once. Any error throws before a TFilterExpr is returned, so a returned
// filter always has a root. The tokens and the text outlive the parser, which holds references to
// them.
std::shared_ptr<TFilterExpr> TFilterExpr::Compile(const QString& text, const TDataSet& dataSet) {
    const QVector<Token> tokens = Tokenize(text);
    Parser parser(tokens, dataSet, text);
    std::shared_ptr<TFilterExpr> expr(new TFilterExpr);
    expr->m_root = parser.Parse();
    return expr;
}

// row must hold at least as many values as the data set the filter was compiled with, in that
// set's field order.
bool TFilterExpr::Eval(const QVector<QVariant>& row) const {
    return m_root->Eval(row);
}
