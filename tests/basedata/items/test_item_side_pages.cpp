// The side pages of the item master driven offscreen: they follow the item set on them
// (disabled without one), the characteristic code is chosen through the lookup and fills the
// row (its level and stage chosen from their lists), the interchange page shows the item's group as it changes, the colour is written, and
// without the edit right nothing can be changed and the attachment buttons are hidden.
#include "ItemSideFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TItemInterchangeData.h"
#include "basedata/items/TItemSideData.h"
#include "basedata/items/TItemSidePages.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "basedata/items/TfrmItemTech_2.h"
#include "basedata/items/TfrmSerach_CodeBase.h"
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using namespace tarn;
using namespace tarn::basedata;

namespace {

// Drives the item pages through their own widgets and click handlers, without a user: a test sets
// an item, acts, then reads the outcome from the page's model or straight from the database. Item
// 0 stands for no item throughout.
class ItemSidePages : public test::ItemSideTest {
protected:
    // Gives the text shown in a cell, found by field name rather than by column position, so a
    // number compares as a string such as "1".
    QString cell(ui::DataSetModel& model, int row, const char* field)
    {
        return model.index(row, model.columnOf(QString::fromLatin1(field))).data().toString();
    }
};

TEST_F(ItemSidePages, TheInspectionPageFollowsTheItemAndFillsAChosenStandard)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TItemInspectionPage> page(*dm);
    // Opened without an item, the page is disabled; setItem is what switches it on and, with 0,
    // off again.
    EXPECT_FALSE(page.isEnabled());
    page.setItem(Bolt);
    EXPECT_TRUE(page.isEnabled());
    page.Navigator->Insert();
    ASSERT_EQ(page.Model->rowCount(), 1);
    // The number is there as soon as the row is inserted, before the row has been written to the
    // database.
    EXPECT_EQ(cell(*page.Model, 0, "ck_Num"), QStringLiteral("1"));

    // The code typed into the lookup of its cell fills the standard's columns.
    const int codeColumn = page.Model->columnOf(QStringLiteral("special_CODE"));
    const QModelIndex index = page.Grid->model()->index(0, codeColumn);
    // From here the test plays the view's part: it asks the column's delegate for an editor,
    // commits a text in it and has the delegate carry the value to the model. No key events or
    // focus are needed offscreen.
    QAbstractItemDelegate* delegate = page.Grid->itemDelegateForColumn(codeColumn);
    QWidget* editor = delegate->createEditor(page.Grid->viewport(), {}, index);
    auto* combo = qobject_cast<ui::LookupCombo*>(editor);
    // An ASSERT, not an EXPECT, because the pointer is used on the next line.
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->commitText(QStringLiteral("L01")));
    delegate->setModelData(editor, page.Grid->model(), index);
    // The view did not open this editor, so the test deletes it itself, and only after
    // setModelData has read the value from it.
    delete editor;
    EXPECT_EQ(cell(*page.Model, 0, "special_NAME"), QStringLiteral("长度"));
    EXPECT_EQ(cell(*page.Model, 0, "CHECK_LEVEL"), QStringLiteral("II"));

    // "检验级别" is chosen from I to VII.
    const int levelColumn = page.Model->columnOf(QStringLiteral("CHECK_LEVEL"));
    QWidget* levelEditor = page.Grid->itemDelegateForColumn(levelColumn)
                               ->createEditor(page.Grid->viewport(), {}, page.Grid->model()->index(0, levelColumn));
    auto* levels = qobject_cast<QComboBox*>(levelEditor);
    ASSERT_NE(levels, nullptr);
    // The list opens with an empty entry, so the seven levels make eight entries; the comparison
    // fixes their order as well.
    QStringList offered;
    for (int i = 0; i < levels->count(); ++i)
        offered << levels->itemText(i);
    EXPECT_EQ(offered, QStringList({QString(), QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                    QStringLiteral("IV"), QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII")}));
    delete levelEditor;
    // "检验状态" is chosen from T, N and R as the item's own, with its hint; the name and unit
    // come from the standard only.
    const int stageColumn = page.Model->columnOf(QStringLiteral("cur_Stage"));
    QWidget* stageEditor = page.Grid->itemDelegateForColumn(stageColumn)
                               ->createEditor(page.Grid->viewport(), {}, page.Grid->model()->index(0, stageColumn));
    auto* stages = qobject_cast<QComboBox*>(stageEditor);
    ASSERT_NE(stages, nullptr);
    QStringList stageTexts;
    for (int i = 0; i < stages->count(); ++i)
        stageTexts << stages->itemText(i);
    EXPECT_EQ(stageTexts, QStringList({QString(), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("R")}));
    delete stageEditor;
    // The hint is compared with the message table's text for MSG12, not with a literal, so
    // rewording the message does not break the test.
    EXPECT_EQ(page.Model->headerData(stageColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
              dm->GetMsg(QStringLiteral("frmtv_ItemBase"), QStringLiteral("MSG12")));
    // The edit flag is checked on the inserted row itself: these two columns refuse typing even
    // though the row is new and the page is enabled.
    for (const char* field : {"special_NAME", "UNIT_NAME"})
        EXPECT_FALSE(page.Model->flags(page.Model->index(0, page.Model->columnOf(QString::fromLatin1(field)))) & Qt::ItemIsEditable)
            << field;

    page.setItem(Nut); // the pending row is written on leaving the item
    EXPECT_EQ(page.Model->rowCount(), 0);
    // Looked up by the bolt's id in the database, since the model already shows the nut. The row
    // has to be stored under the item that was left, not the one now set.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_inv WHERE Inv_item_id = ? AND special_CODE = 'L01'"),
                    {Bolt}),
              1);
    page.setItem(0);
    EXPECT_FALSE(page.isEnabled());
}

TEST_F(ItemSidePages, TheInterchangePageShowsTheGroupOfTheItem)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TItemInterchangePage> page(*dm);
    page.setItem(Bolt);
    // The click founds a group with the shown item as its first member, and the new group becomes
    // the current row.
    page.BitBtn4Click();
    ASSERT_EQ(page.GroupModel->rowCount(), 1);
    EXPECT_EQ(page.GridGroups->currentSourceRow(), 0);
    EXPECT_EQ(cell(*page.MemberModel, 0, "CODE"), QStringLiteral("B-01"));

    page.setItem(Nut);
    EXPECT_EQ(page.GridGroups->currentSourceRow(), -1) << "the nut is in no group";
    // The list still holds the bolt's group while the nut is shown. Making that group current
    // directs the add to it: two members afterwards mean the nut joined it and no second group was
    // founded.
    page.GridGroups->setCurrentSourceRow(0);
    page.btnAddClick();
    EXPECT_EQ(page.MemberModel->rowCount(), 2);
    // The added member becomes the current row. Its position is asked from the page's data, so the
    // test does not depend on how members are sorted.
    EXPECT_EQ(page.GridMembers->currentSourceRow(), page.Data().MemberRow(Nut));

    // Two rounds, each removing whichever member is in row 0. The row is selected anew each time
    // because the list has changed since the last removal. The first round leaves one member, the
    // second leaves none and takes the group along.
    for (int members = 2; members > 0; --members) {
        page.GridMembers->setCurrentSourceRow(0);
        page.btnDeleteClick();
    }
    EXPECT_EQ(page.GroupModel->rowCount(), 0) << "the group went with its last member";
    EXPECT_EQ(page.MemberModel->rowCount(), 0);
}

TEST_F(ItemSidePages, ThePicturePageWritesTheChosenColour)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TItemPicturePage> page(*dm);
    // Gathers the colours announced by the signal, so that the end of the test can also tell which
    // clicks announced nothing.
    QList<int> changed;
    QObject::connect(&page, &TItemPicturePage::colorChanged, [&](qint64 item, int color) {
        EXPECT_EQ(item, Washer);
        changed << color;
    });
    // The function takes the place of the colour dialog, which nobody could answer here. The
    // stored number keeps red in the low byte and blue in the high one: 0x40 + 0x80 * 256 + 0xFF *
    // 65536 = 0x00FF8040.
    page.chooseColor = [](const QColor&) { return std::optional<QColor>(QColor(0x40, 0x80, 0xFF)); };
    // No item is set yet, so the click ends in the message and nothing is announced; a signal here
    // would also fail the item check in the handler.
    page.btnSetColorClick();
    EXPECT_EQ(shown(), QStringList({QStringLiteral("请选择需要设置颜色的物料")}));
    page.setItem(Washer);
    page.btnSetColorClick();
    EXPECT_EQ(count(QStringLiteral("SELECT itemColor FROM inv_items WHERE ID = ?"), {Washer}), 0x00FF8040);
    page.chooseColor = [](const QColor&) { return std::nullopt; };
    page.btnSetColorClick(); // cancelled: nothing written
    EXPECT_EQ(count(QStringLiteral("SELECT itemColor FROM inv_items WHERE ID = ?"), {Washer}), 0x00FF8040);
    page.btnClearColorClick();
    EXPECT_EQ(count(QStringLiteral("SELECT itemColor FROM inv_items WHERE ID = ?"), {Washer}), 0);
    // Two entries for four clicks: the one without an item and the cancelled one announce nothing,
    // while clearing announces 0.
    EXPECT_EQ(changed, QList<int>({0x00FF8040, 0}));
}

TEST_F(ItemSidePages, WithoutTheEditRightNothingChanges)
{
    TARN_REQUIRE_DB();
    // The right is withdrawn before the pages are opened.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TItemInspectionPage> inspection(*dm);
    test::OpenedForm<TItemOperatorsPage> operators(*dm);
    test::OpenedForm<TItemInterchangePage> interchange(*dm);
    test::OpenedForm<TItemPicturePage> picture(*dm);
    test::OpenedForm<TItemAttachmentBar> attachment(*dm);
    // Each page gets an item, so that what is disabled below cannot be put down to a missing item.
    inspection.setItem(Bolt);
    operators.setItem(Bolt);
    interchange.setItem(Bolt);
    picture.setItem(Bolt);
    attachment.setItem(Bolt);
    // Both ways of changing a grid are checked: the navigator's buttons here, and typing into
    // cells through the read-only model below.
    EXPECT_FALSE(inspection.Navigator->isEnabled());
    EXPECT_FALSE(operators.Navigator->isEnabled());
    EXPECT_TRUE(inspection.Model->isReadOnly());
    EXPECT_TRUE(operators.Model->isReadOnly());
    for (QPushButton* b : {interchange.BitBtn4, interchange.btnAdd, interchange.btnDelete, interchange.btnEdit,
                           picture.btnLoadImage, picture.btnDelImage, picture.btnSetColor, picture.btnClearColor})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Unlike the other pages, whose buttons stay visible but disabled, the attachment bar goes
    // away altogether.
    EXPECT_TRUE(attachment.isHidden());
}

TEST_F(ItemSidePages, TheAttachmentButtonsNeedAServerAndAnItem)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TItemAttachmentBar> bar(*dm);
    bar.setItem(Bolt);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_FALSE(bar.btnUp->isEnabled()) << "no file server set";
    // A row with this id is removed first, so that the insert cannot collide with it and the
    // values are the ones given here.
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 990020"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, charField1) VALUES (990020, 'Y', 'files')"));
    dm->GlobalParams().SetSys990020(true);
    // The setting changed while the bar was open, so the same item is set again to have the state
    // of the buttons worked out anew.
    bar.setItem(Bolt);
    EXPECT_TRUE(bar.btnUp->isEnabled());
    EXPECT_TRUE(bar.btnDown->isEnabled());
    bar.setItem(0);
    EXPECT_FALSE(bar.btnDown->isEnabled());
}

// A program folder of its own: the grid layouts go to its Brisken.INI.
class ItemGridLayouts : public test::ItemSideTest {
protected:
    QString programDir() const override { return home_.path(); }
    // A fresh folder for each test, deleted with the fixture, so a layout stored by an earlier run
    // cannot be found by a later one.
    QTemporaryDir home_;
};

// The grids of the item forms that are pages or lists keep the operator's widths and order
// across openings: a side page of the item master, the item maintenance's substitutes and
// characteristics, the item search and the search base.
TEST_F(ItemGridLayouts, PageAndListGridsKeepWidthsAndOrderAcrossOpenings)
{
    TARN_REQUIRE_DB();
    // Set before the first form opens and left alone afterwards, so both openings of a form belong
    // to the same operator.
    dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
    // Hides the form types behind QWidget so that one loop serves them. Each call of open makes a
    // new form that the caller owns, and grid must only be given a widget from open of the same
    // case, because it casts without checking.
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        std::function<ui::GridView*(QWidget*)> grid;
        bool move; // the order too (a grid of two columns stretches its last one)
    };
    const Case cases[] = {
        {"item master, inspection page", [&] { return new test::OpenedForm<Tfrm_ItemNewCreate>(*dm); },
         [](QWidget* w) { return static_cast<Tfrm_ItemNewCreate*>(w)->tsInspection->Grid; }, true},
        {"item master, operators page", [&] { return new test::OpenedForm<Tfrm_ItemNewCreate>(*dm); },
         [](QWidget* w) { return static_cast<Tfrm_ItemNewCreate*>(w)->tsOperators->Grid; }, true},
        {"item maintenance, substitutes", [&] { return new test::OpenedForm<TfrmItemTech_2>(*dm); },
         [](QWidget* w) { return static_cast<TfrmItemTech_2*>(w)->GridReplace; }, true},
        {"item maintenance, characteristics", [&] { return new test::OpenedForm<TfrmItemTech_2>(*dm); },
         [](QWidget* w) { return static_cast<TfrmItemTech_2*>(w)->tsCheck->Grid; }, true},
        {"item search", [&] { return new test::OpenedForm<TfrmFindItemCode>(*dm); },
         [](QWidget* w) { return static_cast<TfrmFindItemCode*>(w)->Grid1; }, true},
        {"search base", [&] { return new test::OpenedForm<TfrmSerach_CodeBase>(*dm); },
         [](QWidget* w) { return static_cast<TfrmSerach_CodeBase*>(w)->Grid1; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Declared outside the block because it is compared after the first form is gone.
        int opening = 0;
        {
            std::unique_ptr<QWidget> form(k.open());
            // Both openings get the same size, so a difference in width cannot come from columns
            // stretching to another form width.
            form->resize(1100, 640);
            form->show();
            QHeaderView* header = k.grid(form.get())->horizontalHeader();
            // Moving section 0 to position 1 needs a second section.
            ASSERT_GE(header->count(), 2);
            opening = header->sectionSize(0);
            header->resizeSection(0, 217);
            // moveSection takes visual positions, while sectionSize and visualIndex take the
            // logical column. Column 0 therefore keeps its index 0 below although it now stands
            // second.
            if (k.move)
                header->moveSection(0, 1);
        } // closed: the grid keeps its layout as it goes
        // Had the column opened at 217 already, finding 217 again would prove nothing.
        ASSERT_NE(opening, 217);
        // A new form object, so the width and order it shows can only come from what the first one
        // stored.
        std::unique_ptr<QWidget> again(k.open());
        again->resize(1100, 640);
        again->show();
        QHeaderView* header = k.grid(again.get())->horizontalHeader();
        EXPECT_EQ(header->sectionSize(0), 217);
        EXPECT_EQ(header->visualIndex(0), k.move ? 1 : 0);
    }
}

} // namespace
