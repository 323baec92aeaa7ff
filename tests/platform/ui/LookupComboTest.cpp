// The lookup combo on both databases: exact codes, unique prefixes, refusals that keep the
// previous row and say so, type-ahead over codes and names, and grid cells edited with it.
#include "ScriptedOperator.h"
#include "TestDb.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <tuple>

using namespace tarn;
using ui::LookupCombo;
using ui::LookupRow;
using ui::LookupSource;

namespace {

// Gives each test its own lk_items rows, a source over the six that are sold, and an operator that
// records messages. Tests either question the source directly or hand it to a combo or a grid
// delegate.
class LookupTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the connection is used.
        if (IsSkipped())
            return;
        conn->exec(QStringLiteral("CREATE TABLE lk_items (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(50), "
                                  "UNIT VARCHAR(10), SELL CHAR(1))"));
        // Each row serves a case: A1 is also the start of A10, B200 and B201 share a prefix, X%_1
        // contains both LIKE wild cards, c300 is stored in lower case, and D1 is not sold.
        const struct { int id; const char* code; const char* name; const char* sell; } items[] = {
            {1, "A1", "螺栓", "Y"},   {2, "A10", "螺母", "Y"},   {3, "B200", "垫圈", "Y"}, {4, "B201", "垫片", "Y"},
            {5, "X%_1", "百分号", "Y"}, {6, "c300", "小写编码", "Y"}, {7, "D1", "停售", "N"},
        };
        for (const auto& i : items)
            conn->exec(QStringLiteral("INSERT INTO lk_items VALUES (?, ?, ?, 'PCS', ?)"),
                       {i.id, QString::fromUtf8(i.code), QString::fromUtf8(i.name), QString::fromUtf8(i.sell)});
        // The bound "Y" keeps D1 out of the source, so lookups by code and by key must both miss
        // it although the table holds it.
        source = std::make_shared<LookupSource>(*conn, QStringLiteral("SELECT ID, CODE, NAME, UNIT FROM lk_items WHERE SELL = ?"),
                                                QVariantList{QStringLiteral("Y")});
    }
    std::shared_ptr<LookupSource> source;
    // Combos and delegates are given its address. As a fixture member it outlives those made
    // inside a test body.
    test::ScriptedOperator op;
};

TEST_F(LookupTest, TypedCodesAreTakenWhenExactOrAUniquePrefix)
{
    // Key 0 stands for "not found" for whatever reason, which works because the real keys start at
    // 1. "X_" tells literal matching from wild cards: read as a pattern it would fit X%_1 and
    // wrongly find key 5.
    const struct { const char* typed; int key; } cases[] = {
        {"A1", 1},      // exact, although A10 starts with it too
        {"a10", 2},     // another case
        {"B200", 3},
        {"B2", 0},      // two codes start so
        {"c3", 6},      // unique prefix, any case
        {"x%", 5},      // '%' taken literally
        {"%", 0},
        {"X_", 0},      // '_' taken literally: no code starts with "X_"
        {"D1", 0},      // not in the bound query's rows
        {"ZZ", 0},
    };
    for (const auto& c : cases) {
        const LookupSource::Resolution r = source->resolve(QString::fromUtf8(c.typed));
        if (c.key == 0) {
            EXPECT_NE(r.match, LookupSource::Match::Found) << c.typed;
        } else {
            // Stops the test here, since the row is only worth comparing after a match.
            ASSERT_EQ(r.match, LookupSource::Match::Found) << c.typed;
            EXPECT_EQ(r.row.key.toInt(), c.key) << c.typed;
        }
    }
    // The table above does not say why a text fails; these two lines pin the two reasons apart.
    EXPECT_EQ(source->resolve(QStringLiteral("B2")).match, LookupSource::Match::Ambiguous);
    EXPECT_EQ(source->resolve(QStringLiteral("ZZ")).match, LookupSource::Match::None);
}

TEST_F(LookupTest, AListOrderOfTheFormsOwnOrdersTheRowsOfferedAndStillPutsCodeMatchesFirst)
{
    // The expression reaches the column through the alias q, so the source has to expose its own
    // query under that name.
    source->setListOrder(QStringLiteral("q.ID DESC"));
    QStringList offered;
    for (const LookupRow& r : source->search(QString()))
        offered << r.code;
    // An empty search text offers every row of the source, here keys 6 down to 1. D1 is absent
    // because of the bound query, not because of the order.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("c300"), QStringLiteral("X%_1"), QStringLiteral("B201"),
                                    QStringLiteral("B200"), QStringLiteral("A10"), QStringLiteral("A1")}));
    offered.clear();
    for (const LookupRow& r : source->search(QStringLiteral("b")))
        offered << r.code;
    // Key 4 comes before key 3, so the form's order also holds among rows whose codes match, and a
    // lower-case "b" finds them.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("B201"), QStringLiteral("B200")}));
}

TEST_F(LookupTest, ARefusedCodeKeepsThePreviousRowAndSaysSo)
{
    LookupCombo combo;
    combo.setSource(source);
    combo.setOperator(&op);
    QList<QVariant> chosen;
    QStringList refused;
    QObject::connect(&combo, &LookupCombo::rowChosen, [&](const LookupRow& r) { chosen << r.key; });
    QObject::connect(&combo, &LookupCombo::refused, [&](const QString& t) { refused << t; });

    // Refused while the combo has no row yet, as B200 and B201 both start so. It leaves a message
    // in op, which is why op is cleared before messages are counted.
    EXPECT_TRUE(combo.commitText(QStringLiteral("b20")) == false);
    EXPECT_TRUE(combo.commitText(QStringLiteral("A1")));
    EXPECT_EQ(combo.key().toInt(), 1);
    EXPECT_EQ(combo.code(), QStringLiteral("A1"));
    EXPECT_EQ(combo.name(), QStringLiteral("螺栓"));
    EXPECT_EQ(combo.findChild<QLabel*>()->text(), QStringLiteral("螺栓")) << "the name shows beside the code";

    op.clear();
    EXPECT_FALSE(combo.commitText(QStringLiteral("ZZ9")));
    EXPECT_EQ(combo.key().toInt(), 1);
    EXPECT_EQ(combo.lineEdit()->text(), QStringLiteral("A1")) << "the field shows the previous row again";
    // One refusal must give exactly one message, and it has to quote the text as typed.
    ASSERT_EQ(op.texts().size(), 1);
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("ZZ9")));

    op.clear();
    EXPECT_FALSE(combo.commitText(QStringLiteral("B")));
    EXPECT_EQ(combo.key().toInt(), 1);
    // An ambiguous text gets its own wording, saying that several rows match, instead of the
    // message for an unknown code.
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("多条")));
    // The signal carries the text as typed, including the first refusal made before any row was
    // held.
    EXPECT_EQ(refused, (QStringList{"b20", "ZZ9", "B"}));

    EXPECT_TRUE(combo.commitText(QStringLiteral("B201")));
    EXPECT_EQ(combo.key().toInt(), 4);
    EXPECT_TRUE(combo.commitText(QStringLiteral("B201"))) << "the same code again changes nothing";
    EXPECT_TRUE(combo.commitText(QString()));
    EXPECT_FALSE(combo.row().isValid()) << "an emptied field means no row";
    // Four commits succeeded but only three rows were announced: the repeated B201 is silent, and
    // emptying the field reports a row with an invalid key. Refusals add nothing.
    EXPECT_EQ(chosen, (QList<QVariant>{1, 4, QVariant()}));

    combo.setAllowEmpty(false);
    // Puts a row back first, since the commit of the empty text above left none; otherwise there
    // would be nothing for the refusal to keep.
    combo.setKey(3);
    EXPECT_FALSE(combo.commitText(QString()));
    EXPECT_EQ(combo.key().toInt(), 3);
    // Unlike refused text, an unknown key does not keep the previous row: B200 is dropped and the
    // combo ends up with no row.
    EXPECT_FALSE(combo.setKey(7)) << "a key outside the query's rows";
    EXPECT_FALSE(combo.row().isValid());
}

TEST_F(LookupTest, TypeAheadOffersCodesAndNamesInAMultiColumnDropDown)
{
    LookupCombo combo;
    combo.setSource(source, {{QStringLiteral("CODE"), QStringLiteral("编码")},
                             {QStringLiteral("NAME"), QStringLiteral("名称")},
                             {QStringLiteral("UNIT"), QStringLiteral("单位")}});
    combo.resize(300, 26);
    combo.show();
    // No code contains this character, so both hits, A1 and A10, can only come from the names.
    combo.lineEdit()->setText(QStringLiteral("螺"));
    combo.showDropDown();
    ASSERT_EQ(combo.offered().size(), 2u);
    EXPECT_EQ(combo.offered()[0].code, QStringLiteral("A1"));
    QTableView* popup = combo.dropDownView();
    EXPECT_TRUE(popup->isVisible());
    // The popup's columns follow the list given to setSource, in its order, so header 2 is UNIT
    // and cell (1, 1) is the name of A10.
    EXPECT_EQ(popup->model()->columnCount(), 3);
    EXPECT_EQ(popup->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单位"));
    EXPECT_EQ(popup->model()->index(1, 1).data().toString(), QStringLiteral("螺母"));

    // Codes that start with the text come before names that merely contain it.
    combo.lineEdit()->setText(QStringLiteral("a"));
    combo.showDropDown();
    ASSERT_GE(combo.offered().size(), 2u);
    EXPECT_EQ(combo.offered()[0].code, QStringLiteral("A1"));
    EXPECT_EQ(combo.offered()[1].code, QStringLiteral("A10"));

    // Choosing a row of the drop-down takes it.
    QModelIndex second = popup->model()->index(1, 0);
    // The index was fetched after the latest search, so row 1 is A10 of the list for "a", which
    // has key 2.
    popup->setCurrentIndex(second);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(combo.key().toInt(), 2);
    EXPECT_FALSE(popup->isVisible());

    combo.lineEdit()->setText(QStringLiteral("x%"));
    combo.showDropDown();
    EXPECT_EQ(combo.offered().size(), 1u) << "'%' is no wild card";
    combo.lineEdit()->setText(QStringLiteral("_"));
    combo.showDropDown();
    // X%_1 does contain an underscore, so the empty result also shows that codes are matched from
    // their start. As a wild card "_" would have fitted every code.
    EXPECT_TRUE(combo.offered().empty()) << "nor is '_'";
}

TEST_F(LookupTest, AFailedSearchSaysSoInTheDropDownsPlace)
{
    LookupCombo combo;
    combo.setSource(source, {{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("名称")}});
    combo.resize(300, 26);
    combo.show();
    combo.lineEdit()->setText(QStringLiteral("螺"));
    combo.showDropDown();
    // A search that works comes first, so that the failed one has two old rows to clear away.
    ASSERT_EQ(combo.offered().size(), 2u);
    // Hidden again so that the visibility check below can only be met by the failed search opening
    // it.
    combo.dropDownView()->hide();

    conn->exec(QStringLiteral("DROP TABLE lk_items")); // the search fails from now on
    combo.lineEdit()->setText(QStringLiteral("A"));
    combo.showDropDown();
    EXPECT_TRUE(combo.offered().empty());
    QTableView* popup = combo.dropDownView();
    EXPECT_TRUE(popup->isVisible()) << "not an empty list";
    // The message takes up one row of the popup's model while offered() stays empty, so the number
    // of rows shown is not the number of rows that can be chosen.
    ASSERT_EQ(popup->model()->rowCount(), 1);
    // In the system's words, not the database's.
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), combo.failedText());
    // The table name would appear if the database's error text were passed on to the user.
    EXPECT_FALSE(popup->model()->index(0, 0).data().toString().contains(QStringLiteral("lk_items")));
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(combo.key().isValid()) << "the message is no row to choose";
}

TEST_F(LookupTest, GridCellsStoreTheChosenCodeAndHandTheRowToTheForm)
{
    db::DataSet lines;
    lines.setColumns({QStringLiteral("INV_ITEM_CODE"), QStringLiteral("INV_ITEM_NAME")});
    // The row starts with a code but no name, so a name found later must come from the rowChosen
    // handler.
    lines.setValue(lines.appendRow(), QStringLiteral("INV_ITEM_CODE"), QStringLiteral("A1"));
    ui::DataSetModel model;
    model.setColumns({ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码"), true),
                      ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称"))});
    model.setDataSet(&lines);
    ui::GridView grid;
    grid.setSourceModel(&model);
    // Parented to the grid because a view does not take ownership of a delegate set on it.
    auto* delegate = new ui::LookupDelegate(source, ui::LookupDelegate::Store::Code, &grid);
    delegate->setOperator(&op);
    grid.setItemDelegateForColumn(0, delegate);
    // The delegate itself writes only the code; the form fills the other columns from the row it
    // is handed. The view's row is mapped with sourceRow, as a sorted grid shows rows in another
    // order than the data set.
    QObject::connect(delegate, &ui::LookupDelegate::rowChosen, [&](const QModelIndex& index, const LookupRow& r) {
        lines.setValue(grid.sourceRow(index.row()), QStringLiteral("INV_ITEM_NAME"), r.name);
    });
    grid.show();

    const QModelIndex cell = grid.model()->index(0, 0);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    // indexWidget returns the editor that is open on the cell, or null when none opened.
    auto* combo = qobject_cast<LookupCombo*>(grid.indexWidget(cell));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->key().toInt(), 1) << "the editor opens on the stored code's row";
    combo->lineEdit()->setText(QStringLiteral("b200"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Qt's delegates commit and close on Enter through a queued call, so events must run before
    // the data set is read.
    QApplication::processEvents();
    // The cell receives the code of the row found, not the "b200" that was typed.
    EXPECT_EQ(lines.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("B200"));
    EXPECT_EQ(lines.value(0, QStringLiteral("INV_ITEM_NAME")).toString(), QStringLiteral("垫圈"));

    grid.edit(cell);
    // Fetched anew because the first editor was closed by its commit and its pointer must not be
    // used again.
    combo = qobject_cast<LookupCombo*>(grid.indexWidget(cell));
    ASSERT_NE(combo, nullptr);
    combo->lineEdit()->setText(QStringLiteral("nothing"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(lines.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("B200")) << "refused: unchanged";
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("nothing")));
}

// A cell whose owner offers nothing (asked as its editor opens) opens read-only however it is
// opened: a letter typed, F2 or a double click write nothing and look nothing up, and leaving it
// says nothing; once rows are offered again the same keys type and choose as usual.
TEST_F(LookupTest, ACellOfferingNothingTakesNoTypingAndSaysNothingMore)
{
    db::DataSet lines;
    lines.setColumns({QStringLiteral("INV_ITEM_CODE")});
    lines.setValue(lines.appendRow(), QStringLiteral("INV_ITEM_CODE"), QStringLiteral("A1"));
    ui::DataSetModel model;
    model.setColumns({ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码"), true)});
    model.setDataSet(&lines);
    ui::GridView grid;
    grid.setSourceModel(&model);
    auto* delegate = new ui::LookupDelegate(source, ui::LookupDelegate::Store::Code, &grid);
    delegate->setOperator(&op);
    bool offered = false;
    int asked = 0;
    // Both variables are captured by reference: changing offered later takes effect at the next
    // opening without installing the callback again.
    delegate->setOffers([&](const QModelIndex&) {
        ++asked;
        return offered;
    });
    grid.setItemDelegateForColumn(0, delegate);
    grid.show();
    // Widgets receive keyboard focus only in the active window, and the editors opened below
    // depend on focus.
    QApplication::setActiveWindow(&grid);
    const QModelIndex cell = grid.model()->index(0, 0);

    enum class Open { Typed, F2, DoubleClick };
    for (const Open open : {Open::Typed, Open::F2, Open::DoubleClick}) {
        SCOPED_TRACE(int(open));
        grid.setFocus();
        grid.setCurrentIndex(cell);
        op.clear();
        // Reset in each round so that the check for exactly one question covers a single opening.
        asked = 0;
        switch (open) {
        case Open::Typed: QTest::keyClick(&grid, Qt::Key_B); break;
        case Open::F2: QTest::keyClick(&grid, Qt::Key_F2); break;
        case Open::DoubleClick: {
            const QPoint at = grid.visualRect(cell).center();
            // A plain click goes before the double click, the order in which a user's mouse
            // delivers them.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
            break;
        }
        }
        auto* combo = qobject_cast<LookupCombo*>(grid.indexWidget(cell));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(combo->isReadOnly());
        // These keys would complete B200 after the typed B, a code the source knows, so a leak
        // would show up as changed text or a changed cell.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("200"));
        EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("A1")) << "nothing typed";
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(lines.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("A1"));
        // On failure the recorded messages are printed, joined by a bar.
        EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(QLatin1Char('|')).toStdString();
        // An editor that survived Enter would carry over into the next way of opening, so it is
        // closed with Escape. The key goes to the focus proxy if there is one, as that is the
        // widget which takes the input.
        if (QWidget* open = grid.indexWidget(cell))
            QTest::keyClick(open->focusProxy() ? open->focusProxy() : open, Qt::Key_Escape);
    }

    // Offered again: a letter typed starts the code, Enter takes it.
    offered = true;
    grid.setFocus();
    grid.setCurrentIndex(cell);
    // The letter that opens the editor also becomes its first character and replaces the old text:
    // B and then 200 give "b200", not "A1b200".
    QTest::keyClick(&grid, Qt::Key_B);
    auto* combo = qobject_cast<LookupCombo*>(grid.indexWidget(cell));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isReadOnly());
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("200"));
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("b200"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(lines.value(0, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("B200"));
}

} // namespace

namespace {

// A pick list worked out per row: held rows, filled as the cell's editor opens; a second lot
// on the location the cell already names is still a choice.
TEST(HeldLookup, RowsOfTheCellsLineAreOfferedAndAnotherLotOnTheSameLocationIsChosen)
{
    test::ScriptedOperator op;
    db::DataSet lines;
    lines.setColumns({QStringLiteral("LOC"), QStringLiteral("LOT")});
    lines.appendRow();
    // Built from column names alone, so it needs no connection and the test can do without the
    // database fixture.
    auto picks = std::make_shared<LookupSource>(QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME")});
    ui::DataSetModel model;
    model.setColumns({ui::GridColumn::text(QStringLiteral("LOC"), QStringLiteral("库位"), true)});
    model.setDataSet(&lines);
    ui::GridView grid;
    grid.setSourceModel(&model);
    auto* delegate = new ui::LookupDelegate(picks, ui::LookupDelegate::Store::Code, &grid);
    delegate->setOperator(&op);
    // Lets a choice count even when the code equals the one already in the cell. Without it, going
    // from B-new to B-old, both on L1, would not reach the handler that sets LOT.
    delegate->setChooseSame(true);
    int prepared = 0;
    // Runs as the editor opens and refills the source that the delegate shares, so the rows are in
    // place before any text is looked up.
    delegate->setPrepare([&](const QModelIndex&) {
        ++prepared;
        std::vector<LookupRow> rows;
        // Only the list of values is filled in for each row, in the order ID, CODE, NAME given to
        // the source; the lot travels as the name. The source works out key and code itself, as
        // the byKey check at the end shows.
        for (const auto& [key, loc, lot] : {std::tuple{1, "L1", "B-old"}, {2, "L1", "B-new"}, {3, "L2", "B-9"}})
            rows.push_back({{}, {}, {}, {key, QString::fromLatin1(loc), QString::fromLatin1(lot)}});
        picks->setRows(std::move(rows));
    });
    grid.setItemDelegateForColumn(0, delegate);
    QObject::connect(delegate, &ui::LookupDelegate::rowChosen, [&](const QModelIndex& index, const LookupRow& r) {
        lines.setValue(grid.sourceRow(index.row()), QStringLiteral("LOT"), r.name);
    });
    grid.show();
    const QModelIndex cell = grid.model()->index(0, 0);
    // Returns false when no editor opened, leaving the caller to assert, because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    const auto edit = [&](const QString& typed) {
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* combo = qobject_cast<LookupCombo*>(grid.indexWidget(cell));
        if (!combo)
            return false;
        combo->lineEdit()->setText(typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        return true;
    };

    ASSERT_TRUE(edit(QStringLiteral("l2")));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(lines.value(0, QStringLiteral("LOC")).toString(), QStringLiteral("L2"));
    EXPECT_EQ(lines.value(0, QStringLiteral("LOT")).toString(), QStringLiteral("B-9"));
    ASSERT_TRUE(edit(QStringLiteral("L1")));
    // An exact code is not enough when two held rows share it, whereas "A1" in the query test won
    // over A10 because only one row had it.
    EXPECT_EQ(lines.value(0, QStringLiteral("LOC")).toString(), QStringLiteral("L2")) << "two lots on L1: ambiguous, refused";

    // From the drop-down: the newer lot, then the older one on the same location.
    for (const QString& lot : {QStringLiteral("B-new"), QStringLiteral("B-old")}) {
        // Each round opens a new editor, which fills the held rows again.
        grid.edit(cell);
        auto* combo = qobject_cast<LookupCombo*>(grid.indexWidget(cell));
        ASSERT_NE(combo, nullptr);
        combo->lineEdit()->setText(QStringLiteral("l"));
        combo->showDropDown();
        ASSERT_EQ(combo->offered().size(), 3u);
        EXPECT_EQ(combo->offered()[0].name, QStringLiteral("B-old")) << "held rows keep their order";
        // Positions follow the held order: B-old is row 0 and B-new is row 1. Taking B-new first
        // moves the cell from L2 to L1, so that B-old then has to be chosen on an unchanged
        // location.
        const int pick = lot == QLatin1String("B-new") ? 1 : 0;
        combo->dropDownView()->setCurrentIndex(combo->dropDownView()->model()->index(pick, 0));
        QTest::keyClick(combo->dropDownView(), Qt::Key_Return);
        // The first Enter takes the row into the combo, this one commits the cell. The commit has
        // to keep the chosen row, since looking up the text "L1" again would be ambiguous.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(lines.value(0, QStringLiteral("LOC")).toString(), QStringLiteral("L1"));
        EXPECT_EQ(lines.value(0, QStringLiteral("LOT")).toString(), lot);
    }
    EXPECT_EQ(picks->byKey(3)->code, QStringLiteral("L2"));
    // A key that is not held gives an empty optional.
    EXPECT_FALSE(picks->byKey(4).has_value());
}

} // namespace
