// A grid of reference values (row 511001) whose set-up cannot be read: the row asks for titles,
// and a title column is gone, so reading it fails. The grid is to show the error and keep its
// other columns without any reference value, rather than all six under their field names.
#pragma once
#include "ScriptedOperator.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "shared/RefValueColumns.h"
#include <gtest/gtest.h>
#include <initializer_list>

namespace tarn::test {

// Row 511001 with `layout` values in use, and its sixth title column renamed away.
inline void BreakRefValueSetUp(db::Connection& c, int layout)
{
    c.exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 511001"));
    c.exec(QStringLiteral("INSERT INTO syscode_publish (id, float_value, charField1) VALUES (511001, ?, '长')"), {layout});
    c.exec(QStringLiteral("ALTER TABLE syscode_publish RENAME COLUMN charField6 TO charField6_off"));
}

// The failed read was shown; `lines` has the columns `kept` and no reference value.
inline void ExpectNoRefValueColumns(const ScriptedOperator& op, const ui::DataSetModel& lines,
                                    std::initializer_list<const char*> kept)
{
    const QString shown = op.texts().join(u'|');
    EXPECT_TRUE(shown.contains(QStringLiteral("charField6"), Qt::CaseInsensitive)) << shown.toStdString();
    for (const char* field : kept)
        EXPECT_GE(lines.columnOf(QString::fromLatin1(field)), 0) << field;
    for (const QString& field : RefValueFields())
        EXPECT_LT(lines.columnOf(field), 0) << field.toStdString();
}

} // namespace tarn::test
