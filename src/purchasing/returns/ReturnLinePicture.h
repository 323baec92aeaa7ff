// The picture of the current line's item beside the lines of the return forms ("ImageItem"
// on the side tabs "PageControl2"), as the receiving form shows it.
#pragma once
#include <functional>

class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::db { class DataSet; }
namespace tarn::ui { class DocumentForm; class PictureBox; }

namespace tarn::purchasing {

// Shows the item's picture (none: cleared); a picture that cannot be read shows nothing.
void ShowItemPicture(TdmUpdata& dm, ui::PictureBox& box, int itemId);

// The side tabs of a document form's lines with the picture page, following its current line
// of `lines` (ITEM_ID) and each document shown.
QTabWidget* AddLinePicture(ui::DocumentForm& form, TdmUpdata& dm, const db::DataSet& lines);

} // namespace tarn::purchasing
