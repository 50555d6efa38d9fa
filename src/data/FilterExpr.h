#pragma once
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TDataSet;

// The small filter language the program generates for client-side filtering:
// comparisons (=, <>, <, >, <=, >=, like, not like, is null, is not null, = null),
// and, or, not, parentheses; field names plain or in brackets; 'text' and numbers.
// like uses % and _ and ignores case.
class TFilterExpr {
public:
    struct Node;
    // Raises EQzError with a readable message on a malformed expression or unknown field.
    static std::shared_ptr<TFilterExpr> Compile(const QString& text, const TDataSet& dataSet);
    bool Eval(const QVector<QVariant>& row) const;
    ~TFilterExpr();

private:
    TFilterExpr() = default;
    std::unique_ptr<Node> m_root;
};
