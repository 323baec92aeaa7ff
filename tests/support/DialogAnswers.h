// Dialogs answered as an operator answers them, for form tests that run the real modal boxes of
// ui::DialogOperator: each takes the focus as it shows, as on a desktop, and is answered with its
// first button a moment later, its event loop having run meanwhile.
#pragma once
#include "platform/ui/DialogOperator.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace tarn::test {

// Installs the answering hook; `shown` counts the dialogs, `meanwhile` runs while each is open,
// before it takes the focus. Remove it with SetDialogHook({}).
inline void AnswerDialogsWithTheirFirstButton(int& shown, std::function<void()> meanwhile = {})
{
    ui::DialogOperator::SetDialogHook([&shown, meanwhile](QDialog& dialog) {
        ++shown;
        QTimer::singleShot(0, &dialog, [&dialog, meanwhile] {
            if (meanwhile)
                meanwhile();
            QApplication::setActiveWindow(&dialog);
            QTimer::singleShot(0, &dialog, [&dialog] {
                if (auto* box = qobject_cast<QMessageBox*>(&dialog); box && !box->buttons().isEmpty())
                    box->buttons().first()->click();
                else
                    dialog.accept();
            });
        });
    });
}

} // namespace tarn::test
