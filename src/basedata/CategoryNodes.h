// What the master-data forms over a category tree (the item master, the customer master) do
// with the tree's nodes around their own category rules: the label asked for, a new category
// shown where it was made, a renamed or deleted one shown so.
#pragma once
#include <QString>
#include <optional>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class TreeGridForm; }

namespace tarn::basedata {

// The label of a category, asked with the size of its column; nothing when cancelled or blank.
std::optional<QString> AskCategoryLabel(TdmUpdata& dm, const QString& prompt, const QString& initial,
                                        const QString& table, const QString& column);
// A category just stored under the chosen node (child) or beside it: its node is shown there
// (the level is read when it was not yet; throws db::DbError when that read fails) and chosen.
void ShowNewCategory(ui::TreeGridForm& form, bool child, int id, const QString& label);
// The chosen category renamed / deleted: its node shows the label / goes, its parent chosen.
void RenameChosenCategory(ui::TreeGridForm& form, const QString& label);
void RemoveChosenCategory(ui::TreeGridForm& form);

} // namespace tarn::basedata
