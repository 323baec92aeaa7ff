// The reference values of order lines as a company sets them up, and what a lines grid then
// shows: the first two in use, titled 长 and 宽, the other four not shown.
#pragma once
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include <gtest/gtest.h>
#include <QStringList>

namespace tarn::test {

inline void UseTwoRefValues(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 511001"));
    conn.exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1, charField2) VALUES (511001, 2, ?, ?)"),
              {QStringLiteral("长"), QStringLiteral("宽")});
}

inline void ExpectTwoRefValuesShown(const ui::GridView& grid)
{
    QStringList captions;
    const QAbstractItemModel* shown = grid.model();
    for (int column = 0; column < shown->columnCount(); ++column)
        captions << shown->headerData(column, Qt::Horizontal).toString();
    EXPECT_TRUE(captions.contains(QStringLiteral("长")) && captions.contains(QStringLiteral("宽")))
        << captions.join(u',').toStdString();
    for (const char* unused : {"refValue21", "refValue22", "refValue31", "refValue32"})
        EXPECT_FALSE(captions.contains(QString::fromLatin1(unused), Qt::CaseInsensitive)) << unused;
}

} // namespace tarn::test
