// Expressions, texts with embedded expressions, and display formats.
#include "platform/report/Expression.h"
#include "platform/report/ValueFormat.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace tarn::report;

namespace {

// Names from a map; aggregates are recorded and answer 42.
class MapContext : public EvalContext {
public:
    QVariantMap values{{QStringLiteral("qty"), 4},
                       {QStringLiteral("price"), 2.5},
                       {QStringLiteral("name"), QStringLiteral("订单")},
                       {QStringLiteral("ds.qty"), 7},
                       {QStringLiteral("PAGE#"), 3},
                       {QStringLiteral("单价-含税"), 9}};
    QStringList aggregates;

    QVariant lookup(const QString& name, bool* found) override
    {
        *found = values.contains(name);
        return values.value(name);
    }
    QVariant aggregate(const QString& function, const Expression& argument) override
    {
        aggregates << function + QLatin1Char('(') + argument.source() + QLatin1Char(')');
        return 42;
    }
};

QString Eval(const QString& source, MapContext& ctx)
{
    const Expression e = Expression::parse(source);
    EXPECT_TRUE(e.error().isEmpty()) << source.toStdString() << ": " << e.error().toStdString();
    return ValueToText(e.evaluate(ctx));
}

} // namespace

TEST(ReportExpression, EvaluatesTable)
{
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"-qty + 1", "-3"},
        {"qty*price", "10"},
        {"qty/0", ""}, // division by zero prints nothing
        {"'销售' + name", "销售订单"},
        {"name + qty", "订单4"},
        {"ds.qty * 2", "14"},
        {"IIF(qty > 3, '多', '少')", "多"},
        {"IIF(qty = 4, 1, 2)", "1"},
        {"qty <> 4", "否"},
        {"price >= 2.5", "是"},
        {"FORMAT(price, '0.00')", "2.50"},
        {"unknownName", ""},
        {"unknownName + 1", "1"},
        {"'it''s'", "it's"},
        {"PAGE#", "3"},
        {"  qty  ", "4"},
    };
    for (const auto& c : cases) {
        MapContext ctx;
        EXPECT_EQ(Eval(QString::fromUtf8(c.source), ctx), QString::fromUtf8(c.expected)) << c.source;
    }
}

TEST(ReportExpression, AggregatesGetTheirArgumentFromTheContext)
{
    MapContext ctx;
    EXPECT_EQ(Eval(QStringLiteral("SUM(ds.qty * price) / count()"), ctx), QStringLiteral("1"));
    EXPECT_EQ(ctx.aggregates, (QStringList{QStringLiteral("SUM(ds.qty * price)"), QStringLiteral("COUNT()")}));

    QStringList names, functions;
    Expression::parse(QStringLiteral("IIF(a > 0, SUM(ds.b), c)")).collect(&names, &functions);
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("ds.b"), QStringLiteral("c")}));
    EXPECT_EQ(functions, (QStringList{QStringLiteral("IIF"), QStringLiteral("SUM")}));
}

TEST(ReportExpression, BadExpressionsReportAndEvaluateToNothing)
{
    for (const char* source : {"1 +", "(1", "FOO(1)", "'abc", "1 2", "SUM(1, 2)", "IIF(1)", ")"}) {
        const Expression e = Expression::parse(QString::fromUtf8(source));
        EXPECT_FALSE(e.isValid()) << source;
        EXPECT_FALSE(e.error().isEmpty()) << source;
        MapContext ctx;
        EXPECT_FALSE(e.evaluate(ctx).isValid()) << source;
    }
    EXPECT_TRUE(Expression::parse(QStringLiteral("   ")).isEmpty());
}

TEST(ReportExpression, TextWithEmbeddedParts)
{
    const struct {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"合计：[qty] 件", "", "合计：4 件"},
        {"[单价-含税]", "", "9"},            // a whole name before an expression
        {"a [b", "", "a [b"},                // no closing bracket: literal
        {"规格[[M8] [qty]", "", "规格[M8] 4"},  // "[[" prints a bracket
        {"[IIF(qty > 3, ']', 'x')]", "", "]"}, // brackets inside quotes
        {"[qty][name]", "", "4订单"},
        {"[qty] / [price]", "0.00", "4.00 / 2.50"}, // the format applies to every part
        {"[nothing]!", "", "!"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        MapContext ctx;
        EXPECT_EQ(TextTemplate::parse(QString::fromUtf8(c.text)).expand(ctx, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
    MapContext ctx;
    EXPECT_EQ(TextTemplate::parseExpression(QStringLiteral("[qty]")).value(ctx).toInt(), 4);
    EXPECT_EQ(TextTemplate::parseExpression(QStringLiteral("qty * 2")).value(ctx).toInt(), 8);
    EXPECT_FALSE(TextTemplate::parseExpression(QStringLiteral("  ")).hasExpressions());
}

TEST(ReportValueFormat, FormatsTable)
{
    const struct {
        QVariant value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {2.5, "0.##", "2.5"},
        {2.0, "0.##", "2"},
        {0.125, "0.00", "0.12"}, // an exact tie goes to the even neighbour
        {0.375, "0.00", "0.38"},
        {2.5, "0", "2"},
        {-5, "#,##0;(#,##0);''", "(5)"},
        {0, "#,##0;(#,##0);''", ""}, // an empty zero section hides zeros
        {1234.5, "¥#,##0.00", "¥1,234.50"},
        {12, "0.00'元'", "12.00元"},
        {0.5, "#.##", ".5"},
        {7, "000", "007"},
        {-0.001, "0.00", "0.00"}, // no "-0.00"
        {QStringLiteral("3.5"), "0.0", "3.5"},
        {QStringLiteral("abc"), "0.00", "abc"},
        {QVariant(), "0.00", ""},
        {QDate(2024, 3, 5), "yyyy年MM月dd日", "2024年03月05日"},
        {QStringLiteral("2024-03-05 08:07:09"), "yyyy-MM-dd HH:mm", "2024-03-05 08:07"},
        {QStringLiteral("2024-03-05"), "MM/dd", "03/05"},
        {QStringLiteral("不是日期"), "yyyy-MM-dd", "不是日期"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format << " " << c.value.toString().toStdString();
}

TEST(ReportValueFormat, PlainText)
{
    EXPECT_EQ(ValueToText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(ValueToText(3.0), QStringLiteral("3"));
    EXPECT_EQ(ValueToText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(ValueToText(qlonglong(12345678901)), QStringLiteral("12345678901"));
    EXPECT_EQ(ValueToText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ValueToText(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9))), QStringLiteral("2024-03-05 08:07:09"));
    EXPECT_EQ(ValueToText(QByteArray("\x89PNG")), QString());
    EXPECT_EQ(ValueToText(QVariant(QMetaType(QMetaType::Double))), QString()); // a database null
}
