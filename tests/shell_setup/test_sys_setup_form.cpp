// The system settings (Tfrm_sysSetup) driven offscreen page by page, as an administrator and as
// other operators would use them, on both databases.
#include "DmTest.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ShellForms.h"
#include "shell/TSysSetup.h"
#include "shell/Tfrm_sysSetup.h"

#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tarn;

namespace {

// Records the grids handed to the export dialog; nothing else is asked of it here.
class ExportShell final : public ShellServices {
public:
    bool OpenFunction(const QString&, const QString&) override { return false; }
    bool OpenChild(const QString&, const QString&, int, int, int, tarn::CodePlace) override { return false; }
    bool ShowForm(const QString&, const QString&, tarn::CodePlace) override { return false; }
    QWidget* FormInstance(const QString&) const override { return nullptr; }
    bool FindFormInstance(const QString&) const override { return false; }
    void ShowReport(const db::DataSet&, const QString&, int) override {}
    void ShowMasterDetailReport(const db::DataSet&, const db::DataSet&, int, const QString&) override {}
    void ShowGridReport(const QAbstractItemModel&, const QString&) override {}
    void DesignReport(const QString&, int, const db::DataSet*) override {}
    void LoadReportFile(const QString&) override {}
    // This overload stores the grid's object name, so a test can tell which grid the form passed
    // on. ParameterAndRuleEditsAreWrittenAtOnceAndBadInputChangesNothing expects "gridBmgz" from
    // it.
    void ShowExportDialog(const QTableView& grid, const QString& title) override
    {
        exports.push_back({grid.objectName(), title});
    }
    // A bare model carries no widget name here, so the first half of the pair stays empty. If the
    // form switched from the grid overload to this one, the comparison with "gridBmgz" would fail.
    void ShowExportDialog(const QAbstractItemModel&, const QString& title) override { exports.push_back({{}, title}); }
    void ShowChartExport(QWidget&) override {}
    void ShowHelp(const QString&) override {}
    bool CheckSession() override { return true; }
    void ShowStatusNote(const QString&) override {}
    void RefreshWorkList() override {}
    // Kept in call order and never cleared. GoogleTest builds a new fixture, and with it a new
    // shell, for each test, so entries do not carry over.
    std::vector<std::pair<QString, QString>> exports; // grid, title
};

// Fixture for an open settings form on a test company: operator 1 signed in with the edit right, a
// fixed session time, an empty report folder and two known places. Tests change what they need,
// call Open(), work on the public widgets and models, and then read the database directly, so a
// value that only reached the grid does not pass for a written one.
class SetupForm : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip raised inside the base SetUp only returns from that function, so without this
        // check the lines below would go on to use dm in a skipped test.
        if (IsSkipped())
            return;
        ASSERT_TRUE(reports.isValid());
        TGlobalParams& gp = dm->GlobalParams();
        // The report folder is the fixture's temporary one. The template restore test puts its
        // .rmf file there and takes it away again without touching a real folder.
        gp.SetReportDir(reports.path());
        // Tests rely on this number: it is expected back in LAST_UPDATED_BY and CREATED_BY, and
        // the wipe buttons are enabled for operator 1 only.
        gp.SetUserID(1);
        gp.SetUserName(QStringLiteral("admin"));
        gp.SetLoginLogID(77);
        gp.SetCanEdit(true);
        test::SetSessionTime(*dm, QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
        // The parameters are loaded before any form opens, so the client starts with the stored
        // values. The closing test needs this to see 103001 at 100 first and at 60 only after the
        // form has closed.
        dm->LoadSysParams();
        dm->SetShell(&shell);
        // Tests count on exactly these two places: the form lists two, closing it adds two cost
        // rows, and the transport cost test pairs one with the other.
        for (const char* place : {"一车间", "仓库"})
            c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmnr) VALUES (42, ?)"), {QString::fromUtf8(place)});
    }
    // The form was built on *dm, so it has to go before the base class tears down. This also
    // covers a test that a failed ASSERT ended before it reached Close().
    void TearDown() override
    {
        form.reset();
        DmTest::TearDown();
    }

    Tfrm_sysSetup& Open()
    {
        // The new form is built before the assignment destroys the old one, so a test that opens
        // twice calls Close() in between to avoid having two forms alive. The returned reference
        // is dead once the form is closed or replaced.
        form = std::make_unique<test::OpenedForm<Tfrm_sysSetup>>(*dm);
        return *form;
    }
    void Close()
    {
        // close() comes first because closing is when the form writes template descriptions, adds
        // place rows and hands the new parameters to the client. Tests of that behaviour call this
        // instead of leaving the form to TearDown.
        form->close();
        form.reset();
    }
    QString Msg(const char* key) const { return msg(QStringLiteral("frm_sysSetup"), QString::fromLatin1(key)); }
    QVariant One(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    int Count(const QString& sql, const QVariantList& values = {}) { return One(sql, values).toInt(); }
    QVariant Param(int id, const char* column)
    {
        // A column name cannot be bound as a statement parameter, so it is put into the text,
        // while the id is bound. Pass only column names written in the test itself.
        return One(QStringLiteral("SELECT %1 FROM syscode_publish WHERE id = ?").arg(QLatin1String(column)), {id});
    }
    // The model row of a key in a data set.
    static int RowOf(const db::DataSet& rows, const QString& keyColumn, const QVariant& key)
    {
        // Keys are compared as text, so an int such as 103001 matches whatever number type the
        // database driver returns for the column. The first match wins, and -1 tells the caller
        // that the key is absent.
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, keyColumn).toString() == key.toString())
                return r;
        return -1;
    }
    // Types a value into a cell of a model, as the grid's editor would hand it over.
    static bool Type(ui::DataSetModel& model, int row, const char* field, const QVariant& value,
                     int role = Qt::EditRole)
    {
        // The column is looked up by field name, so the grid's column order does not matter. Ticks
        // go in with Qt::CheckStateRole, all other values with the default edit role.
        return model.setData(model.index(row, model.columnOf(QLatin1String(field))), value, role);
    }
    // Whether the operation log holds a line that ends with the text.
    bool Logged(const QString& text)
    {
        // Only the end of each line is compared, so whatever the log puts in front of the text
        // does not matter. The whole log is searched, not just the newest line.
        db::Query q = c().query(QStringLiteral("SELECT COMMENT FROM LoginLogDetail"));
        while (q.next())
            if (q.value(0).toString().endsWith(text))
                return true;
        return false;
    }

    QTemporaryDir reports;
    ExportShell shell;
    std::unique_ptr<Tfrm_sysSetup> form;
};

TEST_F(SetupForm, ParameterAndRuleEditsAreWrittenAtOnceAndBadInputChangesNothing)
{
    TARN_REQUIRE_DB();
    Tfrm_sysSetup& f = Open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("系统参数"));
    ASSERT_EQ(f.PageControl1->count(), 6);
    // The order matters as much as the captions, because the tests choose pages by index: 1 is the
    // rules, 2 the places, 3 the maintenance, 4 the templates and 5 the data check.
    const QStringList pages{QStringLiteral("系统运行参数"), QStringLiteral("单据编码规则"), QStringLiteral("地点权值"),
                            QStringLiteral("系统日常维护"), QStringLiteral("报表模板维护"), QStringLiteral("系统数据检查")};
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(f.PageControl1->tabText(i), pages.at(i));

    // Parameters: the number and the switch are written with the writer and the time.
    ui::DataSetModel& sys = *f.sysModel;
    const int row = RowOf(f.Setup().Params(), QStringLiteral("id"), 103001);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(sys.flags(sys.index(row, sys.columnOf(QStringLiteral("set_title")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(sys.flags(sys.index(row, sys.columnOf(QStringLiteral("id")))) & Qt::ItemIsEditable);
    // setData alone has to write the row: the next lines read it from the database while the form
    // is still open and no post button was pressed.
    ASSERT_TRUE(Type(sys, row, "float_value", 60.0));
    EXPECT_DOUBLE_EQ(Param(103001, "float_value").toDouble(), 60);
    EXPECT_EQ(Param(103001, "LAST_UPDATED_BY").toInt(), 1);
    EXPECT_FALSE(Param(103001, "LAST_UPDATE_DATE").isNull());
    // The switch is sent as a check state but stored as text. The read-back uses toString(), which
    // gives an empty string for NULL as well, so the check accepts either form of "not ticked".
    ASSERT_TRUE(Type(sys, row, "char_Value", Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(Param(103001, "char_Value").toString(), QString()); // unticked is empty, not 'N'
    ASSERT_TRUE(Type(sys, row, "char_Value", Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Param(103001, "char_Value").toString(), QStringLiteral("Y"));

    // Out of the spin editor's bounds: refused, shown, nothing written, the cell as stored.
    for (const QVariant& bad : {QVariant(1000.0), QVariant(-1.0), QVariant(QStringLiteral("abc"))}) {
        op.clear();
        Type(sys, row, "float_value", bad);
        EXPECT_EQ(op.texts(), QStringList{Msg("MSG20")}) << bad.toString().toStdString();
        EXPECT_DOUBLE_EQ(Param(103001, "float_value").toDouble(), 60);
        EXPECT_DOUBLE_EQ(f.Setup().Params().value(row, QStringLiteral("float_value")).toDouble(), 60);
    }
    // A text longer than its column does not get into the cell.
    EXPECT_FALSE(Type(sys, row, "charField1", QString(51, QLatin1Char('x'))));

    // Rules: the suffix length takes 2 to 9 only.
    ui::DataSetModel& rules = *f.bmgzModel;
    const int rule = RowOf(f.Setup().Rules(), QStringLiteral("id"), 21);
    ASSERT_GE(rule, 0);
    const auto ruleLen = [&] { return One(QStringLiteral("SELECT code_len FROM tblcode_publish WHERE id = 21")).toInt(); };
    // 9 is the upper edge and must be accepted. The loop then tries 1 and 10, the nearest values
    // outside 2 to 9, and the stored length has to stay at 9 both times.
    ASSERT_TRUE(Type(rules, rule, "code_len", 9));
    EXPECT_EQ(ruleLen(), 9);
    for (int bad : {1, 10}) {
        op.clear();
        Type(rules, rule, "code_len", bad);
        EXPECT_EQ(op.texts(), QStringList{Msg("MSG21")});
        EXPECT_EQ(ruleLen(), 9);
    }
    ASSERT_TRUE(Type(rules, rule, "code_prefix", QStringLiteral("XS")));
    EXPECT_EQ(One(QStringLiteral("SELECT code_prefix FROM tblcode_publish WHERE id = 21")).toString(), QStringLiteral("XS"));
    EXPECT_FALSE(rules.flags(rules.index(rule, rules.columnOf(QStringLiteral("title")))) & Qt::ItemIsEditable);

    // The spin editors of the two grids.
    QStyleOptionViewItem option;
    // The delegate is asked with an index of the grid's own model, because the view may show the
    // rows through another model than bmgzModel. Only the column number is taken from bmgzModel.
    const QModelIndex lenCell = f.gridBmgz->model()->index(0, rules.columnOf(QStringLiteral("code_len")));
    // The editor is created without a parent widget, so the unique_ptr is its only owner and
    // deletes it at the end of the test.
    std::unique_ptr<QWidget> lenEditor(f.gridBmgz->itemDelegateForIndex(lenCell)->createEditor(nullptr, option, lenCell));
    auto* lenSpin = qobject_cast<QSpinBox*>(lenEditor.get());
    ASSERT_NE(lenSpin, nullptr);
    EXPECT_EQ(lenSpin->minimum(), 2);
    EXPECT_EQ(lenSpin->maximum(), 9);
    const QModelIndex numCell = f.gridSys->model()->index(0, sys.columnOf(QStringLiteral("float_value")));
    std::unique_ptr<QWidget> numEditor(f.gridSys->itemDelegateForIndex(numCell)->createEditor(nullptr, option, numCell));
    auto* numSpin = qobject_cast<QDoubleSpinBox*>(numEditor.get());
    ASSERT_NE(numSpin, nullptr);
    // These limits are the same 0 to 999 that the model enforced above for 1000 and -1, so the
    // editor and the check on typed values have to be changed together.
    EXPECT_EQ(numSpin->minimum(), 0);
    EXPECT_EQ(numSpin->maximum(), 999);
    EXPECT_EQ(numSpin->singleStep(), 1);

    // The navigator serves pages 0 and 1; "输出" is the rules page's and goes to the export dialog.
    f.PageControl1->setCurrentIndex(1);
    // isHidden() tells whether the widget itself was hidden, while isVisible() would also depend
    // on its parents being on screen.
    EXPECT_FALSE(f.btnOut->isHidden());
    EXPECT_FALSE(f.DBNavigator1->isHidden());
    f.btnOut->click();
    ASSERT_EQ(shell.exports.size(), 1u);
    EXPECT_EQ(shell.exports.front().first, QStringLiteral("gridBmgz"));
    f.PageControl1->setCurrentIndex(3);
    EXPECT_TRUE(f.DBNavigator1->isHidden());
    EXPECT_TRUE(f.btnOut->isHidden());
}

TEST_F(SetupForm, TheDispatcherOpensItAsACentredWindowFreedOnClose)
{
    TARN_REQUIRE_DB();
    FormRegistry forms;
    RegisterShellForms(forms);
    const FormEntry* entry = forms.Find(QStringLiteral("syssetup"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QStringLiteral("Tfrm_sysSetup"));
    EXPECT_EQ(entry->hosting, FormHosting::Window);
    EXPECT_TRUE(entry->freeOnClose);
    // A QPointer turns null when its object is destroyed, which is how the last line can see that
    // the window was freed. The fixture's own form member is not used here, as it would own the
    // window.
    QPointer<QWidget> window = test::OpenedEntry(*dm, *entry);
    ASSERT_NE(qobject_cast<Tfrm_sysSetup*>(window.data()), nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    window->show();
    window->close();
    // With WA_DeleteOnClose, closing only schedules the deletion. No event loop runs in the test,
    // so the deferred delete has to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(SetupForm, RestoringDefaultsKeepsTheTextsAndAddsNoRow)
{
    TARN_REQUIRE_DB();
    // Both rows are moved off their defaults in switch and number and given a text. Restoring must
    // bring 103001 back to Y and 100 and 201060 to empty and 17, with "keep" and "six" untouched.
    c().exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'N', float_value = 5, charField1 = 'keep' WHERE id = 103001"));
    c().exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'Y', float_value = 3, charField6 = 'six' WHERE id = 201060"));
    c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 711065"));
    // Counted after the delete above, so a restore that inserted the missing row instead of only
    // updating existing ones would raise the number.
    const int rows = Count(QStringLiteral("SELECT COUNT(*) FROM syscode_publish"));
    Tfrm_sysSetup& f = Open();
    ASSERT_TRUE(f.N1->isEnabled());
    f.N1->trigger();
    EXPECT_TRUE(op.texts().isEmpty()); // no question
    EXPECT_EQ(Param(103001, "char_Value").toString(), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(Param(103001, "float_value").toDouble(), 100);
    EXPECT_EQ(Param(103001, "charField1").toString(), QStringLiteral("keep"));
    EXPECT_EQ(Param(201060, "char_Value").toString(), QString());
    EXPECT_DOUBLE_EQ(Param(201060, "float_value").toDouble(), 17);
    EXPECT_EQ(Param(201060, "charField6").toString(), QStringLiteral("six"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM syscode_publish")), rows);
    // The grid shows what was written.
    const int row = RowOf(f.Setup().Params(), QStringLiteral("id"), 103001);
    EXPECT_EQ(f.sysModel->index(row, f.sysModel->columnOf(QStringLiteral("float_value"))).data().toString(),
              QStringLiteral("100"));
}

TEST_F(SetupForm, RightsDecideWhatCanBeChanged)
{
    TARN_REQUIRE_DB();
    struct Case {
        int user;
        bool canEdit;
    };
    // The four cases separate the operator from the right. Operator 2 with the right may edit but
    // not wipe, while operator 1 without it keeps the wipe buttons enabled although the grids and
    // navigators are locked.
    for (const Case k : {Case{1, true}, Case{2, true}, Case{1, false}, Case{5, false}}) {
        SCOPED_TRACE(testing::Message() << "operator " << k.user << (k.canEdit ? " with" : " without") << " edit right");
        dm->GlobalParams().SetUserID(k.user);
        dm->GlobalParams().SetCanEdit(k.canEdit);
        Tfrm_sysSetup& f = Open();
        // The wipes are operator 1's, whatever rights others hold.
        for (QPushButton* wipe : {f.btnDel_So, f.btnDelAll_info, f.btnDelItemOP})
            EXPECT_EQ(wipe->isEnabled(), k.user == 1) << wipe->text().toStdString();
        // BitBtn4 stays enabled even without the edit right, so the refusal has to come from its
        // click handler, which the block below checks.
        EXPECT_TRUE(f.BitBtn4->isEnabled()); // the other maintenance buttons stay
        EXPECT_EQ(f.DBNavigator1->isEnabled(), k.canEdit);
        EXPECT_EQ(f.DBNavigator2->isEnabled(), k.canEdit);
        EXPECT_EQ(f.N1->isEnabled(), k.canEdit);
        const QModelIndex number = f.sysModel->index(0, f.sysModel->columnOf(QStringLiteral("float_value")));
        EXPECT_EQ(bool(f.sysModel->flags(number) & Qt::ItemIsEditable), k.canEdit);
        const QModelIndex len = f.bmgzModel->index(0, f.bmgzModel->columnOf(QStringLiteral("code_len")));
        EXPECT_EQ(bool(f.bmgzModel->flags(len) & Qt::ItemIsEditable), k.canEdit);
        if (!k.canEdit) {
            // A maintenance button without the right: refused, nothing changed.
            c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 3201")); // the planning schema may hold it
            // The state starts at 1 and must still be 1 after the refused click. With the edit
            // right the maintenance test ends with the same row at 8, so a handler that went ahead
            // would show here.
            c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (3201, 1)"));
            op.clear();
            f.BitBtn4->click();
            EXPECT_EQ(op.texts(), QStringList{Msg("MSG11")});
            EXPECT_EQ(Count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3201")), 1);
            c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 3201"));
        }
        Close();
    }
}

TEST_F(SetupForm, ClosingAddsPlaceRowsOnceAndRunsTheClientOnTheNewParameters)
{
    TARN_REQUIRE_DB();
    ASSERT_EQ(dm->GlobalParams().GetSys103001(), 100);
    Tfrm_sysSetup& f = Open();
    EXPECT_EQ(f.Setup().Places().size(), 2);
    const int row = RowOf(f.Setup().Params(), QStringLiteral("id"), 103001);
    ASSERT_TRUE(Type(*f.sysModel, row, "float_value", 60.0));
    EXPECT_EQ(dm->GlobalParams().GetSys103001(), 100); // until the form closes
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST")), 0);
    // Closing does two things checked below: it hands the edited parameters to the client, and it
    // adds a cost row with equal start and end for each place that has none.
    Close();
    EXPECT_EQ(dm->GlobalParams().GetSys103001(), 60);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST WHERE ADDRESS_START = ADDRESS_END")), 2);
    // A new place gets its row at the next close; the others are not added again.
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmnr) VALUES (42, '装配线')"));
    Open();
    Close();
    // Two rows from the first close plus one for the new place make 3. If the second close added
    // all three places again, the count would be 5.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST WHERE ADDRESS_START = '装配线' AND ADDRESS_END = '装配线'")), 1);
}

TEST_F(SetupForm, TransportCostRowsAreWrittenOnceBothPlacesAreChosen)
{
    TARN_REQUIRE_DB();
    Tfrm_sysSetup& f = Open();
    f.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(f.PageControl2->tabText(0), QStringLiteral("地址邻接表"));
    ui::DataSetModel& m = *f.addressModel;
    const auto rows = [&] { return Count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST")); };

    f.DBNavigator2->nbInsert->click();
    int row = f.gridAddress->currentSourceRow();
    // The form has not been closed yet, so no rows have been added for the places. The table is
    // empty and the inserted row is the first one.
    ASSERT_EQ(row, 0);
    ASSERT_TRUE(Type(m, row, "ADDRESS_START", QStringLiteral("一车间")));
    EXPECT_EQ(rows(), 0); // the second place is still to come
    ASSERT_TRUE(Type(m, row, "ADDRESS_END", QStringLiteral("仓库")));
    EXPECT_EQ(rows(), 1);
    // Once the pair is stored, each further edit updates that row at once. The queries below need
    // no WHERE clause because it is the only row in the table.
    ASSERT_TRUE(Type(m, row, "MOVE_COST", 12.5));
    ASSERT_TRUE(Type(m, row, "MOVEABLE", Qt::Checked, Qt::CheckStateRole));
    EXPECT_DOUBLE_EQ(One(QStringLiteral("SELECT MOVE_COST FROM BAS_ADDRESS_COST")).toDouble(), 12.5);
    EXPECT_EQ(One(QStringLiteral("SELECT MOVEABLE FROM BAS_ADDRESS_COST")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(One(QStringLiteral("SELECT CREATED_BY FROM BAS_ADDRESS_COST")).toInt(), 1);

    // Bad rows change nothing: a place outside the list, the same pair again.
    struct Bad {
        const char* start;
        const char* end;
        const char* msg;
    };
    // The first pair names a place that is not in DMXM and gets MSG22. The second repeats the pair
    // stored above and gets MSG23. Each needs a newly inserted row, since the refused one is
    // removed.
    for (const Bad& b : {Bad{"一车间", "火星", "MSG22"}, Bad{"一车间", "仓库", "MSG23"}}) {
        SCOPED_TRACE(b.end);
        op.clear();
        f.DBNavigator2->nbInsert->click();
        row = f.gridAddress->currentSourceRow();
        Type(m, row, "ADDRESS_START", QString::fromUtf8(b.start));
        Type(m, row, "ADDRESS_END", QString::fromUtf8(b.end));
        ASSERT_FALSE(op.texts().isEmpty());
        // Only the start of the first message is compared, because text may follow the fixed
        // wording.
        EXPECT_TRUE(op.texts().front().startsWith(Msg(b.msg)));
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(m.rowCount(), 1); // the refused row went from the grid
    }
    // A new row left with one place goes, when the cursor leaves it or the form closes.
    f.DBNavigator2->nbInsert->click();
    ASSERT_EQ(f.gridAddress->currentSourceRow(), 1);
    Type(m, 1, "ADDRESS_END", QStringLiteral("仓库"));
    op.clear();
    f.gridAddress->setCurrentSourceRow(0);
    // Lets work queued by the cursor move run before the checks, so the half-filled row has gone
    // from the grid and its message has been recorded.
    QCoreApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{Msg("MSG22")});
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(f.gridAddress->currentSourceRow(), 0);
    // The delete is written at once.
    f.DBNavigator2->nbDelete->click();
    EXPECT_EQ(rows(), 0);
    f.DBNavigator2->nbInsert->click();
    Type(m, f.gridAddress->currentSourceRow(), "ADDRESS_START", QStringLiteral("仓库"));
    Close();
    // Closing adds its own rows with equal start and end for the two places, so the count is
    // limited to pairs whose places differ.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST WHERE ADDRESS_START <> ADDRESS_END")), 0);
}

TEST_F(SetupForm, TheFileServerPasswordIsShownMaskedAndStoredEnciphered)
{
    TARN_REQUIRE_DB();
    Tfrm_sysSetup& f = Open();
    ui::DataSetModel& sys = *f.sysModel;
    const int row = RowOf(f.Setup().Params(), QStringLiteral("id"), 990020);
    ASSERT_GE(row, 0);
    const QModelIndex cell = sys.index(row, sys.columnOf(QStringLiteral("charField4")));
    EXPECT_EQ(cell.data().toString(), QString()); // nothing set, nothing shown
    // What is typed there is not shown either.
    const QModelIndex viewCell = f.gridSys->model()->index(row, cell.column());
    std::unique_ptr<QWidget> editor(
        f.gridSys->itemDelegateForIndex(viewCell)->createEditor(nullptr, QStyleOptionViewItem(), viewCell));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // The plain text goes in through the model. The checks that follow cover each side: the column
    // holds something that does not contain it, DecipherSysSecret gives it back, and the cell
    // shows only asterisks.
    ASSERT_TRUE(sys.setData(cell, QStringLiteral("s3cret")));
    const QString stored = Param(990020, "charField4").toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(dm->DecipherSysSecret(stored), QStringLiteral("s3cret"));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("******"));
    // The mask handed back (an editor left as it opened) keeps the password.
    ASSERT_TRUE(sys.setData(cell, cell.data(Qt::EditRole)));
    EXPECT_EQ(Param(990020, "charField4").toString(), stored);
    // The other text cells of the row are shown as they are.
    ASSERT_TRUE(Type(sys, row, "charField1", QStringLiteral("files.example")));
    EXPECT_EQ(sys.index(row, sys.columnOf(QStringLiteral("charField1"))).data().toString(), QStringLiteral("files.example"));
}

TEST_F(SetupForm, TemplatePageDescribesTheShippedTemplatesAndWritesEditsOnClose)
{
    TARN_REQUIRE_DB();
    const auto add = [&](int id, const char* name, const QVariant& description) {
        c().exec(QStringLiteral("INSERT INTO PRT_Report (ID, ReportName, COMMENTS, DESCRIPTION) VALUES (?, ?, 'admin', ?)"),
                 {id, QString::fromUtf8(name), description});
    };
    // Four situations: no description, an upper-case file name with a blank description, a
    // description of the user's own, and a name that is not a shipped template. The first two are
    // filled in, the third is kept and the fourth stays empty.
    add(1, "om_baojiadan.rmf", QVariant());
    add(2, "OM_SONGHUODAN.RMF", QStringLiteral("  "));
    add(3, "po_caigoudingdan.rmf", QStringLiteral("我的采购单"));
    add(4, "custom.rmf", QVariant());
    const auto description = [&](int id) {
        // Trimmed, so NULL, an empty text and the two blanks of template 2 all read as "no
        // description".
        return One(QStringLiteral("SELECT DESCRIPTION FROM PRT_Report WHERE ID = ?"), {id}).toString().trimmed();
    };
    Tfrm_sysSetup& f = Open();
    EXPECT_EQ(description(1), QString()); // filled when the page is first shown
    f.PageControl1->setCurrentIndex(4);
    EXPECT_TRUE(f.DBNavigator1->isHidden());
    EXPECT_EQ(description(1), QStringLiteral("销售报价单"));
    EXPECT_EQ(description(2), QStringLiteral("销售送货单"));
    EXPECT_EQ(description(3), QStringLiteral("我的采购单"));
    EXPECT_EQ(description(4), QString());
    ASSERT_EQ(f.reportModel->rowCount(), 4);
    ui::DataSetModel& m = *f.reportModel;
    EXPECT_FALSE(m.flags(m.index(0, m.columnOf(QStringLiteral("ReportName")))) & Qt::ItemIsEditable);
    const int custom = RowOf(f.Setup().Templates(), QStringLiteral("ID"), 4);
    // Unlike the parameter and rule grids, this edit stays in the data set until the form closes,
    // so the database is read both before and after Close().
    ASSERT_TRUE(Type(m, custom, "DESCRIPTION", QStringLiteral("自定义")));
    EXPECT_EQ(description(4), QString()); // written when the form closes
    Close();
    EXPECT_EQ(description(4), QStringLiteral("自定义"));
}

TEST_F(SetupForm, RestoringATemplateFromDiskAsksImportsAndLogs)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO PRT_Report (ID, ReportName, COMMENTS, DESCRIPTION, reportData) "
                            "VALUES (5, 'om_baojiadan.rmf', 'admin', '报价', ?)"),
             {QByteArray("old template")});
    QFile file(reports.filePath(QStringLiteral("om_baojiadan.rmf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("template on disk");
    // Closing flushes the file, so the form reads the complete bytes. They differ from the stored
    // "old template", which shows which of the two is in the database.
    file.close();
    const auto stored = [&] {
        return One(QStringLiteral("SELECT reportData FROM PRT_Report WHERE ReportName = 'om_baojiadan.rmf'")).toByteArray();
    };
    const auto rows = [&] { return Count(QStringLiteral("SELECT COUNT(*) FROM PRT_Report")); };
    Tfrm_sysSetup& f = Open();
    f.PageControl1->setCurrentIndex(4);
    // The restore works on the grid's current row, so one has to be chosen before the button is
    // clicked.
    f.gridReport->setCurrentSourceRow(0);

    // Declined: nothing happens.
    op.answerConfirm(false);
    f.BitBtn12->click();
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("所有的修改都会丢失，确认要从磁盘恢复此报表吗？")});
    EXPECT_EQ(stored(), QByteArray("old template"));

    op.clear();
    op.answerConfirm(true);
    f.BitBtn12->click();
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("所有的修改都会丢失，确认要从磁盘恢复此报表吗？"),
                                       QStringLiteral("已经恢复！")}));
    // The template is replaced under the same name: the row count stays at 1 and only reportData
    // changes.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored(), QByteArray("template on disk"));
    EXPECT_TRUE(Logged(QStringLiteral("从磁盘恢复报表 om_baojiadan.rmf")));
    EXPECT_EQ(f.reportModel->rowCount(), 1); // the list was read again

    // Without its file in the report folder the stored template stays.
    ASSERT_TRUE(QFile::remove(file.fileName()));
    op.clear();
    op.answerConfirm(true);
    // The successful restore read the list again, so the current row is set anew before the next
    // click.
    f.gridReport->setCurrentSourceRow(0);
    f.BitBtn12->click();
    // The question still comes first and the missing file is reported second. The size is asserted
    // because at(1) on a shorter list would abort the program.
    ASSERT_EQ(op.texts().size(), 2);
    EXPECT_EQ(op.texts().at(1), Msg("MSG24") + QStringLiteral("om_baojiadan.rmf"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored(), QByteArray("template on disk"));
}

TEST_F(SetupForm, MaintenanceButtonsAskAndTell)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 3201")); // the planning schema may hold it
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (3201, 1)"));
    Tfrm_sysSetup& f = Open();
    f.PageControl1->setCurrentIndex(3);
    const QString backedUp = QStringLiteral("需要先备份数据!  你备份数据了吗？");
    struct Case {
        QPushButton* button;
        // One answer per question in the order asked, and shown lists the texts expected in order.
        // A declined question ends the list, since nothing more may be asked or reported after it.
        QList<bool> answers;
        QStringList shown;
    };
    // BitBtn1 appears declined and accepted, so both paths are covered. btnDel_So says yes to the
    // first question and no to the one about the backup, so the wipe stops there and the later
    // steps still find their data.
    const Case cases[] = {
        {f.BitBtn1, {false}, {Msg("MSG07")}},
        {f.BitBtn1, {true}, {Msg("MSG07"), Msg("MSG08")}},
        {f.BitBtn4, {}, {}},
        {f.BitBtn5, {false}, {QStringLiteral("将所有采购供应商的截止日期延长一年吗?")}},
        {f.BitBtn7, {}, {QStringLiteral("已暂停客户端的升级，这只适合重新安装客户端的情况，下次网上更新后将自动恢复！")}},
        {f.BitBtn10, {}, {QStringLiteral("更新完毕！")}},
        {f.btnDel_So, {true, false}, {QStringLiteral("要删除所有运行数据（含销售订单）？此操作不可恢复！你确认要删除？"), backedUp}},
        {f.btnDelAll_info, {false}, {QStringLiteral("要删除所有数据（包括物料、产品BOM等）？此操作不可恢复！你确认要删除？")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button->text().toStdString());
        op.clear();
        for (bool yes : k.answers)
            op.answerConfirm(yes);
        k.button->click();
        EXPECT_EQ(op.texts(), k.shown);
    }
    // BitBtn4 shows no text, so its case above proves little by itself. The state that went from 1
    // to 8 is the sign that it did its work.
    EXPECT_EQ(Count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3201")), 8);
    EXPECT_EQ(One(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = 9901")).toString(), QString());

    // The item operators go after both questions, and the wipe is logged.
    c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id) VALUES (1, 1, 1)"));
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    f.btnDelItemOP->click();
    // The wipe goes on after click() has returned, so the table and the log can only be checked
    // once the run has ended.
    ASSERT_TRUE(f.longRun().wait());
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("要删除所有的操作员？此操作不可恢复！你确认要删除？"), backedUp}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Op")), 0);
    EXPECT_TRUE(Logged(QStringLiteral("删除所有的操作员！已通知备份数据，不知备份了没有！")));

    // The data check names the processes without equipment in use.
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('T10', '车削')"));
    op.clear();
    f.PageControl1->setCurrentIndex(5);
    f.BitBtn3->click();
    // Process T10 has no equipment yet, so the check complains. After a row for T10 with the state
    // INUSE is added, the same check stays silent.
    EXPECT_EQ(op.texts(), QStringList{Msg("MSG10")});
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, CODE, Use_State) VALUES (1, 'T10', 'INUSE')"));
    op.clear();
    f.BitBtn3->click();
    EXPECT_TRUE(op.texts().isEmpty());
}

TEST_F(SetupForm, AWipeCancelledHalfWayLeavesEveryTableAndAFinishedOneEmptiesThem)
{
    TARN_REQUIRE_DB();
    // A master table the wipe empties early, a business table it empties late.
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('T10', '车削')"));
    c().exec(QStringLiteral("INSERT INTO inv_Split_Main (id, opState) VALUES (1, 'NEW')"));
    const QString logged = QStringLiteral("删除全部数据！已通知备份数据，不知这个SB备份了没有！");
    Tfrm_sysSetup& f = Open();
    f.PageControl1->setCurrentIndex(3);
    // Returning true cancels the run, here once half the work is done: with a total of 10, the
    // first cancel comes at 5. The test for total > 0 is needed because 0 of 0 would also count as
    // half and cancel before anything was emptied.
    f.longRun().setProgressHook([](qint64 done, qint64 total) { return total > 0 && done * 2 >= total; });
    op.answerConfirm(true);
    op.answerConfirm(true);
    f.btnDelAll_info->click();
    // This can be checked right after the click because the run is still going. The pages are
    // locked meanwhile and must be usable again after a cancelled run as well.
    EXPECT_FALSE(f.PageControl1->isEnabled()) << "locked while the wipe runs";
    ASSERT_TRUE(f.longRun().wait());
    EXPECT_EQ(f.longRun().lastOutcome(), ui::RunOutcome::Cancelled);
    EXPECT_TRUE(f.PageControl1->isEnabled());
    // The master table is emptied in the first half, so its row is present only if the cancelled
    // run undid what it had already deleted. A row in the late table alone would not show that.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Main")), 1);
    EXPECT_FALSE(Logged(logged));

    // An empty hook removes the cancelling one; otherwise the second wipe would stop half way too.
    // This run has to finish, empty both tables and only then leave its line in the log.
    f.longRun().setProgressHook({});
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    f.btnDelAll_info->click();
    ASSERT_TRUE(f.longRun().wait());
    EXPECT_EQ(f.longRun().lastOutcome(), ui::RunOutcome::Done);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM inv_Split_Main")), 0);
    EXPECT_TRUE(Logged(logged));
}

} // namespace
