/*
 * Drives the operator's modal dialogs without a user and checks both what they show and what the
 * calls return. Each call blocks until its dialog closes, so a test first queues its answers with
 * Then() and makes the calls afterwards. The hook set in SetUp() takes the next answer for each
 * dialog and runs it from a timer inside that dialog's event loop. Answers are used in the order
 * they were queued. A dialog without an answer fails the test, and so does an answer left over at
 * the end.
 */
#include "platform/ui/DialogOperator.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

using Answer = std::function<void(QDialog&)>;

// Answers the operator's dialogs in turn, each once it runs modally, and counts them.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarn::ui::DialogOperator::SetDialogHook([this](QDialog& dialog) {
            ++shown;
            ASSERT_FALSE(answers.empty()) << "unexpected dialog " << dialog.windowTitle().toStdString();
            // Copied out of the queue because it runs later, when the front entry is already gone.
            Answer answer = answers.front();
            answers.pop_front();
            // The hook is called before the dialog is up, so the answer waits for the event loop.
            // With the dialog as the timer's context, the call is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, &dialog, [&dialog, answer] {
                ASSERT_TRUE(dialog.isModal() && dialog.isVisible());
                answer(dialog);
            });
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must not outlive it.
        tarn::ui::DialogOperator::SetDialogHook({});
        // An answer still queued means that an expected dialog never appeared.
        EXPECT_TRUE(answers.empty());
    }
    void Then(Answer answer) { answers.push_back(std::move(answer)); }

    std::deque<Answer> answers;
    int shown = 0;
    tarn::ui::DialogOperator op;
};

QMessageBox& Box(QDialog& dialog)
{
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    // Throws because gtest's ASSERT macros only work in functions that return void, and this one
    // returns a reference.
    if (!box)
        throw std::runtime_error("not a message box");
    return *box;
}

TEST_F(DialogTest, MessagesShowTextCaptionIconAndOnlyOk)
{
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    };
    std::vector<Seen> seen;
    // Copies what the box shows while it is open, since the tests look at it only after the
    // operator's call has returned. Clicking OK is what ends that call.
    const Answer record = [&seen](QDialog& d) {
        QMessageBox& box = Box(d);
        seen.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
        box.button(QMessageBox::Ok)->click();
    };
    Then(record);
    Then(record);
    Then(record);
    op.showMessage(QStringLiteral("保存成功"), QStringLiteral("提示"));
    op.showMessage(QStringLiteral("完成"));
    op.showError(QStringLiteral("连接失败"), QStringLiteral("错误"));

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title, QStringLiteral("提示"));
    EXPECT_EQ(seen[0].text, QStringLiteral("保存成功"));
    EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Without a caption the title falls back to the application's display name. The next check
    // makes sure that this is not just two empty strings being equal.
    EXPECT_EQ(seen[1].title, QGuiApplication::applicationDisplayName());
    EXPECT_FALSE(seen[1].title.isEmpty());
    EXPECT_EQ(seen[2].icon, QMessageBox::Warning);
    EXPECT_EQ(seen[2].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(DialogTest, ConfirmIsTrueOnlyForYes)
{
    Then([](QDialog& d) {
        EXPECT_EQ(Box(d).standardButtons(), QMessageBox::Yes | QMessageBox::No);
        Box(d).button(QMessageBox::Yes)->click();
    });
    Then([](QDialog& d) { Box(d).button(QMessageBox::No)->click(); });
    // Closing the box without pressing a button must count as No, so that nothing is deleted by
    // dismissing the question.
    Then([](QDialog& d) { d.reject(); }); // closed without an answer
    EXPECT_TRUE(op.confirm(QStringLiteral("删除吗?")));
    EXPECT_FALSE(op.confirm(QStringLiteral("删除吗?")));
    EXPECT_FALSE(op.confirm(QStringLiteral("删除吗?")));
    EXPECT_EQ(shown, 3);
}

TEST_F(DialogTest, ChooseAnswersTheIndexOfTheButtonOrMinusOne)
{
    const QStringList options{QStringLiteral("采购"), QStringLiteral("委外"), QStringLiteral("自制"),
                              QStringLiteral("客供")};
    QStringList labels;
    // The labels are compared with the options as a whole list, which proves both their order and
    // that no further button, such as Cancel, was added. Clicking the button at position 2, 自制,
    // must then return 2.
    Then([&labels](QDialog& d) {
        const auto buttons = d.findChildren<QPushButton*>();
        for (QPushButton* b : buttons)
            labels.append(b->text());
        buttons.at(2)->click();
    });
    Then([](QDialog& d) { d.reject(); });
    EXPECT_EQ(op.choose(QStringLiteral("来源"), options, QStringLiteral("选择")), 2);
    EXPECT_EQ(labels, options);
    // Dismissing the box gives -1, which cannot be mistaken for the index of an option.
    EXPECT_EQ(op.choose(QStringLiteral("来源"), options), -1);
}

TEST_F(DialogTest, AskTextHidesPasswordsAndReturnsNothingWhenCancelled)
{
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString initial;
    Then([&](QDialog& d) {
        auto& input = static_cast<QInputDialog&>(d);
        echo = input.textEchoMode();
        // Read before it is replaced, to show that the proposed text was filled in.
        initial = input.textValue();
        input.setTextValue(QStringLiteral("pw-typed"));
        input.accept();
    });
    Then([&](QDialog& d) {
        // Hiding the input must be asked for: a call without that argument shows plain text.
        EXPECT_EQ(static_cast<QInputDialog&>(d).textEchoMode(), QLineEdit::Normal);
        d.reject();
    });
    EXPECT_EQ(op.askText(QStringLiteral("请输入SQL server sa用户的密码"), QStringLiteral("x"), true),
              std::optional<QString>(QStringLiteral("pw-typed")));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(initial, QStringLiteral("x"));
    // Cancelling gives no value at all, so a caller can tell it from an empty text that was
    // accepted.
    EXPECT_FALSE(op.askText(QStringLiteral("名称")).has_value());
}

TEST_F(DialogTest, ACaptionedInputBoxIsTitledWithItsCaption)
{
    QString title, label;
    int limit = 0;
    Then([&](QDialog& d) {
        auto& input = static_cast<QInputDialog&>(d);
        title = input.windowTitle();
        label = input.labelText();
        // QInputDialog has no property for the maximum length, so it is read from the line edit
        // inside the box.
        limit = input.findChild<QLineEdit*>()->maxLength();
        input.setTextValue(QStringLiteral("TPL-1"));
        input.accept();
    });
    EXPECT_EQ(op.askCaptionedText(QStringLiteral("存为模板"), QStringLiteral("模板编码"), {}, 20),
              std::optional<QString>(QStringLiteral("TPL-1")));
    EXPECT_EQ(title, QStringLiteral("存为模板"));
    EXPECT_EQ(label, QStringLiteral("模板编码"));
    EXPECT_EQ(limit, 20);
}

TEST_F(DialogTest, AskFileOpensExistingAndNamesNewFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("物料.xlsx"));
    // Opening requires a file that exists, so an empty one is created. The file for saving is
    // deliberately not created.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString fresh = dir.filePath(QStringLiteral("导出.xlsx"));

    // Builds an answer that picks the given path and checks the mode. Path and mode are captured
    // by value, because the answer runs long after pick() has returned.
    const auto pick = [](const QString& path, QFileDialog::AcceptMode mode) {
        return [path, mode](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            EXPECT_EQ(files.acceptMode(), mode);
            EXPECT_EQ(files.nameFilters(), QStringList{QStringLiteral("Excel (*.xlsx)")});
            files.setDirectory(QFileInfo(path).absolutePath());
            files.selectFile(QFileInfo(path).fileName());
            // The cast is needed because accept() is protected in QFileDialog but public in
            // QDialog. The call is virtual, so it still reaches QFileDialog's version.
            static_cast<QDialog&>(files).accept(); // QFileDialog::accept checks the name
        };
    };
    Then(pick(existing, QFileDialog::AcceptOpen));
    Then(pick(fresh, QFileDialog::AcceptSave));
    Then([](QDialog& d) { d.reject(); });
    const QString filter = QStringLiteral("Excel (*.xlsx)");
    EXPECT_EQ(op.askFile(QStringLiteral("打开"), filter, false), std::optional<QString>(existing));
    EXPECT_EQ(op.askFile(QStringLiteral("保存"), filter, true), std::optional<QString>(fresh));
    EXPECT_FALSE(op.askFile(QStringLiteral("打开"), filter, false).has_value());

    // A proposed name opens in its folder with the name filled in: accepting takes it as it is.
    const QString proposed = dir.filePath(QStringLiteral("建议.xlsx"));
    Then([&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        // Compared as QFileInfo and not as strings, so that two spellings of the same folder count
        // as equal.
        EXPECT_EQ(QFileInfo(files.directory().absolutePath()), QFileInfo(dir.path()));
        static_cast<QDialog&>(files).accept();
    });
    EXPECT_EQ(op.askFile(QStringLiteral("保存"), filter, true, proposed), std::optional<QString>(proposed));
}

TEST_F(DialogTest, AFileToWriteComesWithTheFilterChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString filters = QStringLiteral("预览报表 (*.trpp);;Excel 工作簿 (*.xlsx)");
    // An empty filter leaves the dialog's selection alone, which shows what the operator reports
    // when the user never touches the filter list.
    const auto pick = [&](const QString& filter) {
        return [&dir, filter](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
            files.setDirectory(dir.path());
            if (!filter.isEmpty())
                files.selectNameFilter(filter);
            files.selectFile(QStringLiteral("清单"));
            static_cast<QDialog&>(files).accept();
        };
    };
    Then(pick(QStringLiteral("Excel 工作簿 (*.xlsx)")));
    Then(pick(QString()));
    Then([](QDialog& d) { d.reject(); });
    const auto workbook = op.askFileToWrite(QStringLiteral("保存"), filters);
    ASSERT_TRUE(workbook.has_value());
    // The typed name has no suffix and comes back without one. The chosen filter is returned
    // beside the path and is what tells the caller which format was meant.
    EXPECT_EQ(QFileInfo(workbook->path).fileName(), QStringLiteral("清单"));
    EXPECT_EQ(workbook->filter, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    const auto first = op.askFileToWrite(QStringLiteral("保存"), filters);
    ASSERT_TRUE(first.has_value());
    // With nothing selected, the first filter in the list is the one reported.
    EXPECT_EQ(first->filter, QStringLiteral("预览报表 (*.trpp)"));
    EXPECT_FALSE(op.askFileToWrite(QStringLiteral("保存"), filters).has_value());
}

} // namespace
