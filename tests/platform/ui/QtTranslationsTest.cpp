// Qt's own texts in the operator's language: the buttons of the operator's message boxes
// read 是 and 否 under the Chinese language, Yes and No under English; date edits show the
// day as yyyy-MM-dd in any locale, with the calendar in the language.
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogOperator.h"
#include "platform/ui/QtTranslations.h"
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace tarn;

namespace {

// A button's caption without its keyboard mnemonic: "是(&Y)" and "&Yes" give "是" and "Yes".
QString Caption(const QAbstractButton* button)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(u'&');
    return text.trimmed();
}

// Asks through the operator interface and reads the captions of the box while it is open.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::DialogOperator::SetDialogHook([this](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                auto* box = qobject_cast<QMessageBox*>(&dialog);
                ASSERT_NE(box, nullptr);
                captions.clear();
                for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok})
                    if (QAbstractButton* button = box->button(b))
                        captions << Caption(button);
                box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
            });
        });
    }
    void TearDown() override
    {
        ui::DialogOperator::SetDialogHook({});
        ui::InstallQtTranslations(QStringLiteral("ENGLISH"));
    }

    ui::DialogOperator op;
    QStringList captions;
};

TEST(QtLocaleOfLanguage, FollowsTheLanguageSetting)
{
    const struct {
        const char* language;
        const char* locale;
    } cases[] = {
        {"GB2312", "zh_CN"}, {"gb2312", "zh_CN"}, {"cn_GB2312", "zh_CN"}, {"BIG5", "zh_TW"},
        {"ENGLISH", ""},     {"Local", ""},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::QtLocaleOfLanguage(QString::fromLatin1(c.language)), QString::fromLatin1(c.locale))
            << c.language;
}

TEST_F(QtTranslationsTest, ButtonsSpeakTheLanguageSet)
{
    ASSERT_TRUE(ui::InstallQtTranslations(QStringLiteral("GB2312")))
        << "Qt's translations are missing (Debian package qt6-translations-l10n)";
    EXPECT_FALSE(op.confirm(QStringLiteral("删除这一行吗？")));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    op.showMessage(QStringLiteral("保存成功"));
    EXPECT_EQ(captions, QStringList{QStringLiteral("确定")});

    // Another language replaces the first; English is Qt's own.
    ASSERT_TRUE(ui::InstallQtTranslations(QStringLiteral("BIG5")));
    op.confirm(QStringLiteral("刪除這一行嗎？"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    op.showMessage(QStringLiteral("儲存成功"));
    EXPECT_EQ(captions, QStringList{QStringLiteral("確定")});

    ASSERT_TRUE(ui::InstallQtTranslations(QStringLiteral("ENGLISH")));
    op.confirm(QStringLiteral("Delete the line?"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
}

// Qt shows a day in the C locale as "19 Dec 2024", cut to "19 Dec 2…" in a narrow edit: the
// kit's edits and a grid's date cell editor show it as the grids do, under any locale, and the
// calendar speaks the program's language.
TEST_F(QtTranslationsTest, DateEditsShowTheDayAsTheGridsDo)
{
    const QDate day(2024, 12, 19);
    QStandardItemModel cells(1, 3);
    cells.setData(cells.index(0, 0), day);
    cells.setData(cells.index(0, 1), QDateTime(day, QTime(0, 0)));
    cells.setData(cells.index(0, 2), QDateTime(day, QTime(9, 5, 30)));
    ui::DataSetDelegate delegate;
    for (const char* language : {"ENGLISH", "GB2312"}) {
        SCOPED_TRACE(language);
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(ui::InstallQtTranslations(QString::fromLatin1(language)));
        std::unique_ptr<QDateEdit> edit(ui::NewDateEdit(day));
        EXPECT_EQ(edit->text(), QStringLiteral("2024-12-19"));
        const char* const shown[] = {"2024-12-19", "2024-12-19", "2024-12-19 09:05:30"};
        for (int column = 0; column < 3; ++column) {
            std::unique_ptr<QWidget> editor(delegate.createEditor(nullptr, {}, cells.index(0, column)));
            delegate.setEditorData(editor.get(), cells.index(0, column));
            auto* cell = qobject_cast<QDateTimeEdit*>(editor.get());
            ASSERT_NE(cell, nullptr) << column;
            EXPECT_EQ(cell->text(), QString::fromLatin1(shown[column])) << column;
        }
    }
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    std::unique_ptr<QDateEdit> edit(ui::NewDateEdit(day));
    EXPECT_EQ(edit->calendarWidget()->locale().monthName(12), QStringLiteral("十二月"));
}

} // namespace
