// Qt's own texts in the operator's language: the buttons of the operator's message boxes
// read 是 and 否 under the Chinese language, Yes and No under English.
#include "platform/ui/DialogOperator.h"
#include "platform/ui/QtTranslations.h"
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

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

} // namespace
