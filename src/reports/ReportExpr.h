#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The small expression language of report texts: in "第 [Page] 页", "[d1.Qty * d1.Price]",
// "[SUM(d1.Fund)]", "[AmountInWords(SUM(d1.Fund))]", "[IIF(d0.Sign < 0, '退回', '收入')]".
// Numbers, 'texts' or "texts", names (d0.Code, u_Company, Page), + - * /, comparisons
// = <> < > <= >=, and / or / not, and function calls.

struct TRptExprNode;
using TRptExprPtr = std::shared_ptr<TRptExprNode>;

struct TRptExprNode {
    enum TKind { Constant, Name, Unary, Binary, Call };
    TKind Kind = Constant;
    QVariant Value; // Constant
    QString Text;   // Name: the name; Unary/Binary: the operator; Call: the function (upper case)
    QVector<TRptExprPtr> Args;
    // Set by whoever evaluates: what a name resolves to, or the slot of an aggregate.
    int Slot = -1;
    int Sub = -1;
    // Levels of the tree below and including this node.
    int Height = 1;

    bool IsAggregate() const;
    // Every node of the tree, depth first (the node itself first).
    void Visit(const std::function<void(TRptExprNode&)>& fn);
};

// A text split into literal pieces and bracketed expressions. A bracket that does not hold
// a valid expression ("[1 +]", an unclosed "[") stays literal text; the renderer keeps a
// bracket with names nobody knows as written too, so "[备注]" in a heading prints as is.
struct TRptTextPart {
    QString Literal; // when Expr is null
    TRptExprPtr Expr;
    QString Source; // the expression as written, without brackets
};

class TRptExpr {
public:
    // nullptr with *error set when the text is no valid expression; *tooDeep tells an
    // expression nested beyond the parser's limit.
    static TRptExprPtr Parse(const QString& text, QString* error = nullptr,
                             bool* tooDeep = nullptr);
    // Raises EQzError for an expression nested too deep (a faulty template, not text).
    static QList<TRptTextPart> ParseText(const QString& text);

    // Conversions used by operators and functions.
    static double ToNumber(const QVariant& v);
    static bool ToBool(const QVariant& v);
    static bool IsNumber(const QVariant& v);
    static bool IsDate(const QVariant& v);
    // Plain text of a value: numbers without trailing zeros, dates "yyyy-MM-dd" (with the time
    // when it is not midnight).
    static QString ToText(const QVariant& v);
    // A number or date in a format: ",0.00", "0.##", "yyyy-MM-dd"; other values as text.
    static QString Format(const QVariant& v, const QString& format);
};

// Evaluates a parsed expression; names and aggregates are answered by the subclass.
class TRptEvaluator {
public:
    virtual ~TRptEvaluator() = default;
    QVariant Eval(const TRptExprNode& node);

protected:
    virtual QVariant NameValue(const TRptExprNode& node) = 0;
    virtual QVariant AggregateValue(const TRptExprNode& node) = 0;
};
