// The make, subcontract or buy switch and the item-code search base, driven offscreen on both
// databases: the three lists in any letter case of the stored kind, the switches with their
// questions and the rows they leave current, the right they need, the code search, the tick of
// the subcontract list; the search base's prefix search in any letter case and its title clicks.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "basedata/items/TfrmSerach_CodeBase.h"
#include "basedata/items/TfrmWipToSCPo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TfrmSerach_CodeBase;
using basedata::TfrmWipToSCPo;
using basedata::TWipToScPoData;
using Kind = TWipToScPoData::Kind;

namespace {

class MakeBuy : public test::BaseCodesTest {
protected:
    void item(int id, const char* code, const char* source, const char* switched = nullptr, const char* name = nullptr)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, WipToScPo) VALUES (?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(code), name ? QString::fromUtf8(name) : QString::fromLatin1(code),
                  QString::fromLatin1(source), switched ? QVariant(QString::fromLatin1(switched)) : QVariant()});
    }
    static QStringList codes(const TWipToScPoData& data, Kind kind)
    {
        QStringList out;
        for (const auto& i : data.Items(kind).rows)
            out << i.code;
        return out;
    }
    static QString current(const TWipToScPoData& data, Kind kind)
    {
        const auto* i = data.Items(kind).currentItem();
        return i ? i->code : QString();
    }
    std::unique_ptr<TfrmWipToSCPo> open()
    {
        FormRegistry registry;
        basedata::RegisterForms(registry);
        const FormEntry* entry = registry.Find(QStringLiteral("WIPTOSC"));
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        auto* form = qobject_cast<TfrmWipToSCPo*>(test::OpenedEntry(*dm, *entry));
        op.clear();
        return std::unique_ptr<TfrmWipToSCPo>(form);
    }
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        item(1, "M1", "wip");
        item(2, "M2", "WIP");
        item(3, "M3", "Wip");
        item(4, "S1", "SC", "Y");
        item(5, "S2", "sc"); // created as subcontracted
        item(6, "B1", "PO"); // purchased, never switched
        item(7, "B2", "po", "Y");
    }
};

TEST_F(MakeBuy, ListsReadTheKindsInAnyLetterCase)
{
    auto form = open();
    ASSERT_TRUE(form);
    const TWipToScPoData& data = form->Data();
    EXPECT_EQ(codes(data, Kind::Make), (QStringList{"M1", "M2", "M3"}));
    EXPECT_EQ(codes(data, Kind::Sub), QStringList{"S1"});
    EXPECT_EQ(codes(data, Kind::Buy), QStringList{"B2"});
    EXPECT_EQ(form->Lists[Kind::Make]->rowCount(), 3);
    // Unticked, subcontracted items created as such are listed too.
    form->ckb_ScAll->setChecked(false);
    form->ckb_ScAllClick();
    EXPECT_EQ(codes(data, Kind::Sub), (QStringList{"S1", "S2"}));
}

TEST_F(MakeBuy, SwitchesWithTheirQuestionsAndTheRowsTheyLeave)
{
    auto form = open();
    ASSERT_TRUE(form);
    TWipToScPoData& data = form->Data();
    // Make -> purchase: listed as purchased, marked 'Y'; the make list on the next row.
    form->Lists[Kind::Make]->setCurrentCell(1, 0);
    op.answerConfirm(true);
    form->SwitchClick(Kind::Make, Kind::Buy);
    EXPECT_EQ(shown(), QStringList{TWipToScPoData::Question(Kind::Make, Kind::Buy, QStringLiteral("M2"))});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE || WipToScPo FROM inv_items WHERE ID = 2")).toString(),
              QStringLiteral("POY"));
    EXPECT_EQ(codes(data, Kind::Buy), (QStringList{"B2", "M2"}));
    EXPECT_EQ(current(data, Kind::Buy), QStringLiteral("M2"));
    EXPECT_EQ(current(data, Kind::Make), QStringLiteral("M3"));
    EXPECT_EQ(form->Lists[Kind::Make]->currentRow(), 1);

    // The last row switched: the list goes to its first row.
    op.answerConfirm(true);
    form->SwitchClick(Kind::Make, Kind::Sub);
    EXPECT_EQ(current(data, Kind::Make), QStringLiteral("M1"));
    EXPECT_EQ(current(data, Kind::Sub), QStringLiteral("M3"));

    // A "No" changes nothing.
    op.answerConfirm(false);
    form->SwitchClick(Kind::Sub, Kind::Make);
    EXPECT_EQ(codes(data, Kind::Sub), (QStringList{"M3", "S1"}));

    // The six pairs and their questions.
    struct Case {
        Kind from, to;
        const char* tail;
    };
    const Case cases[] = {
        {Kind::Make, Kind::Sub, " 的自制件转为外协？（已经建立外协供应商并设置了物料分配比例）"},
        {Kind::Make, Kind::Buy, " 的自制件转为采购吗？（已经建立供应商并设置了物料分配比例）"},
        {Kind::Sub, Kind::Make, " 的外协件转为自制吗？"},
        {Kind::Sub, Kind::Buy, " 的外协件转为采购吗？"},
        {Kind::Buy, Kind::Make, " 的采购件转为自制吗？（请在BOM中检查并设置工艺路线）"},
        {Kind::Buy, Kind::Sub, " 的采购件转为外协吗？（请在BOM中检查该物料的下级物料并设置供应信息）"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(TWipToScPoData::Question(k.from, k.to, QStringLiteral("X")),
                  QStringLiteral("确定要把编码为；X") + QString::fromUtf8(k.tail));
}

TEST_F(MakeBuy, ASwitchNeedsTheEditRight)
{
    dm->GlobalParams().SetCanEdit(false);
    auto form = open();
    ASSERT_TRUE(form);
    dm->GlobalParams().SetCanEdit(true); // another form opened later does not lend its right
    op.answerConfirm(true);
    form->SwitchClick(Kind::Make, Kind::Buy);
    EXPECT_EQ(shown(), QStringList{msg("frmWipToSCPo", "MSG01")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE WipToScPo = 'Y'")), 2);
}

TEST_F(MakeBuy, FindPutsTheFirstListHoldingTheCodeOnIt)
{
    auto form = open();
    ASSERT_TRUE(form);
    TWipToScPoData& data = form->Data();
    form->edtItemcode->setText(QStringLiteral("  "));
    form->FindClick();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请输入要转换的物料编码")});
    form->Lists[Kind::Make]->setCurrentCell(2, 0);
    form->edtItemcode->setText(QStringLiteral("B2"));
    form->FindClick();
    EXPECT_EQ(current(data, Kind::Make), QStringLiteral("M1"));
    EXPECT_EQ(current(data, Kind::Buy), QStringLiteral("B2"));
    form->edtItemcode->setText(QStringLiteral("B'1"));
    form->FindClick(); // a quote is searched like any text
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MakeBuy, SearchBaseFindsByPrefixInAnyCaseAndSwitchesColumnsByTitle)
{
    item(8, "AB-100", "PO", nullptr, "齿轮箱");
    item(9, "ab-200", "PO", nullptr, "O'Ring");
    test::OpenedForm<TfrmSerach_CodeBase> form(*dm);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("项目编码： "));
    ASSERT_EQ(form.rowCount(), 9);
    struct Case {
        const char* typed;
        int item;
    };
    for (const Case k : {Case{"ab-1", 8}, Case{"AB-2", 9}, Case{"zz", 9}, Case{"m", 1}}) {
        form.wwIncrementalSearch1->setText(QString::fromLatin1(k.typed));
        form.SearchTextChanged(form.wwIncrementalSearch1->text());
        EXPECT_EQ(form.CurrentItemID(), k.item) << k.typed; // no match keeps the row
    }
    form.Grid1TitleButtonClick(QStringLiteral("NAME"));
    EXPECT_TRUE(form.wwIncrementalSearch1->text().isEmpty());
    EXPECT_EQ(form.Label1->text(), msg("frmSerach_CodeBase", "MSG02"));
    form.SearchTextChanged(QStringLiteral("o'r"));
    EXPECT_EQ(form.CurrentItemID(), 9);
    form.SearchTextChanged(QStringLiteral("齿轮"));
    EXPECT_EQ(form.CurrentItemID(), 8);
    db::DataSet row;
    ASSERT_TRUE(form.ReadCurrentItem(row));
    EXPECT_EQ(row.value(0, QStringLiteral("CODE")).toString(), QStringLiteral("AB-100"));
    form.wwIncrementalSearch1->setText(QStringLiteral("x"));
    form.Grid1TitleButtonClick(QStringLiteral("CODE"));
    EXPECT_TRUE(form.wwIncrementalSearch1->text().isEmpty());
    EXPECT_EQ(form.Label1->text(), msg("frmSerach_CodeBase", "MSG01"));
    EXPECT_EQ(form.SearchColumn(), basedata::TItemSearchList::Code);
}

// The search base's list is read page by page: a search reads on as far as the item found.
TEST_F(MakeBuy, SearchBaseReadsTheListAsFarAsTheItemFound)
{
    {
        db::Transaction tx(c());
        for (int i = 0; i < 450; ++i)
            item(1000 + i, qPrintable(QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0'))), "PO", nullptr,
                 i == 447 ? "末尾的齿轮" : nullptr);
        tx.commit();
    }
    test::OpenedForm<TfrmSerach_CodeBase> form(*dm);
    const int firstRead = form.rowCount();
    ASSERT_LT(firstRead, 457); // the first page only
    form.SearchTextChanged(QStringLiteral("p-44"));
    EXPECT_EQ(form.CurrentItemID(), 1440);
    EXPECT_GT(form.rowCount(), firstRead);
    form.Grid1TitleButtonClick(QStringLiteral("NAME"));
    form.SearchTextChanged(QStringLiteral("末尾"));
    EXPECT_EQ(form.CurrentItemID(), 1447);
    form.SearchTextChanged(QStringLiteral("没有"));
    EXPECT_EQ(form.CurrentItemID(), 1447); // no match keeps the row
}

} // namespace
