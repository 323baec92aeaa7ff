/*
 * Shows the picture of the current line's item beside the lines of a document form. AddLinePicture
 * builds the tab and connects it to row changes and document changes; both end in ShowItemPicture,
 * which loads the image or clears the box.
 */
#include "purchasing/returns/ReturnLinePicture.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QTabWidget>

namespace tarn::purchasing {

void ShowItemPicture(TdmUpdata& dm, ui::PictureBox& box, int itemId)
{
    TPictureHolder picture;
    try {
        if (itemId > 0)
            dm.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), picture, itemId);
    } catch (const db::DbError&) {
        // A picture is an aid: a line whose picture cannot be read shows none.
        picture.Clear();
    }
    // Runs on every path, so an id of 0 or a failed read replaces the previous item's picture with
    // an empty one.
    box.setImage(picture.Image());
}

QTabWidget* AddLinePicture(ui::DocumentForm& form, TdmUpdata& dm, const db::DataSet& lines)
{
    auto* side = new QTabWidget;
    side->setObjectName(QStringLiteral("PageControl2"));
    auto* image = new ui::PictureBox(side);
    image->setObjectName(QStringLiteral("ImageItem"));
    image->setStretch(true);
    side->addTab(image, QStringLiteral("物料图片"));
    form.setLinesPanel(side);
    ui::GridView* grid = form.linesGrid();
    // `dm` and `lines` are held by reference and must outlive these connections. A row of -1, or
    // one past the end of `lines`, becomes item 0.
    auto follow = [&dm, &lines, grid, image] {
        const int row = grid->currentSourceRow();
        ShowItemPicture(dm, *image, row >= 0 && row < lines.rowCount() ? lines.value(row, QStringLiteral("ITEM_ID")).toInt() : 0);
    };
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, image, follow);
    // A new document can leave the current row number unchanged, for example row 0 again, and then
    // currentRowChanged alone would keep the old picture.
    QObject::connect(&form, &ui::DocumentForm::documentShown, image, follow);
    return side;
}

} // namespace tarn::purchasing
