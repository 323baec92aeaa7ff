// Fixture of the flow tests: the demo company as `tarn_admin create-demo` makes it on a fixed
// day (the clock of this program pinned to the same moment), a session of one of its logins
// by name, and the client's main window whose dispatcher opens the real forms by menu code, so
// that a test clicks their buttons and answers their questions (the scripted operator `op`).
#pragma once
#include "DmTest.h"
#include "shared/FormRegistry.h"
#include "shell/TfrmMain.h"
#include <QDate>
#include <QAbstractButton>
#include <QTemporaryDir>
#include <memory>

namespace tarn::test {

class DemoFlowTest : public DmTest {
public:
    // The day the demo is made on and the session runs on (11:30 of it).
    static QDate Day() { return QDate(2024, 5, 16); }
    static QDateTime Moment() { return QDateTime(Day(), QTime(11, 30)); }
    // The demo made by the tool into the database `target` on Day(); the tool's error output,
    // empty when it succeeded.
    static QString MakeDemo(const db::ConnectionParams& target);

protected:
    void SetUp() override;
    void TearDown() override;
    // A copy of the demo, which the tool makes once per program.
    std::unique_ptr<TestDb> newDb() override;
    QString programDir() const override { return dir_.path(); }

    // The session of the demo's login `name` ("wangwu", "zhaoliu", "admin"...) as the direct
    // login leaves it (its operator row, department, session row and the server's day), and
    // the main window after it, tabbed; false (with a failure) when there is no such login.
    bool LogIn(const QString& name);
    // The function of a menu code opened as the menu opens it (the dispatcher loads the
    // login's rights for it): its form, nullptr when none opened.
    QWidget* Open(const QString& code);
    template <class T> T* Open(const QString& code) { return qobject_cast<T*>(Open(code)); }
    // A child widget of a form by its object name, nullptr (with a failure) when missing.
    template <class T> T* Child(QWidget* form, const QString& name)
    {
        T* w = form ? form->findChild<T*>(name) : nullptr;
        if (!w)
            ADD_FAILURE() << "no " << name.toStdString();
        return w;
    }
    // Lets queued events run (deferred slots, layouts).
    static void Settle();
    // Clicks the form's button of that name, as the operator would; false (with a failure)
    // when it is missing or cannot be clicked.
    bool Click(QWidget* form, const char* name)
    {
        auto* button = form ? form->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
        if (!button || !button->isEnabled()) {
            ADD_FAILURE() << name << (button ? " is disabled" : " is missing");
            return false;
        }
        button->click();
        Settle();
        return true;
    }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    // What the forms said, in order.
    std::string Shown() const { return op.texts().join(u'|').toStdString(); }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;

private:
    QTemporaryDir dir_;
};

} // namespace tarn::test
