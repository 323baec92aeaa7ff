// Expressions of report objects: names of fields and variables, numbers, 'texts', + - * /,
// comparisons, parentheses, the aggregates SUM COUNT AVG MIN MAX over a band's rows, and
// IIF(condition, a, b), FORMAT(value, 'pattern').
//
// A name is "dataset.field", "field", a variable, or one of PAGE#, TOTALPAGES, DATE, TIME,
// LINE#. Names may hold letters of any script, digits, '_', '#' and '.'.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace tarn::report {

struct ExprNode;
class Expression;

// What an expression is evaluated against (the renderer's band context).
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // The value of a name; *found is false for a name that means nothing here.
    virtual QVariant lookup(const QString& name, bool* found) = 0;
    // An aggregate ("SUM", "COUNT", "AVG", "MIN", "MAX") of the argument over the rows in
    // scope; the argument is empty for COUNT().
    virtual QVariant aggregate(const QString& function, const Expression& argument) = 0;
};

class Expression {
public:
    Expression() = default;
    // Never throws: a text that does not parse gives an expression with error() set, which
    // evaluates to nothing.
    static Expression parse(const QString& source);

    bool isEmpty() const { return !node_ && error_.isEmpty(); }
    bool isValid() const { return node_ != nullptr; }
    const QString& error() const { return error_; }
    const QString& source() const { return source_; }

    QVariant evaluate(EvalContext& context) const;
    // The names referenced (aggregate arguments included) and the functions called, in
    // upper case; for checking a template against its data.
    void collect(QStringList* names, QStringList* functions) const;

private:
    friend struct ExprEval;
    Expression(std::shared_ptr<const ExprNode> node, QString source);
    std::shared_ptr<const ExprNode> node_;
    QString source_;
    QString error_;
};

bool IsAggregateFunction(const QString& upperName);

// A text with embedded [..] parts. The content of a part is first taken whole as a name (so
// a field called "单价-含税" or "PAGE#" works), otherwise as an expression. "[[" prints a
// '[', and a '[' without a closing ']' is literal text.
class TextTemplate {
public:
    struct Part {
        QString literal; // text before the expression (or the whole part when there is none)
        bool hasExpr = false;
        QString raw;     // the text between the brackets
        Expression expr;
    };

    static TextTemplate parse(const QString& text);
    // One expression, with or without its brackets ("qty*price", "[ds.qty]").
    static TextTemplate parseExpression(const QString& text);

    bool hasExpressions() const;
    const std::vector<Part>& parts() const { return parts_; }
    // Literal text with every part's value put in, formatted with `format` when given.
    QString expand(EvalContext& context, const QString& format = {}) const;
    // The value of the first expression part (fields, images); nothing when there is none.
    QVariant value(EvalContext& context) const;

private:
    std::vector<Part> parts_;
};

QVariant EvaluatePart(const TextTemplate::Part& part, EvalContext& context);

} // namespace tarn::report
