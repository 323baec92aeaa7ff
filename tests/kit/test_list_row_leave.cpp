// A list whose pages hold the row they show (setRowLeave): a click, a key, a sort and a query
// ask before the detail and pages follow another row; refused, the cursor and the selection stay
// on the row shown, also once the grid has finished the click; agreed, everything follows. A
// grid of its own whose handler refuses a move keeps its row the same way (keepCurrentSourceRow).
#include "ExampleListOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "shared/FormKit.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <utility>

using namespace tarn;

namespace {

class ListRowLeave : public test::KitDocuments {
protected:
    // The list of the three documents, shown, with a check that answers `leave` and counts.
    void open()
    {
        list = std::make_unique<test::OpenedForm<example::TfrmExampleInDocLots>>(*dm);
        list->resize(1000, 700);
        list->show();
        list->setRowLeave([this] {
            ++asked;
            if (duringCheck)
                duringCheck();
            return leave;
        });
        QObject::connect(list.get(), &ui::ListForm::currentRowChanged, list.get(),
                         [this](int row) { followed << list->keyOfRow(row).toInt(); });
    }
    // The list saves its layout through the data module as it closes: before the module goes.
    void TearDown() override
    {
        list.reset();
        KitDocuments::TearDown();
    }
    int currentKey() const { return list->keyOfRow(list->currentRow()).toInt(); }
    // The rows selected (the rows an action takes), by key.
    QList<int> selectedKeys() const
    {
        QList<int> keys;
        for (int row : list->grid()->selectedSourceRows())
            keys << list->keyOfRow(row).toInt();
        return keys;
    }
    void click(int key)
    {
        ui::GridView* grid = list->grid();
        const QModelIndex cell = grid->model()->index(grid->viewRow(list->rowOfKey(key)), 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k)
    {
        list->grid()->setFocus();
        QTest::keyClick(list->grid(), k);
        QCoreApplication::processEvents();
    }
    // The row shown everywhere: current, alone selected, its lines in the detail.
    void expectShown(int key, const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(currentKey(), key);
        EXPECT_EQ(list->followedKey().toInt(), key);
        EXPECT_EQ(selectedKeys(), QList<int>{key});
        EXPECT_EQ(list->detailRows()->rowCount(), key) << "document n has n lines";
    }

    std::unique_ptr<example::TfrmExampleInDocLots> list;
    int asked = 0;
    bool leave = false;
    // Run by the check before it answers: a question runs the events of the moment meanwhile.
    std::function<void()> duringCheck;
    QList<int> followed;
};

TEST_F(ListRowLeave, AClickOrAKeyRefusedKeepsTheRowShownAgreedItFollows)
{
    TARN_REQUIRE_DB();
    open();
    expectShown(1, "the first row after the query");

    click(3);
    EXPECT_EQ(asked, 1);
    expectShown(1, "click refused");
    EXPECT_TRUE(followed.isEmpty());

    leave = true;
    click(3);
    EXPECT_EQ(asked, 2);
    expectShown(3, "click agreed");
    EXPECT_EQ(followed, QList<int>{3});
    click(3);
    EXPECT_EQ(asked, 2) << "the row shown clicked again leaves nothing";

    leave = false;
    key(Qt::Key_Up);
    EXPECT_EQ(asked, 3);
    expectShown(3, "key refused");
    leave = true;
    key(Qt::Key_Up);
    expectShown(2, "key agreed");
    EXPECT_EQ(followed, (QList<int>{3, 2}));
}

TEST_F(ListRowLeave, ASortOrAQueryAsksFirst)
{
    TARN_REQUIRE_DB();
    open();
    leave = true;
    click(2);
    ASSERT_EQ(currentKey(), 2);
    asked = 0;
    followed.clear();

    // Sorted by the code (read again from the first row): refused, document 2 stays shown.
    leave = false;
    QHeaderView* header = list->grid()->horizontalHeader();
    const int code = list->listRows()->columnOf(QStringLiteral("INV_DOC_CODE"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(code) + header->sectionSize(code) / 2, header->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(header->sortIndicatorSection(), code);
    EXPECT_EQ(asked, 1);
    expectShown(2, "sort refused");
    EXPECT_FALSE(followed.contains(1)) << "the first row after the sort is not followed";

    // A query that would list document 3 only: refused, it does not run.
    QTest::keyClicks(list->filterBar()->textEdit(), QStringLiteral("IN240503"));
    QTest::mouseClick(list->filterBar()->queryButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(list->rowCount(), 3);
    expectShown(2, "query refused");

    leave = true;
    QTest::mouseClick(list->filterBar()->queryButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->rowCount(), 1);
    expectShown(3, "query agreed");
    ASSERT_FALSE(followed.isEmpty());
    EXPECT_EQ(followed.last(), 3);
    EXPECT_FALSE(followed.contains(1));
}

// The check asks a question, whose event loop runs the timers of the moment and may move the
// cursor: the check is not entered again, and its answer applies to the row current when it
// returns. A search moving the cursor row by row (a refused move's put-back still queued when
// the next move asks) and a move made while the operator is asked show the row current.
TEST_F(ListRowLeave, AnOpenCheckIsNotEnteredAgainAndItsAnswerFollowsTheRowCurrentThen)
{
    TARN_REQUIRE_DB();
    open();
    duringCheck = [] { QCoreApplication::processEvents(); };
    ui::GridView* grid = list->grid();

    grid->setCurrentSourceRow(list->rowOfKey(2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(currentKey(), 1) << "refused: back at once";
    // The next move before the put-back of the refusal ran: that put-back fires while the
    // operator is asked, and must not take the cursor off the row the answer is about.
    leave = true;
    grid->setCurrentSourceRow(list->rowOfKey(3));
    EXPECT_EQ(asked, 2);
    QCoreApplication::processEvents();
    expectShown(3, "left while a put-back was queued");

    // A move made while the operator is asked asks nothing more; the answer follows it.
    bool moved = false;
    duringCheck = [&] {
        if (!std::exchange(moved, true))
            grid->setCurrentSourceRow(list->rowOfKey(1));
        QCoreApplication::processEvents();
    };
    click(2);
    EXPECT_EQ(asked, 3) << "asked once";
    expectShown(1, "left: the row current when the answer came");
    EXPECT_EQ(followed.last(), 1);
    EXPECT_FALSE(followed.contains(2));

    // Refused, whatever moved meanwhile goes back to the row shown.
    leave = false;
    moved = false;
    duringCheck = [&] {
        if (!std::exchange(moved, true))
            grid->setCurrentSourceRow(list->rowOfKey(3));
        QCoreApplication::processEvents();
    };
    click(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 4);
    expectShown(1, "kept");
}

// A list of many rows, read page by page: a sort or a find that reads the rows anew elsewhere
// (re-anchored) asks once for the row it makes current; refused, the cursor goes back to the
// row shown, re-anchoring again, and asks nothing more. When the row shown has left the list,
// no other row stands for it: none is current, and the operator is told.
class ManyRowsRowLeave : public test::KitEditing {
protected:
    static constexpr int Rows = 2600;
    class List : public ui::ListForm {
    public:
        explicit List(TdmUpdata& dm) : ui::ListForm(FormContextOf(dm))
        {
            setColumns({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
            setListQuery(QStringLiteral("SELECT ID, NAME, COMMENT FROM BAS_UNIT_TYPE"), {}, QStringLiteral("ID"));
            setDetail({ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称"))},
                      QStringLiteral("SELECT ID, NAME FROM BAS_UNIT_TYPE WHERE ID = ?"), QStringLiteral("ID"));
            runQuery();
        }
    };
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        // Types 4 .. 2600 (the fixture has 1 .. 3 without a comment): named T<id>, commented so
        // that the comment orders them backwards.
        c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME, COMMENT) WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < %1) SELECT i, 'T' || CAST(i AS VARCHAR(10)), "
                                "'U' || CAST(10000 - i AS VARCHAR(10)) FROM n")
                     .arg(Rows));
        list = std::make_unique<List>(*dm);
        list->resize(900, 600);
        list->show();
        list->setRowLeave([this] {
            ++asked;
            return leave;
        });
        // Type 10 shown.
        leave = true;
        list->grid()->setCurrentSourceRow(list->rowOfKey(10));
        QCoreApplication::processEvents();
        leave = false;
        asked = 0;
        op.clear();
    }
    void TearDown() override
    {
        list.reset();
        KitEditing::TearDown();
    }
    int currentKey() const { return list->keyOfRow(list->currentRow()).toInt(); }
    void expectShown(int key, const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(currentKey(), key);
        EXPECT_EQ(list->followedKey().toInt(), key);
        EXPECT_EQ(list->grid()->selectedSourceRows(), QList<int>{list->currentRow()});
        ASSERT_EQ(list->detailRows()->rowCount(), 1);
        EXPECT_EQ(list->detailRows()->value(0, QStringLiteral("NAME")).toString(), QStringLiteral("T%1").arg(key));
        EXPECT_TRUE(op.texts().isEmpty()) << op.lastText().toStdString();
    }
    void sortByComment()
    {
        QHeaderView* header = list->grid()->horizontalHeader();
        const int comment = list->listRows()->columnOf(QStringLiteral("COMMENT"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(comment) + header->sectionSize(comment) / 2,
                                 header->height() / 2));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<List> list;
    int asked = 0;
    bool leave = false;
};

TEST_F(ManyRowsRowLeave, ASortReadingTheRowsAnewAsksOnceAndKeepsTheRowShown)
{
    TARN_REQUIRE_DB();
    ASSERT_EQ(currentKey(), 10);
    sortByComment();
    ASSERT_EQ(list->listRows()->rowOfKey(Rows), -1) << "not re-anchored at the first rows";
    expectShown(10, "sorted, kept: read up to the row shown again");
}

TEST_F(ManyRowsRowLeave, AFindReadingTheRowsAnewAsksOnceAndKeepsTheRowShown)
{
    TARN_REQUIRE_DB();
    ui::GridView* grid = list->grid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* bar = nullptr;
    for (QLineEdit* edit : grid->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->placeholderText().startsWith(QStringLiteral("查找")))
            bar = edit;
    ASSERT_NE(bar, nullptr) << "Ctrl+F shows the find bar";
    QTest::keyClicks(bar, QStringLiteral("U7450"));   // type 2550, far below the rows read
    QTest::keyClick(bar, Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    expectShown(10, "found, kept");
}

TEST_F(ManyRowsRowLeave, ARowShownThatLeftTheListIsNoRowOfItAfterARefusedMove)
{
    TARN_REQUIRE_DB();
    std::unique_ptr<db::Connection> other = db->connect();
    ASSERT_EQ(other->exec(QStringLiteral("DELETE FROM BAS_UNIT_TYPE WHERE ID = 10")), 1);
    sortByComment();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list->currentRow(), -1) << "no row stands for the row shown";
    EXPECT_TRUE(list->grid()->selectedSourceRows().isEmpty());
    EXPECT_EQ(list->followedKey().toInt(), 10);
    ASSERT_EQ(list->detailRows()->rowCount(), 1);
    EXPECT_EQ(list->detailRows()->value(0, QStringLiteral("NAME")).toString(), QStringLiteral("T10")) << "the page keeps it";
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("FormKit"), QStringLiteral("MSG_ShownRowGone"))});

    // The next row chosen asks again; left, it is followed.
    leave = true;
    QTest::keyClick(list->grid(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 2);
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(list->followedKey(), list->keyOfRow(list->currentRow()));
}

// The rows of a grid of a form's own (the items of the list prices): a handler of the row's
// change that cannot leave the row shown puts the cursor back; clicked with the mouse, the row
// shown stays the one selected.
TEST_F(ListRowLeave, AGridHandlerThatRefusesAMoveKeepsItsRowSelected)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("CODE")});
    for (const char* code : {"P-100", "P-200", "P-300"})
        rows.setValue(rows.appendRow(), 0, QString::fromLatin1(code));
    ui::DataSetModel model;
    model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("项目编码"))});
    model.setDataSet(&rows);
    ui::GridView grid;
    grid.setReadOnly(true);
    grid.setSourceModel(&model);
    grid.resize(400, 300);
    grid.show();
    grid.setCurrentSourceRow(0);
    int shown = 0;   // the row the form shows
    bool mayLeave = false;
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid, [&] {
        const int row = grid.currentSourceRow();
        if (row == shown)
            return;
        if (mayLeave)
            shown = row;
        else
            grid.keepCurrentSourceRow(shown);
    });
    auto clickRow = [&](int row) {
        const QModelIndex cell = grid.model()->index(grid.viewRow(row), 0);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QCoreApplication::processEvents();
    };
    clickRow(2);
    EXPECT_EQ(grid.currentSourceRow(), 0);
    EXPECT_EQ(grid.selectedSourceRows(), QList<int>{0});
    mayLeave = true;
    clickRow(2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(grid.selectedSourceRows(), QList<int>{2});
}

} // namespace
