// The dossier forms driven offscreen on both databases: the work-order list with its dossiers
// and components, a dossier created, refused and submitted in its entry window that will not
// close before, a component chosen from the product's BOM and a row without item refused, a
// component code emptied taking its item with it, inspection and archiving with their refusals
// and a return shown in red, and the repair and visit entry windows.
#include "DossierFixture.h"
#include "KitFixture.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "quality/QualityForms.h"
#include "quality/dossiers/DossierForms.h"
#include "shared/FormRegistry.h"
#include "shared/PictureCodec.h"
#include "OpenedForm.h"
#include "OtherFunction.h"
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::quality;

namespace {

class DossierForms : public test::DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        if (IsSkipped())
            return;
        RegisterForms(registry);
        shell = std::make_unique<test::FakeShell>(*dm, registry);
        dm->SetShell(shell.get());
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        DossierTest::TearDown();
    }
    QStringList shown()
    {
        const QStringList t = op.texts();
        op.clear();
        return t;
    }
    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The entry window of a new dossier of WO-10, opened from the list, with its serial typed.
    static TfrmPDTINDOCInput* newDossierOfWo10(TfrmPDTINDOC& form, const QString& serial)
    {
        form.show();
        form.filterBar()->setText(QStringLiteral("WO-10"));
        if (!form.runQuery() || form.rowCount() != 1) {
            ADD_FAILURE() << "WO-10 is not listed alone";
            return nullptr;
        }
        form.grid()->setCurrentSourceRow(0);
        auto* input = qobject_cast<TfrmPDTINDOCInput*>(form.btnNewClick());
        auto* typed = input ? qobject_cast<QLineEdit*>(input->inspector()->editor(QStringLiteral("PdtSN"))) : nullptr;
        if (!typed) {
            ADD_FAILURE() << "no entry window with its serial box";
            return nullptr;
        }
        QTest::keyClicks(typed, serial);
        return input;
    }
    FormRegistry registry;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(DossierForms, RegisteredByMenuCode)
{
    for (const char* code : {"PDTINDOC", "PDTFCHK", "PDTCCHK", "PDTPPINFO", "PDTVTINFO"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(DossierForms, DossierCreatedRefusedAndSubmitted)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    form.show();
    form.filterBar()->setText(QStringLiteral("WO-"));
    ASSERT_TRUE(form.runQuery());
    ASSERT_EQ(form.rowCount(), 2) << "WO-12 is not in manufacturing";
    const int row = form.rowOfKey(10);
    ASSERT_GE(row, 0);
    form.grid()->setCurrentSourceRow(row);
    QPointer<QWidget> opened = form.btnNewClick();
    ASSERT_TRUE(opened);
    auto* input = qobject_cast<TfrmPDTINDOCInput*>(opened.data());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->data().lines().rowCount(), 2);
    // Not closed before it is submitted or deleted.
    input->close();
    Settle();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(input->isVisible());
    op.clear();
    EXPECT_FALSE(input->BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTINDOC"), QStringLiteral("MSG05"))});
    const int id = input->dossierId();
    // The serial typed into the header: the window submits the dossier and closes.
    auto* serial = qobject_cast<QLineEdit*>(input->inspector()->editor(QStringLiteral("PdtSN")));
    ASSERT_NE(serial, nullptr);
    ASSERT_FALSE(serial->isReadOnly());
    serial->setFocus();
    QTest::keyClicks(serial, QStringLiteral("SN-F1"));
    EXPECT_TRUE(input->BitBtn1Click());
    Settle();
    EXPECT_FALSE(opened);
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("SN-F1"));
    // The list shows the new count; a submitted dossier is not edited.
    form.grid()->setCurrentSourceRow(form.rowOfKey(10));
    EXPECT_EQ(form.valueOfRow(form.rowOfKey(10), QStringLiteral("SNcnt")).toInt(), 1);
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    form.detailGrid()->setCurrentSourceRow(0);
    EXPECT_EQ(form.subDetailModel()->rowCount(), 2);
    // The component picture follows the current component, also when moved to by keyboard.
    QImage drawing(40, 30, QImage::Format_RGB32);
    drawing.fill(Qt::darkGreen);
    const int componentItem = form.subDetailModel()->value(1, QStringLiteral("ItemID")).toInt();
    c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (?, ?)"), {componentItem, EncodeJpeg(drawing)});
    form.subDetailGrid()->setCurrentSourceRow(0);
    form.subDetailGrid()->setFocus();
    QTest::keyClick(form.subDetailGrid(), Qt::Key_Down);
    EXPECT_EQ(form.imgComponent->image().size(), QSize(40, 30));
    op.clear();
    EXPECT_EQ(form.btnEditClick(), nullptr);
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTINDOC"), QStringLiteral("MSG04"))});
}

// The entry window belongs to 产品档案录入: built on a click after a function without the edit
// right was opened, it takes the list's rights; it is edited and submitted, and a second one
// deleted, each closing with its work done.
TEST_F(DossierForms, TheEntryWindowTakesTheListsRightsAfterAnotherFunction)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    test::OpenAnotherFunction(*dm, false, false, false);
    QPointer<TfrmPDTINDOCInput> input = newDossierOfWo10(form, QStringLiteral("SN-R1"));
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->rights().canEdit);
    EXPECT_TRUE(input->isEditing());
    const int submitted = input->dossierId();
    EXPECT_TRUE(input->BitBtn1Click()) << op.lastText().toStdString();
    Settle();
    EXPECT_FALSE(input);
    EXPECT_EQ(state(submitted), QStringLiteral("2"));

    input = newDossierOfWo10(form, QStringLiteral("SN-R2"));
    ASSERT_TRUE(input);
    const int deleted = input->dossierId();
    op.answerConfirm(true);
    EXPECT_TRUE(input->BitBtn2Click()) << op.lastText().toStdString();
    Settle();
    EXPECT_FALSE(input);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE id = ?"), {deleted}).toInt(), 0);
}

// One entry window per dossier: 编辑 brings the open one forward. Once the stored dossier has
// left the operator's hands (submitted or deleted by another client), its edits are not
// saved onto it, and the window closes.
TEST_F(DossierForms, TheEntryWindowIsOnePerDossierAndClosesOnceTheDossierIsNoLongerEntered)
{
    TARN_REQUIRE_DB();
    const auto entryWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmPDTINDOCInput*>(w) && w->isVisible())
                ++n;
        return n;
    };
    const QString refused = msg(QStringLiteral("frmPDTINDOC"), QStringLiteral("MSG04"));
    const QString holding = msg(QStringLiteral("frmPDTINDOC"), QStringLiteral("MSG07"));
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    for (const char* elsewhere : {"UPDATE PdtDocumentMain SET curState = '2' WHERE id = ?", "DELETE FROM PdtDocumentMain WHERE id = ?"}) {
        SCOPED_TRACE(elsewhere);
        QPointer<TfrmPDTINDOCInput> input = newDossierOfWo10(form, QStringLiteral("SN-W"));
        ASSERT_TRUE(input);
        const int id = input->dossierId();
        c().exec(QStringLiteral("UPDATE PdtDocumentMain SET curState = '1' WHERE id = ?"), {id});
        int line = -1;
        for (int r = 0; r < form.detailModel()->rowCount(); ++r)
            if (form.detailModel()->value(r, QStringLiteral("id")).toInt() == id)
                line = r;
        ASSERT_GE(line, 0);
        form.detailGrid()->setCurrentSourceRow(line);
        EXPECT_EQ(form.btnEditClick(), input.data());
        EXPECT_EQ(entryWindows(), 1);
        // Still the operator's: the window holds (quitting is refused with its word before it asks).
        QString why;
        EXPECT_TRUE(input->holdsClose(&why));
        EXPECT_EQ(why, holding);
        op.clear();
        input->close();
        Settle();
        ASSERT_TRUE(input);
        EXPECT_EQ(shown(), QStringList{holding});

        c().exec(QString::fromLatin1(elsewhere), {id});
        auto* body = qobject_cast<QLineEdit*>(input->inspector()->editor(QStringLiteral("PdtBodyCode")));
        ASSERT_NE(body, nullptr);
        QTest::keyClicks(body, QStringLiteral("B-LATE"));
        EXPECT_FALSE(input->BitBtn1Click());
        const QStringList said = shown();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.last().contains(refused)) << said.last().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain WHERE PdtBodyCode = 'B-LATE'")), 0);
        EXPECT_FALSE(input->holdsClose()) << "ended elsewhere: it holds nothing";
        input->close();
        Settle();
        EXPECT_FALSE(input) << "nothing is left to submit or delete";
        EXPECT_EQ(shown(), QStringList{});
    }
}

TEST_F(DossierForms, SerialTypedAndSubmittedByTheButtons)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    form.show();
    form.filterBar()->setText(QStringLiteral("WO-11"));
    ASSERT_TRUE(form.runQuery());
    ASSERT_EQ(form.rowCount(), 1);
    form.grid()->setCurrentSourceRow(0);
    QPointer<QWidget> opened = form.btnNewClick();
    auto* input = qobject_cast<TfrmPDTINDOCInput*>(opened.data());
    ASSERT_NE(input, nullptr);
    const int id = input->dossierId();
    QToolButton* submit = nullptr;
    for (QToolButton* b : input->findChildren<QToolButton*>())
        if (b->text() == QStringLiteral("提交") && b->isVisible())
            submit = b;
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(submit->isEnabled());
    // Typed as an operator does, without leaving the box, then "提交" clicked.
    auto* serial = qobject_cast<QLineEdit*>(input->inspector()->editor(QStringLiteral("PdtSN")));
    ASSERT_NE(serial, nullptr);
    QTest::keyClicks(serial, QStringLiteral("SN-F2"));
    auto* body = qobject_cast<QLineEdit*>(input->inspector()->editor(QStringLiteral("PdtBodyCode")));
    ASSERT_NE(body, nullptr);
    QTest::keyClicks(body, QStringLiteral("B-7"));
    op.clear();
    QTest::mouseClick(submit, Qt::LeftButton);
    Settle();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_FALSE(opened) << "submitted, the window closes";
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("SELECT PdtSN FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("SN-F2"));
    EXPECT_EQ(text(QStringLiteral("SELECT PdtBodyCode FROM PdtDocumentMain WHERE id = ?"), {id}), QStringLiteral("B-7"));
}

TEST_F(DossierForms, ComponentsAreChosenFromTheBomAndARowWithoutItemIsRefused)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    TfrmPDTINDOCInput* input = newDossierOfWo10(form, QStringLiteral("SN-F3"));
    ASSERT_NE(input, nullptr);
    const int id = input->dossierId();
    // "增行" gives a row without item: it is neither saved nor submitted.
    ASSERT_TRUE(input->addLine());
    op.clear();
    EXPECT_FALSE(input->BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTINDOC"), QStringLiteral("MSG08"))});
    EXPECT_EQ(state(id), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE MainID = ? AND COALESCE(ItemID, 0) = 0"), {id}), 0);

    // Its code is picked from the product's first BOM level: an item outside it is refused.
    ui::DataSetModel& lines = *input->linesModel();
    const int row = input->dossier().lines().rowCount() - 1;
    const int codeColumn = lines.columnOf(QStringLiteral("ItemCode"));
    ASSERT_EQ(input->linesGrid()->itemDelegateForColumn(codeColumn), input->lkpComponent);
    const QModelIndex index = input->linesGrid()->model()->index(input->linesGrid()->viewRow(row), codeColumn);
    QWidget* editor = input->lkpComponent->createEditor(input->linesGrid()->viewport(), {}, index);
    auto* combo = qobject_cast<ui::LookupCombo*>(editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->commitText(QStringLiteral("P-4")));
    ASSERT_TRUE(combo->commitText(QStringLiteral("C-3")));
    input->lkpComponent->setModelData(editor, input->linesGrid()->model(), index);
    delete editor;
    const db::DataSet& chosen = input->dossier().lines();
    EXPECT_EQ(chosen.value(row, QStringLiteral("ItemName")).toString(), QStringLiteral("螺钉"));
    EXPECT_EQ(chosen.value(row, QStringLiteral("UNIT_OF_ISSUE")).toString(), QStringLiteral("个"));
    EXPECT_EQ(chosen.value(row, QStringLiteral("StdQty")).toDouble(), 4);
    ASSERT_TRUE(lines.setData(lines.index(row, lines.columnOf(QStringLiteral("ActQty"))), 2));
    op.clear();
    EXPECT_TRUE(input->BitBtn1Click()) << shown().join(QLatin1Char('|')).toStdString();
    Settle();
    EXPECT_EQ(state(id), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE MainID = ? AND ItemID = 3"), {id}), 2);
}

TEST_F(DossierForms, AComponentCodeEmptiedLeavesTheLineWithoutItsItemAndIsRefused)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    TfrmPDTINDOCInput* input = newDossierOfWo10(form, QStringLiteral("SN-F4"));
    ASSERT_NE(input, nullptr);
    const int id = input->dossierId();
    const db::DataSet& lines = input->dossier().lines();
    ASSERT_EQ(lines.rowCount(), 2);
    ASSERT_EQ(lines.value(0, QStringLiteral("ItemCode")).toString().trimmed(), QStringLiteral("C-2"));
    // The operator empties the first component's code in its cell.
    const int codeColumn = input->linesModel()->columnOf(QStringLiteral("ItemCode"));
    const auto pick = [input, codeColumn](const QString& code) {
        const QModelIndex index = input->linesGrid()->model()->index(input->linesGrid()->viewRow(0), codeColumn);
        QWidget* editor = input->lkpComponent->createEditor(input->linesGrid()->viewport(), {}, index);
        auto* combo = qobject_cast<ui::LookupCombo*>(editor);
        const bool taken = combo && combo->commitText(code);
        if (taken)
            input->lkpComponent->setModelData(editor, input->linesGrid()->model(), index);
        delete editor;
        return taken;
    };
    ASSERT_TRUE(pick(QString()));
    for (const char* column : {"ItemID", "ItemCode", "ItemName", "SPECIFICATION", "UNIT_OF_ISSUE", "StdQty"})
        EXPECT_TRUE(lines.value(0, QString::fromLatin1(column)).isNull()) << column;
    op.clear();
    EXPECT_FALSE(input->BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTINDOC"), QStringLiteral("MSG08"))});
    EXPECT_EQ(state(id), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentDetail WHERE MainID = ? AND ItemID = 2 AND ItemCode = 'C-2'"), {id}), 1)
        << "nothing saved";

    // Chosen again, the line is a component and the dossier goes.
    ASSERT_TRUE(pick(QStringLiteral("C-2")));
    EXPECT_EQ(lines.value(0, QStringLiteral("ItemName")).toString(), QStringLiteral("转子"));
    EXPECT_TRUE(input->BitBtn1Click()) << shown().join(QLatin1Char('|')).toStdString();
    Settle();
    EXPECT_EQ(state(id), QStringLiteral("2"));
}

TEST_F(DossierForms, InspectionArchivingAndReturnInRed)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    const int id = dossierIn(s, QStringLiteral("2"));
    {
        test::OpenedForm<TfrmPDTFCHK> check(*dm);
        check.show();
        ASSERT_EQ(check.rowCount(), 1);
        check.grid()->setCurrentSourceRow(0);
        check.edtCheckInfo->clear();
        op.clear();
        EXPECT_FALSE(check.BitBtn1Click());
        EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTFCHK"), QStringLiteral("MSG02"))});
        check.edtCheckInfo->setText(QStringLiteral("合格"));
        EXPECT_TRUE(check.BitBtn1Click());
        EXPECT_EQ(check.rowCount(), 0);
    }
    test::OpenedForm<TfrmPDTCCHK> archive(*dm);
    archive.show();
    EXPECT_EQ(archive.BitBtn1->text(), QStringLiteral("存档"));
    ASSERT_EQ(archive.rowCount(), 1);
    archive.grid()->setCurrentSourceRow(0);
    archive.edtCheckInfo->setText(QStringLiteral("铭牌缺失"));
    EXPECT_TRUE(archive.BitBtn2Click());
    EXPECT_EQ(state(id), QStringLiteral("6"));

    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    form.show();
    form.filterBar()->setText(QStringLiteral("WO-10"));
    ASSERT_TRUE(form.runQuery());
    form.grid()->setCurrentSourceRow(0);
    ASSERT_EQ(form.detailModel()->rowCount(), 1);
    const QAbstractItemModel& m = *form.detailModel();
    EXPECT_EQ(m.data(m.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // From the trace forms: the same list without its buttons.
    test::OpenedForm<TfrmPDTINDOC> view(*dm);
    view.ShowWorkOrderDossiers(QStringLiteral("WO-10"));
    EXPECT_EQ(view.rowCount(), 1);
    EXPECT_FALSE(view.btnNew->isEnabled());
    EXPECT_FALSE(view.btnEdit->isEnabled());
}

TEST_F(DossierForms, RepairAndVisitWindowsCloseOnlyWhenSavedOrCancelled)
{
    TARN_REQUIRE_DB();
    DossierService s(*dm);
    dossierIn(s, QStringLiteral("5"));
    test::OpenedForm<TfrmPDTPPINFO> repairs(*dm);
    test::OpenedForm<TfrmPDTVTINFO> visits(*dm);
    repairs.show();
    // The input windows take their list's rights, whatever was opened since.
    test::OpenAnotherFunction(*dm, false, false, false);
    ASSERT_EQ(repairs.rowCount(), 1) << "archived dossiers are found";
    repairs.grid()->setCurrentSourceRow(0);
    QPointer<TfrmPDTPPINFO_Input> input = repairs.btnNewClick();
    ASSERT_TRUE(input);
    // The close button: a record left as it opened closes without a word, nothing stored.
    op.clear();
    input->close();
    Settle();
    EXPECT_FALSE(input);
    EXPECT_TRUE(shown().isEmpty());
    // One entered asks as a document does (FormKit MSG01); no keeps it with what was entered.
    input = repairs.btnNewClick();
    ASSERT_TRUE(input);
    input->record().setValue(0, QStringLiteral("TroubleInfo"), QStringLiteral("异响"));
    op.answerConfirm(false);
    EXPECT_FALSE(input->close());
    Settle();
    ASSERT_TRUE(input);
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG01"))});
    EXPECT_EQ(input->record().value(0, QStringLiteral("TroubleInfo")).toString(), QStringLiteral("异响"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtRepairRec")), 0);
    op.answerConfirm(true);
    EXPECT_TRUE(input->BitBtn1Click());
    Settle();
    EXPECT_FALSE(input);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtRepairRec WHERE TroubleInfo = '异响'")), 1);

    visits.show();
    op.clear();
    EXPECT_EQ(visits.btnNewClick(), nullptr);
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTFCHK"), QStringLiteral("MSG08"))});
    emit visits.filterBar()->queryRequested();
    QPointer<TfrmPDTVTINFO_Input> visit = visits.btnNewClick();
    ASSERT_TRUE(visit);
    op.clear();
    EXPECT_FALSE(visit->BitBtn1Click());
    EXPECT_EQ(shown(), QStringList{msg(QStringLiteral("frmPDTVTINFO_Input"), QStringLiteral("MSG01"))});
    op.answerConfirm(true);
    EXPECT_TRUE(visit->BitBtn2Click());
    Settle();
    EXPECT_FALSE(visit);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtCostomVisitRec")), 0);

    // Entered, the close button answered yes saves it as 保存 does: a refused record keeps the
    // window with its word.
    visit = visits.btnNewClick();
    ASSERT_TRUE(visit);
    visit->record().setValue(0, QStringLiteral("ContactName"), QStringLiteral("王"));
    op.clear();
    op.answerConfirm(true);
    const bool closed = visit->close();
    Settle();
    ASSERT_TRUE(visit);
    EXPECT_FALSE(closed);
    const QStringList said = shown();
    ASSERT_EQ(said.size(), 2) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said.value(0), msg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));
    visit->setDropWorkOnClose(true);
    EXPECT_TRUE(visit->close());
    Settle();

    // Quitting the program drops a record being entered, named in its question: nothing is stored.
    visit = visits.btnNewClick();
    ASSERT_TRUE(visit);
    EXPECT_TRUE(visit->hasUnsavedWork());
    EXPECT_FALSE(visit->holdsClose());
    visit->setDropWorkOnClose(true);
    EXPECT_TRUE(visit->close());
    Settle();
    EXPECT_FALSE(visit);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtCostomVisitRec")), 0);
}

} // namespace

namespace {

// 新建产品档案 without the edit right of the list (its button disabled, the command run all the
// same): refused with the word for it, nothing created.
TEST_F(DossierForms, ANewDossierWithoutTheEditRightIsRefusedWithAWord)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmPDTINDOC> form(*dm);
    test::OpenAnotherFunction(*dm, true, true, true);
    form.show();
    form.filterBar()->setText(QStringLiteral("WO-10"));
    ASSERT_TRUE(form.runQuery());
    ASSERT_EQ(form.rowCount(), 1);
    form.grid()->setCurrentSourceRow(0);
    EXPECT_FALSE(form.btnNew->isEnabled());
    op.clear();
    EXPECT_EQ(form.btnNewClick(), nullptr);
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight"))});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PdtDocumentMain")), 0);
}

} // namespace
