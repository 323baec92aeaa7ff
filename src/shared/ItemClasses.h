// The quality grades a received stock line carries (its ItemClass): 一级, 二级, 三级 and, where a
// line may wait to be mended, 待返修; and the grid column that chooses among them.
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QList>
#include <QPair>
#include <QString>

namespace tarn {

enum class ItemGrades { Plain, WithRedo };

inline QList<QPair<QString, QString>> ItemGradeChoices(ItemGrades grades)
{
    QList<QPair<QString, QString>> choices{{QStringLiteral("1"), QStringLiteral("一级")},
                                           {QStringLiteral("2"), QStringLiteral("二级")},
                                           {QStringLiteral("3"), QStringLiteral("三级")}};
    if (grades == ItemGrades::WithRedo)
        choices.append({QStringLiteral("REDO"), QStringLiteral("待返修")});
    return choices;
}

// The grade's word (一级 for '1' ...); a code of no grade as it stands.
inline QString ItemGradeText(const QString& code)
{
    const QString grade = code.trimmed();
    for (const auto& [value, text] : ItemGradeChoices(ItemGrades::WithRedo))
        if (value == grade)
            return text;
    return code;
}

inline ui::GridColumn ItemClassColumn(const QString& caption, ItemGrades grades, bool editable = true)
{
    return ui::GridColumn::choice(QStringLiteral("ItemClass"), caption, ItemGradeChoices(grades), editable);
}

} // namespace tarn
