// Fixtures of the main-window tests: the shared data module over a fresh company database
// (with the function catalogue), a program folder of its own, sessions of the demo company's
// operators, and a form registry whose business forms are stand-ins.
#pragma once
#include "DmTest.h"
#include "shared/FormRegistry.h"
#include "shell/ShellForms.h"
#include <QTemporaryDir>

namespace tarn::test {

class MainTest : public DmTest {
public:
    // The shell's forms and stand-ins for business forms: a plain widget named after its
    // class, 300 x 200, that records the rights it was created with.
    static FormRegistry TestForms();
    struct Created {
        QString className;
        bool canEdit;
        bool canAdd;
        bool canPrint;
    };
    static std::vector<Created>& CreatedForms();

protected:
    void SetUp() override;
    QString programDir() const override { return dir_.path(); }

    // The demo company (departments 101 生产部, 102 采购部, operators zhangsan and lisi) with
    // its departments' rights.
    void Demo();
    // The session of an operator row (as the login leaves it), on computer "TESTPC".
    void LoginAs(int operatorId);
    void AddDept(int id, int parent, const QString& code);
    void AddOperator(int id, const QString& name, int dept);
    // A rights row; flags "R", "E", "A", "P" grant read, edit, add, print.
    void Right(int dept, const QString& workNum, const QString& flags);
    QString BhOf(const QString& code);

    QTemporaryDir dir_;
};

} // namespace tarn::test
