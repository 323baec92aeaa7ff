// The item search window on both databases: the keyword search (bound keywords in any order and
// letter case, sorted by where the first occurs, the search column held to the grid's columns,
// the empty input) and the batch code lookup over a workbook (drawing number, else
// model text; the row count asked); the window itself offscreen.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "basedata/items/TFindItemCodeData.h"
#include "basedata/items/TItemSidePages.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TFindItemCodeData;

namespace {

class FindItemCode : public test::BaseCodesDataTest<TFindItemCodeData> {
protected:
    void item(int id, const QString& code, const QString& name, const QString& spec = {}, const QString& map = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO) VALUES (?, ?, ?, ?, ?)"),
                 {id, code, name, spec.isNull() ? QVariant() : QVariant(spec), map.isNull() ? QVariant() : QVariant(map)});
    }
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("AB-1"), QStringLiteral("大钢板"), QStringLiteral("SPEC-X"), QStringLiteral("D-1"));
        item(2, QStringLiteral("xab-2"), QStringLiteral("钢板"), QStringLiteral("spec-y"));
        item(3, QStringLiteral("C-3"), QStringLiteral("板材钢"));
        item(4, QStringLiteral("C-4"), QStringLiteral("钢管"));
        item(5, QStringLiteral("C-5"), QStringLiteral("Bolt M8"));
        item(6, QStringLiteral("C-6"), QStringLiteral("6' pipe 50%"));
        item(7, QStringLiteral("C-7"), QStringLiteral("pipe 50"));
    }
    QList<int> ids() const
    {
        QList<int> out;
        for (int r = 0; r < data->Items().rowCount(); ++r)
            out << data->ItemID(r);
        return out;
    }
    QList<int> find(const QString& text)
    {
        EXPECT_TRUE(data->Find(text, QStringLiteral("label")));
        return ids();
    }
};

TEST_F(FindItemCode, KeywordsAreAllFoundInAnyOrderSortedByTheFirst)
{
    struct Case {
        const char* input;
        QList<int> ids;
    };
    const Case cases[] = {
        {"钢  板", {2, 1, 3}},       // a run of spaces makes no empty keyword
        {"  板 钢 ", {3, 2, 1}},     // sorted by where the first keyword occurs
        {"bolt m8", {5}},           // letter case ignored
        {"6'", {6}},                // a quote is a character like any other
        {"50%", {6}},               // so are the pattern characters
        {"钢 不存在", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(QString::fromUtf8(c.input)), c.ids) << c.input;
    EXPECT_EQ(TFindItemCodeData::Keywords(QStringLiteral("a   b c")), (QStringList{"a", "b", "c"}));
}

TEST_F(FindItemCode, TheSearchColumnIsOneOfTheGridsColumns)
{
    EXPECT_EQ(data->SearchField(), QStringLiteral("NAME"));
    EXPECT_TRUE(data->SetSearchField(QStringLiteral("code")));
    EXPECT_EQ(data->SearchField(), QStringLiteral("CODE"));
    EXPECT_EQ(find(QStringLiteral("AB")), (QList<int>{1, 2}));
    EXPECT_EQ(data->LabelFor(QStringLiteral("CODE")), msg("frmFindItemCode", "MSG06"));
    EXPECT_EQ(data->LabelFor(QStringLiteral("NAMEPY")), QStringLiteral("名称助记符:"));
    EXPECT_TRUE(data->LabelFor(QStringLiteral("UNIT_OF_ISSUE")).isEmpty());

    for (const char* bad : {"PARENT", "CODE) OR (1=1", "", "inv_items.CODE"})
        EXPECT_FALSE(data->SetSearchField(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(data->SearchField(), QStringLiteral("CODE"));

    // A number column is searched as its text.
    EXPECT_TRUE(data->SetSearchField(QStringLiteral("ID")));
    EXPECT_EQ(find(QStringLiteral("7")), QList<int>{7});
}

TEST_F(FindItemCode, AnEmptyInputSaysWhatToTypeAndKeepsTheList)
{
    data->OpenAll();
    op.clear();
    EXPECT_FALSE(data->Find(QStringLiteral("   "), QStringLiteral("项目名称:")));
    EXPECT_EQ(shown(), QStringList{msg("frmFindItemCode", "MSG04") + QStringLiteral("项目名称:")
                                   + msg("frmFindItemCode", "MSG05")});
    EXPECT_EQ(data->Items().rowCount(), 7);
}

class FindItemCodeLot : public FindItemCode {
protected:
    // Columns A to D: code, name, model text, drawing number; row 1 the titles.
    QString workbook()
    {
        const QString path = dir.filePath(QStringLiteral("lookup.xlsx"));
        sheet::WorkbookWriter book;
        EXPECT_TRUE(book.open(path) && book.addSheet(QStringLiteral("清单")));
        book.writeTitleRow(0, {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("图号")});
        const QStringList rows[] = {
            {"", "a", "", "D-1"},           // row 2: by drawing number
            {"", "b", "spec-x", "NOPE"},    // row 3: no drawing number matches, the model text does
            {"", "c", "", ""},              // row 4: nothing to look up
            {"old", "d", " SPEC-Y ", ""},   // row 5: trimmed, any letter case, over what was there
            {"keep", "e", "none", "none"},  // row 6: nothing found, left as it was
        };
        int r = 1;
        for (const QStringList& cells : rows) {
            for (int col = 0; col < cells.size(); ++col)
                book.writeString(r, col, cells[col]);
            book.writeNumber(r, 4, r * 1.5);
            ++r;
        }
        EXPECT_TRUE(book.close()) << book.errorString().toStdString();
        return path;
    }
    QStringList columnA(const QString& path)
    {
        sheet::WorkbookReader book;
        EXPECT_TRUE(book.open(path)) << book.errorString().toStdString();
        const sheet::Sheet s = book.sheet(0);
        QStringList out;
        for (int r = 0; r < s.rowCount(); ++r)
            out << s.text(r, 0);
        return out;
    }
    QString run(const QString& n)
    {
        op.clear();
        op.answerConfirm(true);
        op.answerText(workbook());
        op.answerText(n);
        return data->QryLot();
    }
    QTemporaryDir dir;
};

TEST_F(FindItemCodeLot, CodesComeByDrawingNumberElseByModelText)
{
    const QString copy = run(QStringLiteral("100"));
    ASSERT_EQ(copy, dir.filePath(QStringLiteral("lookup_ITEM.xlsx")));
    EXPECT_EQ(columnA(copy), (QStringList{"编码", "AB-1", "AB-1", "", "xab-2", "keep"}));
    sheet::WorkbookReader book;
    ASSERT_TRUE(book.open(copy));
    EXPECT_EQ(book.sheetNames(), QStringList{"清单"});
    EXPECT_EQ(book.sheet(0).text(2, 3), QStringLiteral("NOPE"));
    EXPECT_EQ(book.sheet(0).cell(5, 4).toDouble(), 7.5);
    // The original is left as it was.
    EXPECT_EQ(columnA(dir.filePath(QStringLiteral("lookup.xlsx"))).value(1), QString());
}

TEST_F(FindItemCodeLot, TheRowCountBoundsTheRowsAndMustBeANumber)
{
    EXPECT_EQ(columnA(run(QStringLiteral("1"))), (QStringList{"编码", "", "", "", "old", "keep"}));
    EXPECT_EQ(columnA(run(QStringLiteral("3"))), (QStringList{"编码", "AB-1", "AB-1", "", "old", "keep"}));

    QFile::remove(dir.filePath(QStringLiteral("lookup_ITEM.xlsx")));
    EXPECT_TRUE(run(QStringLiteral("abc")).isEmpty());
    EXPECT_EQ(op.lastText(), msg("frmFindItemCode", "MSG10"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lookup_ITEM.xlsx"))));

    // No at the question: nothing asked further.
    op.clear();
    op.answerConfirm(false);
    EXPECT_TRUE(data->QryLot().isEmpty());
    EXPECT_EQ(op.texts().size(), 2);
}

// The window as the main window opens it (by class), driven as another form drives it.
TEST_F(FindItemCode, TheWindowSearchesShowsTheItemAndItsPicture)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (1, ?)"), {jpeg});

    FormRegistry registry;
    basedata::RegisterForms(registry);
    const FormEntry* entry = registry.FindClass(QStringLiteral("TfrmFindItemCode"));
    ASSERT_TRUE(entry);
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<basedata::TfrmFindItemCode*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Grid1->model()->rowCount(), 7);
    EXPECT_EQ(form->Grid1->model()->columnCount(), 9);
    EXPECT_EQ(form->Label1->text(), msg("frmFindItemCode", "MSG01"));

    // A title click on 项目编码 (the fifth column) searches codes; 单位 changes only the column.
    emit form->Grid1->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(form->SearchField(), QStringLiteral("CODE"));
    EXPECT_EQ(form->Label1->text(), msg("frmFindItemCode", "MSG06"));
    form->Grid1TitleButtonClick(QStringLiteral("UNIT_OF_ISSUE"));
    EXPECT_EQ(form->SearchField(), QStringLiteral("UNIT_OF_ISSUE"));
    EXPECT_EQ(form->Label1->text(), msg("frmFindItemCode", "MSG06"));

    form->SetSearchField(QStringLiteral("CODE"));
    form->edtInput->setText(QStringLiteral(" ab "));
    form->btnFind->click();
    ASSERT_EQ(form->Grid1->model()->rowCount(), 2);
    EXPECT_EQ(form->Grid1->currentSourceRow(), 0);
    EXPECT_EQ(form->Pages[0]->boundRow(), 0);
    EXPECT_FALSE(form->ImageItem->image().isNull());

    // The second item has no picture.
    form->Grid1->setCurrentSourceRow(1);
    EXPECT_EQ(form->Pages[2]->boundRow(), 1);
    EXPECT_TRUE(form->ImageItem->image().isNull());

    op.clear();
    form->edtInput->clear();
    form->btnFind->click();
    EXPECT_EQ(shown(), QStringList{msg("frmFindItemCode", "MSG04") + msg("frmFindItemCode", "MSG06")
                                   + msg("frmFindItemCode", "MSG05")});
    EXPECT_EQ(form->Grid1->model()->rowCount(), 2);
}

// Over many items the window reads only its first page; find in the grid (Ctrl+F) of a code
// on the last page asks the database and lands on it without reading the items between.
TEST_F(FindItemCode, ManyItemsOpenWithOnePageAndFindLandsOnTheLast)
{
    constexpr int Items = 100000;
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) "
                            "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "SELECT i, 'I' || CAST(i AS VARCHAR(20)), '物料' || CAST(i AS VARCHAR(20)) FROM n"),
             {Items + 99});
    test::OpenedForm<basedata::TfrmFindItemCode> form(*dm);
    auto* items = qobject_cast<ui::PagedQueryModel*>(form.Grid1->sourceModel());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->rowCount(), ui::PagedQueryModel::DefaultPageSize);
    EXPECT_TRUE(items->canFetchMore());
    EXPECT_EQ(form.Grid1->currentSourceRow(), 0);

    const qint64 before = items->statementsRun();
    const QString last = QStringLiteral("I%1").arg(Items + 99);
    ASSERT_TRUE(form.Grid1->find(last.toLower()));
    EXPECT_EQ(form.valueOfRow(form.Grid1->currentSourceRow(), QStringLiteral("CODE")).toString(), last);
    EXPECT_EQ(form.Pages[0]->boundRow(), form.Grid1->currentSourceRow()) << "its attributes shown";
    EXPECT_LE(items->rowCount(), 2 * ui::PagedQueryModel::DefaultPageSize);
    EXPECT_EQ(items->statementsRun() - before, 3) << "the row found, a page before it and one from it";
    EXPECT_FALSE(items->canFetchMore());
}

// A stored picture that cannot be read says so in the picture's place, on the search window and
// on the item master's picture page, and never leaves the picture of the item shown before.
TEST_F(FindItemCode, AnUnreadablePictureSaysSoInItsPlace)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray jpeg = EncodeJpeg(image);
    c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (1, ?), (2, ?), (3, ?)"),
             {jpeg, QByteArray(QByteArray("\xFF\xD8\xFF") + QByteArray(300, 'x')), QByteArray("\xFF\xD8", 2)});
    const QString unreadable = QString::fromUtf8(PictureUnreadableText);

    test::OpenedForm<basedata::TfrmFindItemCode> form(*dm);
    test::OpenedForm<basedata::TItemPicturePage> page(*dm);
    struct Step {
        int item; // items 1 to 3 are the first rows of the search window's list
        bool shown;
    };
    for (const Step k : {Step{1, true}, Step{2, false}, Step{1, true}, Step{3, false}, Step{4, true}}) {
        SCOPED_TRACE(k.item);
        form.Grid1->setCurrentSourceRow(k.item - 1);
        page.setItem(k.item);
        for (ui::PictureBox* box : {form.ImageItem, page.Image1}) {
            const bool picture = k.item == 1;
            EXPECT_EQ(box->image().isNull(), !picture);
            EXPECT_EQ(box->message(), k.shown ? QString() : unreadable);
        }
    }
}

} // namespace
