/*
 * Asks the operator by modal dialogs built on the stack for one question each. The dialogs all go
 * through Run, which keeps unfinished typing, calls the hook and blocks until the dialog closes,
 * so the answer is read from the dialog before it is destroyed. Captions fall back to the
 * application's name in one place. The text questions share AskText and the file questions
 * AskFile; a cancelled one answers nullopt, which differs from an empty text that was accepted.
 */
#include "platform/ui/DialogOperator.h"
#include "platform/ui/TypingKept.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tarn::ui {

namespace {

// One hook for the whole program, shared by every DialogOperator; the reference lets SetDialogHook
// replace the very object Run calls.
DialogOperator::DialogHook& Hook()
{
    static DialogOperator::DialogHook hook;
    return hook;
}

// More answers than fit side by side go one under the other.
constexpr int MaxOptionsInRow = 3;

} // namespace

DialogOperator::DialogOperator(QWidget* parent) : parent_(parent) {}

void DialogOperator::SetDialogHook(DialogHook hook)
{
    Hook() = std::move(hook);
}

int DialogOperator::Run(QDialog& dialog) const
{
    // The box takes the focus; what is being typed stays typed, unwritten, whatever it asks.
    const TypingKeptWhileAsked kept;
    // The hook comes before exec(), which shows the dialog and starts with a cleared result, so an
    // answer has to be queued for the dialog's event loop, not given during the call.
    if (Hook())
        Hook()(dialog);
    return dialog.exec();
}

QString DialogOperator::Caption(const QString& caption) const
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

void DialogOperator::showMessage(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, Caption(caption), text, QMessageBox::Ok, parent_);
    Run(box);
}

void DialogOperator::showError(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Warning, Caption(caption), text, QMessageBox::Ok, parent_);
    Run(box);
}

bool DialogOperator::confirm(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, Caption(caption), text,
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    Run(box);
    // Only the Yes button confirms. A box that ended without a button has a null clickedButton()
    // and counts as No.
    return box.clickedButton() && box.clickedButton() == box.button(QMessageBox::Yes);
}

// Answers the index of the option clicked, counted from 0, or -1 when the dialog was closed
// otherwise.
int DialogOperator::choose(const QString& text, const QStringList& options, const QString& caption)
{
    QDialog dialog(parent_);
    dialog.setWindowTitle(Caption(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    // Three options stand in a row, four go in a column.
    auto* buttons = options.size() > MaxOptionsInRow ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                                     : new QHBoxLayout;
    layout->addLayout(buttons);
    int chosen = -1;
    for (int i = 0; i < options.size(); ++i) {
        auto* button = new QPushButton(options[i], &dialog);
        // Without this a button could become the dialog's default, and Enter would give an answer
        // nobody picked.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        // The index is captured by value because the loop moves on; chosen and dialog may be
        // captured by reference because Run returns before they go out of scope.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &chosen, i] {
            chosen = i;
            dialog.accept();
        });
    }
    if (Run(dialog) != QDialog::Accepted)
        return -1;
    return chosen;
}

std::optional<QString> DialogOperator::askText(const QString& prompt, const QString& initial,
                                               bool password, int maxLength)
{
    return AskText({}, prompt, initial, password, maxLength);
}

std::optional<QString> DialogOperator::askCaptionedText(const QString& caption, const QString& prompt,
                                                        const QString& initial, int maxLength)
{
    return AskText(caption, prompt, initial, false, maxLength);
}

std::optional<QString> DialogOperator::AskText(const QString& caption, const QString& prompt, const QString& initial,
                                               bool password, int maxLength)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(Caption(caption));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // The input dialog has no length setting, so its inner line edit is limited; it exists once
    // the text mode is set above. A maxLength of 0 sets no limit.
    if (auto* edit = dialog.findChild<QLineEdit*>(); edit && maxLength > 0)
        edit->setMaxLength(maxLength);
    if (Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> DialogOperator::askFile(const QString& caption, const QString& filter,
                                               bool save, const QString& proposed)
{
    const std::optional<FileToWrite> file = AskFile(caption, filter, save, proposed);
    if (!file)
        return std::nullopt;
    return file->path;
}

std::optional<Operator::FileToWrite> DialogOperator::askFileToWrite(const QString& caption, const QString& filter,
                                                                    const QString& proposed)
{
    return AskFile(caption, filter, true, proposed);
}

std::optional<Operator::FileToWrite> DialogOperator::AskFile(const QString& caption, const QString& filter, bool save,
                                                             const QString& proposed)
{
    // A bare proposed name opens in the dialog's usual folder; a path opens in its own.
    const QFileInfo named(proposed);
    // For "order.xlsx" path() is "." and the folder stays empty; for "C:/out/order.xlsx" it is
    // "C:/out".
    const QString folder = proposed.isEmpty() || named.path() == QLatin1String(".") ? QString() : named.path();
    QFileDialog dialog(parent_, Caption(caption), folder, filter);
    if (!proposed.isEmpty())
        dialog.selectFile(named.fileName());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening needs a file that is there.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (Run(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return FileToWrite{files.first(), dialog.selectedNameFilter()};
}

} // namespace tarn::ui
