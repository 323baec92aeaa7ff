// The button row of the import dialogs: "导入数据" (BitBtn1) and "退出" (BitBtn2) at the right.
#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tarn::basedata {

QHBoxLayout* ImportButtonRow(QWidget* dialog, QPushButton*& importButton, QPushButton*& quitButton);

} // namespace tarn::basedata
