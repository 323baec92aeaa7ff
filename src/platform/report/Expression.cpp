/*
 * Turns the text of a report expression into a tree of shared nodes and computes its value against
 * an EvalContext. TextTemplate cuts a text into literal pieces and bracketed parts, and hands each
 * part to Expression::parse, where Parser builds the tree. Later EvaluatePart first asks the
 * context for the whole part as a name, and only then lets ExprEval walk the tree. Syntax errors
 * travel as ParseError inside the parser and end up as the error text of the Expression. A value
 * that cannot be computed is an empty QVariant, not an exception.
 */
#include "platform/report/Expression.h"
#include "platform/report/ValueFormat.h"
#include <stdexcept>

namespace tarn::report {

// One node of a parsed expression. The evaluator reads args by position and relies on the parser
// for their number: one for Negate, two for Binary, and for Call as many as the Functions table
// allows. A literal holds either a double or a QString. Nodes are shared as const, so copies of an
// Expression can use the same tree.
struct ExprNode {
    enum Kind { Literal, Name, Call, Negate, Binary };
    Kind kind = Literal;
    QVariant literal;
    QString name; // Name: as written; Call: function in upper case; Binary: the operator
    std::vector<std::shared_ptr<const ExprNode>> args;
    QString source; // the text of this node (aggregate arguments keep it for checks)
};

using NodePtr = std::shared_ptr<const ExprNode>;

namespace {

// The limits are inclusive, and the name must be in upper case because call() looks it up that
// way.
struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
};
// Being listed here only makes a function parse. A new entry also needs a branch in
// ExprEval::call, or an entry in IsAggregateFunction, since otherwise it evaluates to nothing.
// COUNT alone may stand without an argument.
const Function Functions[] = {
    {"SUM", 1, 1}, {"COUNT", 0, 1}, {"AVG", 1, 1}, {"MIN", 1, 1}, {"MAX", 1, 1}, {"IIF", 3, 3}, {"FORMAT", 2, 2},
};

// The comparison is case-sensitive, so pass the name in upper case. The result points into the
// static table and is null for an unknown name.
const Function* FindFunction(const QString& upper)
{
    for (const Function& f : Functions)
        if (upper == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// Names are defined by what they exclude, which lets in letters of any script, '#', '.' and '_'. A
// '-' ends a name, so "单价-含税" parses as a subtraction; EvaluatePart deals with such fields by
// trying the whole text first.
bool IsNameChar(QChar c)
{
    return !c.isSpace() && !QStringLiteral("+-*/(),=<>'\"[]").contains(c);
}

// Carries the message as a QString, because what() could only give a narrow string.
// Expression::parse catches it, so it does not leave this code.
struct ParseError : std::runtime_error {
    QString why;
    explicit ParseError(QString w) : std::runtime_error("parse"), why(std::move(w)) {}
};

// Recursive descent with one method per level of precedence: comparison, additive, term, unary,
// primary. The deeper level binds tighter, so in 1+2*3 additive() reads 1 and then gets 2*3 as one
// finished term. The source is held by reference and must outlive the parser.
class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}

    NodePtr parseAll()
    {
        NodePtr n = comparison();
        // Text left after a complete expression is an error. In "1<2<3" comparison() takes only
        // one operator, so "<3" remains and is reported here.
        skipSpace();
        if (pos_ < s_.size())
            throw ParseError(QStringLiteral("无法识别“%1”").arg(s_.mid(pos_)));
        return n;
    }

private:
    void skipSpace()
    {
        while (pos_ < s_.size() && s_.at(pos_).isSpace())
            ++pos_;
    }
    // Moves on only when the operator matches; otherwise at most leading spaces are skipped. Near
    // the end of the text mid() returns fewer characters, which simply do not match.
    bool accept(const QString& op)
    {
        skipSpace();
        if (s_.mid(pos_, op.size()) != op)
            return false;
        pos_ += int(op.size());
        return true;
    }
    // Call this once the node's text has been read, because the source runs from start to the
    // current position. Looking ahead may have passed spaces, hence the trimming: in "SUM( qty )"
    // the argument keeps "qty".
    std::shared_ptr<ExprNode> node(ExprNode::Kind kind, int start)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = kind;
        n->source = s_.mid(start, pos_ - start).trimmed();
        return n;
    }
    NodePtr binary(const QString& op, NodePtr l, NodePtr r, int start)
    {
        auto n = node(ExprNode::Binary, start);
        n->name = op;
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    NodePtr comparison()
    {
        skipSpace();
        const int start = pos_;
        NodePtr left = additive();
        // The two-character operators must come first. If "<" were tried before "<=", it would
        // match and leave "=" where an operand is expected.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (accept(QLatin1String(op))) {
                NodePtr right = additive();
                return binary(QLatin1String(op), left, right, start);
            }
        }
        return left;
    }
    NodePtr additive()
    {
        skipSpace();
        const int start = pos_;
        NodePtr left = term();
        // Looping instead of recursing groups to the left: 10-4-3 becomes (10-4)-3 = 3. The start
        // stays the same, so each new node's source covers the whole chain so far.
        for (;;) {
            if (accept(QStringLiteral("+")))
                left = binary(QStringLiteral("+"), left, term(), start);
            else if (accept(QStringLiteral("-")))
                left = binary(QStringLiteral("-"), left, term(), start);
            else
                return left;
        }
    }
    NodePtr term()
    {
        skipSpace();
        const int start = pos_;
        NodePtr left = unary();
        // Same left grouping as additive(), so 12/3*2 is (12/3)*2 = 8. The right operand is a
        // unary(), which is what allows 2*-3.
        for (;;) {
            if (accept(QStringLiteral("*")))
                left = binary(QStringLiteral("*"), left, unary(), start);
            else if (accept(QStringLiteral("/")))
                left = binary(QStringLiteral("/"), left, unary(), start);
            else
                return left;
        }
    }
    NodePtr unary()
    {
        skipSpace();
        const int start = pos_;
        // The sign binds tighter than * and /, so -2*3 is (-2)*3. The recursion accepts repeated
        // signs such as --5.
        if (accept(QStringLiteral("-"))) {
            NodePtr operand = unary();
            auto n = node(ExprNode::Negate, start);
            n->args = {operand};
            return n;
        }
        // A leading plus leaves no node behind, so its operand is not turned into a number.
        if (accept(QStringLiteral("+")))
            return unary();
        return primary();
    }
    NodePtr primary()
    {
        skipSpace();
        if (pos_ >= s_.size())
            throw ParseError(QStringLiteral("表达式不完整"));
        const int start = pos_;
        const QChar c = s_.at(pos_);
        // Parentheses only steer the grouping and get no node of their own; the inner node's
        // source is without them.
        if (c == QLatin1Char('(')) {
            ++pos_;
            NodePtr inner = comparison();
            if (!accept(QStringLiteral(")")))
                throw ParseError(QStringLiteral("缺少“)”"));
            return inner;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return stringLiteral(c, start);
        if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && s_.at(pos_ + 1).isDigit())) {
            while (pos_ < s_.size() && (s_.at(pos_).isDigit() || s_.at(pos_) == QLatin1Char('.')))
                ++pos_;
            bool ok = false;
            const double d = s_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok)
                throw ParseError(QStringLiteral("数字“%1”有误").arg(s_.mid(start, pos_ - start)));
            auto n = node(ExprNode::Literal, start);
            n->literal = d;
            return n;
        }
        if (!IsNameChar(c))
            throw ParseError(QStringLiteral("无法识别“%1”").arg(c));
        while (pos_ < s_.size() && IsNameChar(s_.at(pos_)))
            ++pos_;
        const QString name = s_.mid(start, pos_ - start);
        skipSpace();
        // The '(' decides between a call and a name, and spaces before it do not matter. call()
        // expects the position to be on that bracket.
        if (pos_ < s_.size() && s_.at(pos_) == QLatin1Char('('))
            return call(name, start);
        auto n = node(ExprNode::Name, start);
        n->name = name;
        return n;
    }
    // Starts on the opening quote. Only the same quote character ends the text, so the other kind
    // can be used freely inside. A doubled quote stands for one: 'it''s' gives it's.
    NodePtr stringLiteral(QChar quote, int start)
    {
        ++pos_;
        QString text;
        for (;;) {
            if (pos_ >= s_.size())
                throw ParseError(QStringLiteral("文字缺少结束引号"));
            const QChar c = s_.at(pos_++);
            if (c == quote) {
                if (pos_ < s_.size() && s_.at(pos_) == quote) { // doubled quote
                    text += quote;
                    ++pos_;
                    continue;
                }
                break;
            }
            text += c;
        }
        auto n = node(ExprNode::Literal, start);
        n->literal = text;
        return n;
    }
    NodePtr call(const QString& name, int start)
    {
        const QString upper = name.toUpper();
        const Function* f = FindFunction(upper);
        if (!f)
            throw ParseError(QStringLiteral("未知函数“%1”").arg(name));
        ++pos_; // '('
        std::vector<NodePtr> args;
        // The empty list is tested first, as comparison() would fail on ")". So COUNT() passes
        // with no arguments, while SUM() gets as far as the count check below and fails there.
        if (!accept(QStringLiteral(")"))) {
            for (;;) {
                args.push_back(comparison());
                if (accept(QStringLiteral(")")))
                    break;
                if (!accept(QStringLiteral(",")))
                    throw ParseError(QStringLiteral("%1 的参数后缺少“)”").arg(upper));
            }
        }
        if (int(args.size()) < f->minArgs || int(args.size()) > f->maxArgs)
            throw ParseError(QStringLiteral("%1 的参数个数不对").arg(upper));
        auto n = node(ExprNode::Call, start);
        n->name = upper;
        n->args = std::move(args);
        return n;
    }

    const QString& s_;
    int pos_ = 0;
};

// Decides the condition of IIF. Text that gets to the last step is false when it is blank, "0" or
// "false" in any case; other text is true, even "0.0".
bool Truth(const QVariant& v)
{
    if (IsNullValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (IsNumeric(v))
        return v.toDouble() != 0;
    const QString s = ValueToText(v).trimmed();
    return !s.isEmpty() && s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// A plus with a non-null text on either side joins the two as text, so 'a'+'b' is ab. Otherwise an
// operand without a number counts as 0, and the result is empty only if both lack one: nothing + 5
// is 5.
QVariant Arithmetic(const QString& op, const QVariant& a, const QVariant& b)
{
    const bool isText = (a.typeId() == QMetaType::QString && !IsNullValue(a))
                     || (b.typeId() == QMetaType::QString && !IsNullValue(b));
    if (op == QLatin1String("+") && isText)
        return QString(ValueToText(a) + ValueToText(b));
    const auto x = ToNumber(a);
    const auto y = ToNumber(b);
    if (!x && !y)
        return {};
    const double l = x.value_or(0), r = y.value_or(0);
    if (op == QLatin1String("+")) return l + r;
    if (op == QLatin1String("-")) return l - r;
    if (op == QLatin1String("*")) return l * r;
    // An operand without a number has become 0 by now, so dividing by an empty value ends here
    // too.
    if (r == 0)
        return {}; // division by zero prints nothing
    return l / r;
}

QVariant Compare(const QString& op, const QVariant& a, const QVariant& b)
{
    int cmp = 0;
    const auto x = ToNumber(a);
    const auto y = ToNumber(b);
    // Compares as numbers only if both sides convert and at least one is numeric by itself. Two
    // texts compare as text, where '10' < '9' holds because "1" sorts before "9". The text
    // comparison is case-sensitive.
    if (x && y && (IsNumeric(a) || IsNumeric(b)))
        cmp = *x < *y ? -1 : (*x > *y ? 1 : 0);
    else
        cmp = ValueToText(a).compare(ValueToText(b));
    if (op == QLatin1String("=")) return cmp == 0;
    if (op == QLatin1String("<>")) return cmp != 0;
    if (op == QLatin1String("<")) return cmp < 0;
    if (op == QLatin1String(">")) return cmp > 0;
    if (op == QLatin1String("<=")) return cmp <= 0;
    // Only ">=" is left at this point, since comparison() makes no other operators.
    return cmp >= 0;
}

// Visits a node before its arguments and appends without removing duplicates, so a+a yields the
// name twice. Either list may be null when it is not wanted.
void Collect(const ExprNode& n, QStringList* names, QStringList* functions)
{
    if (n.kind == ExprNode::Name && names)
        names->append(n.name);
    if (n.kind == ExprNode::Call && functions)
        functions->append(n.name);
    for (const NodePtr& a : n.args)
        Collect(*a, names, functions);
}

} // namespace

// Stands outside the unnamed namespace because the header names it as a friend. It needs that
// access to wrap an argument node with the private Expression constructor.
struct ExprEval {
    static QVariant eval(const NodePtr& n, EvalContext& ctx)
    {
        switch (n->kind) {
        case ExprNode::Literal: return n->literal;
        case ExprNode::Name: {
            bool found = false;
            const QVariant v = ctx.lookup(n->name, &found);
            // The found flag decides, not the value: an unknown name gives an empty value whatever
            // lookup() returned.
            return found ? v : QVariant();
        }
        case ExprNode::Negate: {
            const auto v = ToNumber(eval(n->args.at(0), ctx));
            return v ? QVariant(-*v) : QVariant();
        }
        case ExprNode::Binary: {
            // Both sides are evaluated before the operator is looked at, so nothing is
            // short-circuited.
            const QVariant a = eval(n->args.at(0), ctx);
            const QVariant b = eval(n->args.at(1), ctx);
            if (n->name.size() == 1 && QStringLiteral("+-*/").contains(n->name))
                return Arithmetic(n->name, a, b);
            return Compare(n->name, a, b);
        }
        case ExprNode::Call: return call(n, ctx);
        }
        return {};
    }

    static QVariant call(const NodePtr& n, EvalContext& ctx)
    {
        // The argument of an aggregate is handed over unevaluated, so that the context can
        // evaluate it for each row in its scope. SUM(qty*price) needs the product per row, not one
        // value computed beforehand. COUNT() passes an empty Expression.
        if (IsAggregateFunction(n->name)) {
            const Expression arg = n->args.empty() ? Expression()
                                                   : Expression(n->args.front(), n->args.front()->source);
            return ctx.aggregate(n->name, arg);
        }
        // Only the chosen branch is evaluated; aggregates in the other one are not run.
        if (n->name == QLatin1String("IIF"))
            return eval(Truth(eval(n->args.at(0), ctx)) ? n->args.at(1) : n->args.at(2), ctx);
        if (n->name == QLatin1String("FORMAT"))
            return FormatValue(eval(n->args.at(0), ctx), ValueToText(eval(n->args.at(1), ctx)));
        return {};
    }
};

// Wraps a node that is already parsed, such as an aggregate's argument, and shares it with the
// tree it came from.
Expression::Expression(std::shared_ptr<const ExprNode> node, QString source)
    : node_(std::move(node)), source_(std::move(source))
{
}

Expression Expression::parse(const QString& source)
{
    Expression e;
    e.source_ = source;
    // Blank text is not an error: it has neither node nor message, which is what isEmpty() tests.
    if (source.trimmed().isEmpty())
        return e;
    try {
        Parser p(source);
        e.node_ = p.parseAll();
    } catch (const ParseError& err) {
        // The exception comes before node_ is assigned, so a failed expression has a message and
        // no tree.
        e.error_ = err.why;
    }
    return e;
}

QVariant Expression::evaluate(EvalContext& context) const
{
    // Blank and failed expressions both lack a tree and give an empty value.
    return node_ ? ExprEval::eval(node_, context) : QVariant();
}

void Expression::collect(QStringList* names, QStringList* functions) const
{
    if (node_)
        Collect(*node_, names, functions);
}

// Expects upper case, as stored in the call nodes. The names must agree with those in the
// Functions table.
bool IsAggregateFunction(const QString& upperName)
{
    return upperName == QLatin1String("SUM") || upperName == QLatin1String("COUNT")
        || upperName == QLatin1String("AVG") || upperName == QLatin1String("MIN")
        || upperName == QLatin1String("MAX");
}

// Each bracketed part is stored together with the literal text before it, and text after the last
// one becomes a part of its own. "Total: [SUM(qty)] pcs" gives a part with literal "Total: " and
// raw "SUM(qty)", then a part with only " pcs".
TextTemplate TextTemplate::parse(const QString& text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('[')) { // "[[" is a bracket as such
            literal += c;
            i += 2;
            continue;
        }
        // Find the closing bracket, passing over quoted texts inside the expression.
        int j = i + 1;
        // Holds the quote that is currently open, or null outside quotes. It keeps the ']' in
        // [FORMAT(d, ']')] from ending the part early. A doubled quote closes and reopens at once,
        // which comes to the same.
        QChar quote;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char(']')) {
                break;
            }
        }
        if (j >= n) { // no closing bracket: the rest is text
            literal += text.mid(i);
            break;
        }
        Part p;
        p.literal = literal;
        literal.clear();
        p.hasExpr = true;
        p.raw = text.mid(i + 1, j - i - 1);
        p.expr = Expression::parse(p.raw);
        t.parts_.push_back(std::move(p));
        i = j + 1;
    }
    // Keeps the text after the last bracket. An empty input still yields one empty part, so
    // parts() has at least one entry after parsing.
    if (!literal.isEmpty() || t.parts_.empty()) {
        Part p;
        p.literal = literal;
        t.parts_.push_back(std::move(p));
    }
    return t;
}

TextTemplate TextTemplate::parseExpression(const QString& text)
{
    QString s = text.trimmed();
    // Strips the brackets only if there is a single '['. "[ds.qty]" becomes "ds.qty", but
    // "[a]+[b]" is left alone, as cutting its ends would give "a]+[b".
    if (s.size() >= 2 && s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))
        && s.indexOf(QLatin1Char('['), 1) < 0)
        s = s.mid(1, s.size() - 2);
    TextTemplate t;
    Part p;
    if (!s.trimmed().isEmpty()) {
        p.hasExpr = true;
        p.raw = s;
        p.expr = Expression::parse(s);
    }
    t.parts_.push_back(std::move(p));
    return t;
}

bool TextTemplate::hasExpressions() const
{
    for (const Part& p : parts_)
        if (p.hasExpr)
            return true;
    return false;
}

// The one format applies to the value of each expression part; literal text is copied as it is.
QString TextTemplate::expand(EvalContext& context, const QString& format) const
{
    QString out;
    for (const Part& p : parts_) {
        out += p.literal;
        if (p.hasExpr)
            out += FormatValue(EvaluatePart(p, context), format);
    }
    return out;
}

// Returns the value itself, not its text, and ignores literals and later parts.
QVariant TextTemplate::value(EvalContext& context) const
{
    for (const Part& p : parts_)
        if (p.hasExpr)
            return EvaluatePart(p, context);
    return {};
}

QVariant EvaluatePart(const TextTemplate::Part& part, EvalContext& context)
{
    if (!part.hasExpr)
        return {};
    const QString whole = part.raw.trimmed();
    bool found = false;
    const QVariant v = context.lookup(whole, &found);
    // A name that is found wins even if its value is null. It also wins over a failed parse, so a
    // field name with operators or other odd characters still works.
    if (found)
        return v;
    return part.expr.evaluate(context);
}

} // namespace tarn::report
