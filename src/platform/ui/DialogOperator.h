// The operator answered with modal dialogs: the client program's tarn::Operator.
#pragma once
#include "platform/os/Operator.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QDialog;

namespace tarn::ui {

class DialogOperator : public Operator {
public:
    // Dialogs are centred over parent (the main window once it exists).
    explicit DialogOperator(QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { parent_ = parent; }

    // Plain box without icon, OK button; the caption defaults to the application's name.
    void showMessage(const QString& text, const QString& caption = {}) override;
    // The same box with the warning icon.
    void showError(const QString& text, const QString& caption = {}) override;
    // Yes/No box with the question icon.
    bool confirm(const QString& text, const QString& caption = {}) override;
    // One button per option; closing the dialog answers -1.
    int choose(const QString& text, const QStringList& options, const QString& caption = {}) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {},
                                   bool password = false, int maxLength = 0) override;
    std::optional<QString> askFile(const QString& caption, const QString& filter, bool save,
                                   const QString& proposed = {}) override;
    // The file dialog of askFile; the filter is the one shown when it was accepted.
    std::optional<FileToWrite> askFileToWrite(const QString& caption, const QString& filter,
                                              const QString& proposed = {}) override;
    // The input box of askText with the caption as its title.
    std::optional<QString> askCaptionedText(const QString& caption, const QString& prompt,
                                            const QString& initial = {}, int maxLength = 0) override;

    // Called with every dialog right before it runs modally, so that a test can answer it
    // (for example by a zero-time timer that clicks a button). An empty hook removes it.
    using DialogHook = std::function<void(QDialog&)>;
    static void SetDialogHook(DialogHook hook);

private:
    int Run(QDialog& dialog) const;
    QString Caption(const QString& caption) const;
    std::optional<QString> AskText(const QString& caption, const QString& prompt, const QString& initial,
                                   bool password, int maxLength);
    std::optional<FileToWrite> AskFile(const QString& caption, const QString& filter, bool save, const QString& proposed);

    QPointer<QWidget> parent_;
};

} // namespace tarn::ui
